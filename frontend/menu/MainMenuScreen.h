#pragma once
// The hub of the game: eight picture buttons over "mainscreen.jpg" leading to
// the three game modes, the options, credits, statistics and help, and exit.
// On its first entry it advises a joystick and binds the controller found;
// on every entry it switches to the stored full-screen mode and fades the
// menu music in. Leaving it ends the program.
#include <functional>

#include "engine/ui/MenuScreen.h"

class GameSettings;
class InputManager;

class MainMenuScreen : public MenuScreen {
public:
    enum ButtonIndex {
        kNetworkRace = 0,
        kTimeTrial,
        kChampionship,
        kOptions,
        kCredits,
        kHelp,
        kStatistics,
        kExit,
        kButtonCount
    };
    // Top-left corners, in fractions of the back buffer; all buttons are
    // kButtonWidth x kButtonHeight.
    static constexpr float kButtonX[kButtonCount] = {0.222f, 0.473f, 0.723f, 0.723f, 0.223f, 0.473f, 0.098f, 0.849f};
    static constexpr float kButtonY[kButtonCount] = {0.339f, 0.296f, 0.340f, 0.590f, 0.590f, 0.630f, 0.671f, 0.671f};
    static constexpr float kButtonWidth = 0.057f, kButtonHeight = 0.07f;

    MainMenuScreen();
    ~MainMenuScreen() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void handleInput() override;
    void render() override;

    // The stored full-screen mode, when the player prefers full screen and
    // the adapter offers it; otherwise nothing changes.
    void applyStoredFullScreenMode();

    Button* buttons[kButtonCount] = {};

private:
    // The game modes: the aircraft and landscape selections, then the mode,
    // then the advert page; a cancelled selection returns to the menu.
    void startChampionship();
    void startTimeTrial();

    // With SKIMMERDASH_MENU_FRAMES set, stderr gets the time (timeMs) at
    // which the first frame had been presented and, when the menu is deleted,
    // the frames drawn since then; the benchmarks in bench/ read both lines.
    bool frameReport_ = false;
    int32_t framesDrawn_ = 0;
    uint32_t firstShownMs_ = 0;
    uint32_t lastDrawnMs_ = 0;
};

// The text of the joystick advice.
extern const char* const kJoystickAdviceText;

// The first-entry advice: asks (Retry looks for controllers again) while no
// controller is attached; then the keyboard with its default keys, or the
// first controller with the bindings of writeFirstControllerBindings.
void adviseJoystick(GameSettings& settings, InputManager* input);

// Source 6 with buttons 0, 1, 2 for "Fire Cannon", "Fire Missile" and "Look
// around", the aileron pair on X, the elevator pair on Y, and with three or
// more axes the throttle, with four or more the rudder. `hasAxis(slot)` says
// which of the eight axis slots the controller has.
void writeFirstControllerBindings(GameSettings& settings, int axisCount, const std::function<bool(int)>& hasAxis);

// The main menu's network entry when the aircraft list holds no "ZI-1".
extern const char* const kNoNetworkAircraftText;
