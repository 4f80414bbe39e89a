#pragma once
// Sound on or off and the engine, effects and music volumes. The screen works
// on copies; the menu music already follows the working switch and music
// volume while it is open. OK stores the copies, Back or Escape restores the
// stored state.
#include "engine/ui/MenuScreen.h"
#include "engine/ui/RadioGroup.h"

class CheckBox;
class ImageSlider;

class SoundOptionsScreen : public MenuScreen {
public:
    static constexpr int kEngineMinimum = 75, kEffectsMinimum = 75, kMusicMinimum = 65, kVolumeMaximum = 100;

    SoundOptionsScreen();
    ~SoundOptionsScreen() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void handleInput() override;
    void update() override;
    void render() override;

    uint8_t workingSoundOn = 1;
    int32_t workingEngineVolume = 100;
    int32_t workingEffectsVolume = 100;
    int32_t workingMusicVolume = 100;

    CheckBox* soundOff = nullptr;
    CheckBox* soundOnBox = nullptr;
    RadioGroup soundGroup;
    ImageSlider* engineSlider = nullptr;
    ImageSlider* effectsSlider = nullptr;
    ImageSlider* musicSlider = nullptr;

private:
    // The menu music at `volume`, playing when `on`, else stopped.
    static void previewMusic(bool on, int32_t volume);
};
