#include "frontend/menu/SoundOptionsScreen.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/Slider.h"
#include "frontend/menu/MenuShell.h"

namespace {
template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}
}  // namespace

SoundOptionsScreen::SoundOptionsScreen() { backgroundFile = ".\\soundscreen.jpg"; }

SoundOptionsScreen::~SoundOptionsScreen() { SoundOptionsScreen::release(); }

void SoundOptionsScreen::onEnter() {
    MenuScreen::onEnter();
    const GameSettings& s = theGameSettings;
    workingSoundOn = s.soundOn;
    workingEngineVolume = s.engineVolume;
    workingEffectsVolume = s.effectsVolume;
    workingMusicVolume = s.musicVolume;
}

Result SoundOptionsScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    GraphicsDevice* gd = theGraphicsDevice;
    if (!soundOff) {
        soundOff = new CheckBox(nullptr, 0.556f, 0.387f, 0.015f, 0.02f, gd, uncheckedTexture, checkedTexture,
                                programInput());
        soundOnBox = new CheckBox(nullptr, 0.431f, 0.387f, 0.015f, 0.02f, gd, uncheckedTexture, checkedTexture,
                                  programInput());
        soundGroup = RadioGroup();
        soundGroup.add(soundOff);
        soundGroup.add(soundOnBox);
    }
    soundGroup.select(workingSoundOn ? 1 : 0);
    auto slider = [&](float y, int minimum, int value) {
        ImageSlider* s = new ImageSlider(0.447f, y, 0.235f, 0.035f, gd, programInput(), sliderMarkerTexture, nullptr);
        s->setOrientation(0);
        s->setRange(minimum, kVolumeMaximum);
        s->setValue(value);
        return s;
    };
    if (!engineSlider) engineSlider = slider(0.421f, kEngineMinimum, workingEngineVolume);
    if (!effectsSlider) effectsSlider = slider(0.462f, kEffectsMinimum, workingEffectsVolume);
    if (!musicSlider) musicSlider = slider(0.504f, kMusicMinimum, workingMusicVolume);
    leftButton->setText(nullptr);
    leftButton->setPosition(0.373f, 0.578f);
    leftButton->setSize(0.117f, 0.05f);
    rightButton->setText(nullptr);
    rightButton->setPosition(0.511f, 0.578f);
    rightButton->setSize(0.117f, 0.05f);
    return RC_OK;
}

void SoundOptionsScreen::release() {
    soundGroup = RadioGroup();
    deleteAndNull(soundOff);
    deleteAndNull(soundOnBox);
    deleteAndNull(engineSlider);
    deleteAndNull(effectsSlider);
    deleteAndNull(musicSlider);
    MenuScreen::release();
}

void SoundOptionsScreen::previewMusic(bool on, int32_t volume) {
    if (!menuMusic) return;
    GameSettings& s = theGameSettings;
    menuMusic->setVolume(volume);
    // The play helpers read the stored switch: it holds the previewed one
    // only for this call.
    uint8_t stored = s.soundOn;
    s.soundOn = on ? 1 : 0;
    if (on) {
        if (!menuMusic->isPlaying()) playStreamLooped(menuMusic);
    } else {
        stopStream(menuMusic);
    }
    s.soundOn = stored;
}

void SoundOptionsScreen::update() {
    MenuScreen::update();
    if (!musicSlider) return;
    soundGroup.update(frameMs);
    workingSoundOn = soundGroup.getSelected() == 1 ? 1 : 0;
    for (ImageSlider* s : {engineSlider, effectsSlider, musicSlider}) s->setEnabled(workingSoundOn != 0);
    for (ImageSlider* s : {engineSlider, effectsSlider, musicSlider}) s->update(frameMs);
    workingEngineVolume = engineSlider->getValue();
    workingEffectsVolume = effectsSlider->getValue();
    workingMusicVolume = musicSlider->getValue();
    previewMusic(workingSoundOn != 0, workingMusicVolume);
}

void SoundOptionsScreen::handleInput() {
    MenuScreen::handleInput();
    GameSettings& s = theGameSettings;
    if (done) {
        previewMusic(s.soundOn != 0, s.musicVolume);
        return;
    }
    if (!musicSlider) return;
    soundGroup.update(0);
    if (rightButton->wasClicked()) {
        s.soundOn = workingSoundOn;
        s.engineVolume = workingEngineVolume;
        s.effectsVolume = workingEffectsVolume;
        s.musicVolume = workingMusicVolume;
        if (clickSound) clickSound->setVolume(s.effectsVolume);
        previewMusic(s.soundOn != 0, s.musicVolume);
        playSample(clickSound);
        done = 1;
    } else if (leftButton->wasClicked()) {
        playSample(clickSound);
        done = 1;
        previewMusic(s.soundOn != 0, s.musicVolume);
    }
}

void SoundOptionsScreen::render() {
    MenuScreen::render();
    if (!musicSlider) return;
    GraphicsDevice* gd = theGraphicsDevice;
    soundGroup.draw(gd, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF444444, 0xFF444444);
    uint32_t colour = workingSoundOn ? 0xFFFFFFFF : 0xFF444444;
    for (ImageSlider* s : {engineSlider, effectsSlider, musicSlider})
        if (s) s->draw(gd, colour);
}
