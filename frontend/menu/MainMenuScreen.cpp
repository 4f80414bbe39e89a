#include "frontend/menu/MainMenuScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/MessageScreen.h"
#include "frontend/menu/ChampionshipLoop.h"
#include "frontend/menu/CreditsScreen.h"
#include "frontend/menu/MenuShell.h"
#include "frontend/menu/OptionsScreen.h"
#include "frontend/menu/StatisticsScreen.h"
#include "frontend/select/AircraftSelectScreen.h"
#include "frontend/select/LandscapeSelectScreen.h"
#include "game/race/TimeTrialRace.h"
#include "game/lobby/LobbyScreen.h"
#include "game/lobby/NetworkRaceLauncher.h"
#include "platform/shell/MessageBox.h"

const char* const kJoystickAdviceText =
    "It is recommended that this game is played with a joystick.\n\n    - You can plug one in now and click 'Retry' or\n"
    "    - Click 'Cancel' to use the keyboard";

const char* const kNoNetworkAircraftText =
    "Network races are flown in the ZI-1, which is missing from the models folder.";

namespace {

constexpr int32_t kMusicFadeFromVolume = 65;
constexpr int32_t kMusicFadeMs = 3000;

int32_t bindingCode(int item, bool positiveHalf) {
    return kSourceFirstController + item * 256 + (positiveHalf ? 65536 : 0);
}

void fadeInMenuMusic() {
    if (!menuMusic) return;
    menuMusic->startFade(kMusicFadeFromVolume, theGameSettings.musicVolume, kMusicFadeMs);
    playStreamLooped(menuMusic);
}

}  // namespace

void writeFirstControllerBindings(GameSettings& s, int axisCount, const std::function<bool(int)>& hasAxis) {
    s.controllerSource = kSourceFirstController;
    auto button = [&](int action, int number) {
        s.bindings[action] = InputBinding{InputBinding::Button, bindingCode(number, false)};
    };
    auto half = [&](int action, int axis, bool positive) {
        s.bindings[action] = InputBinding{InputBinding::ChannelHalf, bindingCode(axis, positive)};
    };
    button(kActionFireCannon, 0);
    button(kActionFireMissile, 1);
    button(kActionLookAround, 2);
    half(kActionAileronMinus, 0, false);
    half(kActionAileronPlus, 0, true);
    half(kActionElevatorPlus, 1, false);
    half(kActionElevatorMinus, 1, true);

    // Throttle: slider 0 when there is one, else the first further axis.
    int throttle = 6;
    if (!hasAxis(6)) {
        for (int axis = 2; axis <= 7; ++axis)
            if (hasAxis(axis)) {
                throttle = axis;
                break;
            }
    }
    int rudder = 7;
    for (int axis = 2; axis <= 7; ++axis)
        if (axis != throttle && hasAxis(axis)) {
            rudder = axis;
            break;
        }
    if (axisCount >= 3) {
        half(kActionThrottleUp, throttle, true);
        half(kActionThrottleDown, throttle, false);
    }
    if (axisCount >= 4) {
        half(kActionRudderMinus, rudder, false);
        half(kActionRudderPlus, rudder, true);
    }
}

void adviseJoystick(GameSettings& s, InputManager* input) {
    auto count = [&] { return input ? input->controllerCount() : 0; };
    while (count() == 0) {
        MessageBoxRequest request;
        request.caption = languageTable.text(0);
        request.text = kJoystickAdviceText;
        request.icon = MessageBoxIcon::Information;
        request.buttons = MessageBoxButtons::RetryCancel;
        if (showMessageBox(menuWindow(), request) != MessageBoxAnswer::Retry || !input) break;
        input->releaseControllers();
        input->enumerateControllers();
    }
    if (count() == 0) {
        s.controllerSource = kSourceKeyboard;
        s.setDefaultKeys();
        return;
    }
    writeFirstControllerBindings(s, input->controllerAxisCount(0), [&](int axis) { return input->hasAxis(0, axis); });
}

MainMenuScreen::MainMenuScreen() {
    backgroundFile = ".\\mainscreen.jpg";
    showLeftButton = 0;
    showRightButton = 0;
    frameReport_ = std::getenv("SKIMMERDASH_MENU_FRAMES") != nullptr;
}

MainMenuScreen::~MainMenuScreen() {
    if (frameReport_ && framesDrawn_ > 1)
        std::fprintf(stderr, "main menu: %d more frames in %u ms\n", framesDrawn_ - 1,
                     unsigned(lastDrawnMs_ - firstShownMs_));
    MainMenuScreen::release();
    stopStream(menuMusic);
}

Result MainMenuScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    makeMissingButtons(buttons, kButtonCount, kButtonX, kButtonY, kButtonWidth, kButtonHeight, buttonTexture);
    return RC_OK;
}

void MainMenuScreen::release() {
    deleteButtons(buttons, kButtonCount);
    MenuScreen::release();
}

void MainMenuScreen::onEnter() {
    MenuScreen::onEnter();
    GameSettings& s = theGameSettings;
    if (s.firstUse) adviseJoystick(s, theInputManager);
    s.firstUse = 0;
    applyStoredFullScreenMode();
    fadeInMenuMusic();
}

void MainMenuScreen::applyStoredFullScreenMode() {
    GameSettings& s = theGameSettings;
    if (s.preferWindowed || !theGraphicsDevice) return;
    int index = theGraphicsDevice->findMode(0, s.resWidth, s.resHeight, static_cast<GfxFormat>(s.resFormat),
                                            s.resRefresh);
    if (index < 0 || static_cast<uint32_t>(index) >= theGraphicsDevice->getModeCount(0)) return;
    s.displayModeIndex = index;
    s.windowed = 0;
    appActive = 0;
    Window* window = menuWindow();
    release();
    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = new GraphicsDevice(window);
    uint32_t adapter = static_cast<uint32_t>(s.graphicsCard);
    if (theGraphicsDevice->createDirect3D() == RC_OK) {
        // A stored adapter the system no longer has falls back to the first.
        if (s.graphicsCard < 0 || adapter >= theGraphicsDevice->getAdapterCount()) adapter = 0;
        applyFullScreenStyle(window);
        if (theGraphicsDevice->createDevice(true, index, adapter, s.immediateMode != 0) == RC_OK) showGameCursor();
    }
    restore();
    // The focus messages of a mode change may not come under every window
    // system; the rebuilt window is usable.
    appActive = 1;
}

void MainMenuScreen::handleInput() {
    MenuScreen::handleInput();
    if (done || !buttons[kExit]) return;
    if (buttons[kChampionship]->wasClicked()) {
        playSample(clickSound);
        startChampionship();
    } else if (buttons[kTimeTrial]->wasClicked()) {
        playSample(clickSound);
        startTimeTrial();
    } else if (buttons[kOptions]->wasClicked()) {
        playSample(clickSound);
        runModal(new OptionsScreen());
    } else if (buttons[kHelp]->wasClicked()) {
        playSample(clickSound);
        openHelp();
    } else if (buttons[kCredits]->wasClicked()) {
        playSample(clickSound);
        runModal(new CreditsScreen());
    } else if (buttons[kStatistics]->wasClicked()) {
        playSample(clickSound);
        runModal(new StatisticsScreen());
    } else if (buttons[kNetworkRace]->wasClicked()) {
        playSample(clickSound);
        int zi1 = indexOfName(aircraftNames, "ZI-1");
        if (zi1 < 0) {
            // The lobby needs a valid aircraft name: keep the current one.
            runModal(new MessageScreen(kNoNetworkAircraftText));
        } else {
            theGameSettings.aircraftIndex = zi1;
            auto* lobby = new LobbyScreen();
            lobby->setOwnAircraft(aircraftNames[static_cast<size_t>(zi1)]);
            lobby->setRaceStarter(makeNetworkRaceStarter());
            runModal(lobby);
            pollInput();
            pollInput();
            openWebPage(advertAddress().c_str());
        }
    } else if (buttons[kExit]->wasClicked()) {
        playSample(clickSound);
        done = 1;
    }
}

void MainMenuScreen::startChampionship() {
    GameSettings& s = theGameSettings;
    int32_t chosen = runModal(new AircraftSelectScreen(s.aircraftIndex));
    if (chosen < 0) return;
    s.aircraftIndex = chosen;
    if (runModal(new LandscapeSelectScreen(&s.landscapeIndex, nullptr)) < 0) return;
    release();
    runChampionship();
    load();
    openWebPage(advertAddress().c_str());
}

void MainMenuScreen::startTimeTrial() {
    GameSettings& s = theGameSettings;
    int32_t chosen = runModal(new AircraftSelectScreen(s.aircraftIndex));
    if (chosen < 0) return;
    s.aircraftIndex = chosen;
    if (runModal(new LandscapeSelectScreen(&s.landscapeIndex, &s.landscapeDay)) < 0) return;
    stopStream(menuMusic);
    auto trial = std::make_unique<TimeTrialRace>();
    trial->aircraftIndex = s.aircraftIndex;
    trial->landscape = s.landscapeIndex;
    trial->courseVariant = std::clamp(s.landscapeDay, 0, kCourseVariantCount - 1);
    release();
    trial->run();
    trial.reset();
    load();
    fadeInMenuMusic();
    openWebPage(advertAddress().c_str());
}

void MainMenuScreen::render() {
    if (frameReport_) {
        lastDrawnMs_ = timeMs();
        // The first frame has been presented once the second is drawn.
        if (++framesDrawn_ == 2) {
            firstShownMs_ = lastDrawnMs_;
            std::fprintf(stderr, "main menu: first frame shown at %u ms\n", unsigned(firstShownMs_));
        }
    }
    MenuScreen::render();
    for (Button* b : buttons)
        if (b) drawButtonFace(b);
}
