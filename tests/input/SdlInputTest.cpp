// The SDL back end: the scan-code table, the mouse-button numbering, focus
// and mouse events, and game controllers through SDL's virtual joysticks.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "platform/input/ScanCodes.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/input/VirtualJoystick.h"

namespace {

TEST(ScanCodes, EveryKeyTheGameNamesHasAnSdlKey) {
    // The keys the control assignment captures and names.
    const int named[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22,
                         47, 17, 45, 21, 44, 11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 82, 79, 80, 81, 75, 76, 77, 71,
                         72, 73, 69, 181, 55, 74, 78, 156, 83, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,
                         210, 211, 199, 207, 201, 209, 200, 208, 203, 205, 41, 12, 13, 14, 15, 26, 27, 28, 58,
                         39, 40, 42, 43, 51, 52, 53, 54, 29, 56, 57, 184, 157, 1};
    std::set<int> produced;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        int code = pcScanCodeFromSdl(sdl);
        EXPECT_GE(code, 0);
        EXPECT_LT(code, 256);
        if (code) produced.insert(code);
    }
    for (int code : named) EXPECT_TRUE(produced.count(code)) << code;
}

TEST(ScanCodes, KnownKeysAndUniqueness) {
    const std::pair<SDL_Scancode, int> known[] = {
        {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_DOWN, 208},      {SDL_SCANCODE_LEFT, 203},  {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F6, 64},         {SDL_SCANCODE_U, 22},      {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},  {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_KP_0, 82},       {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_F12, 88},
    };
    for (const auto& [sdl, code] : known) EXPECT_EQ(pcScanCodeFromSdl(sdl), code) << sdl;
    // One SDL key per code, except keys that share a place on the keyboard.
    const std::set<int> shared = {0x2B, 0xB7, 0xA0};
    std::map<int, int> uses;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        if (int code = pcScanCodeFromSdl(sdl)) ++uses[code];
    }
    for (const auto& [code, count] : uses) {
        if (!shared.count(code)) {
            EXPECT_EQ(count, 1) << code;
        }
    }
    EXPECT_EQ(pcScanCodeFromSdl(-1), 0);
    EXPECT_EQ(pcScanCodeFromSdl(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(pcScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(ScanCodes, MouseButtonsSwapRightAndMiddle) {
    EXPECT_EQ(mouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(mouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(mouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(mouseButtonFromSdl(SDL_BUTTON_X1), 3);
    EXPECT_EQ(mouseButtonFromSdl(SDL_BUTTON_X2), 4);
    EXPECT_EQ(mouseButtonFromSdl(8), 7);
    EXPECT_EQ(mouseButtonFromSdl(9), -1);
    EXPECT_EQ(mouseButtonFromSdl(0), -1);
}

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setInputFocus(true);
        manager = std::make_unique<InputManager>();
        ASSERT_EQ(manager->createInputSystem(), RC_OK);
        ASSERT_EQ(manager->createKeyboard(), RC_OK);
        ASSERT_EQ(manager->createMouse(true, false), RC_OK);
    }
    void TearDown() override {
        manager->release();
        sticks.clear();
        manager.reset();
        setInputFocus(true);
    }

    VirtualJoystick& attach(const std::string& name, int axes, int buttons, int hats) {
        sticks.push_back(std::make_unique<VirtualJoystick>(name, axes, buttons, hats));
        EXPECT_TRUE(sticks.back()->attached());
        return *sticks.back();
    }

    // The controller number of the virtual joystick of that name, or -1.
    int find(const std::string& name) {
        for (int i = 0; i < manager->controllerCount(); ++i) {
            ControllerInfo info;
            if (manager->getControllerInfo(i, info) == RC_OK && name == info.productName) return i;
        }
        return -1;
    }

    std::unique_ptr<InputManager> manager;
    std::vector<std::unique_ptr<VirtualJoystick>> sticks;
};

TEST_F(SdlInputTest, NineControllersGiveEight) {
    for (int i = 0; i < 9; ++i) attach("Virtual " + std::to_string(i), 2, 4, 0);
    EXPECT_EQ(manager->enumerateControllers(), RC_OK);
    EXPECT_EQ(manager->controllerCount(), 8);
    manager->releaseControllers();
    EXPECT_EQ(manager->controllerCount(), 0);
}

TEST_F(SdlInputTest, AxesHatsAndButtons) {
    VirtualJoystick& flat = attach("Flat stick", 2, 40, 0);
    VirtualJoystick& full = attach("Full stick", 8, 4, 2);
    ASSERT_EQ(manager->enumerateControllers(), RC_OK);
    int f = find("Flat stick");
    int g = find("Full stick");
    ASSERT_GE(f, 0);
    ASSERT_GE(g, 0);

    EXPECT_EQ(manager->controllerAxisCount(f), 2);
    EXPECT_TRUE(manager->hasAxis(f, 1));
    EXPECT_FALSE(manager->hasAxis(f, 2));
    for (int axis = 0; axis < 8; ++axis) EXPECT_TRUE(manager->hasAxis(g, axis)) << axis;

    const std::pair<int16_t, int32_t> scaling[] = {
        {-32768, -1000}, {32767, 1000}, {0, 0}, {16384, 500}, {-16384, -500}, {100, 3}};
    for (const auto& [raw, scaled] : scaling) {
        full.setAxis(5, raw);
        ASSERT_EQ(manager->pollController(g), RC_OK);
        EXPECT_EQ(manager->controllerValue(g, 5), scaled) << raw;
    }

    flat.setButton(0, true);
    flat.setButton(31, true);
    flat.setButton(35, true);
    full.setHat(0, SDL_HAT_RIGHT);
    full.setHat(1, SDL_HAT_LEFTUP);
    manager->pollController(f);
    manager->pollController(g);
    EXPECT_TRUE(manager->wasControllerButtonPressed(f, 0));
    EXPECT_TRUE(manager->isControllerButtonDown(f, 31));
    EXPECT_FALSE(manager->isControllerButtonDown(f, 32));
    EXPECT_EQ(manager->controllerValue(g, 8), 9000);
    EXPECT_EQ(manager->controllerValue(g, 9), 31500);
    EXPECT_TRUE(manager->wasPovPressed(g, 0));
    EXPECT_FALSE(manager->isPovDeflected(g, 2));  // no such hat
    EXPECT_FALSE(manager->isPovDeflected(f, 0));
    full.setHat(0, SDL_HAT_CENTERED);
    manager->pollController(g);
    EXPECT_FALSE(manager->isPovDeflected(g, 0));
    EXPECT_EQ(static_cast<uint32_t>(manager->controllerValue(g, 8)), 0xFFFFFFFFu);
}

TEST_F(SdlInputTest, UnpluggedControllerReadsCentred) {
    VirtualJoystick& stick = attach("Pulled stick", 3, 2, 1);
    ASSERT_EQ(manager->enumerateControllers(), RC_OK);
    int s = find("Pulled stick");
    ASSERT_GE(s, 0);
    stick.setAxis(0, 32767);
    stick.setButton(1, true);
    manager->pollController(s);
    EXPECT_EQ(manager->controllerValue(s, 0), 1000);
    stick.detach();
    EXPECT_EQ(manager->pollController(s), INPERR_UNPLUGGED);
    EXPECT_EQ(manager->controllerValue(s, 0), 0);
    EXPECT_FALSE(manager->isControllerButtonDown(s, 1));
}

TEST_F(SdlInputTest, WindowEventsDriveMouseAndFocus) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    sdlInputHandleEvent(event);
    EXPECT_EQ(manager->pollMouse(16), RC_OK);
    EXPECT_TRUE(manager->wasMouseButtonPressed(1));
    EXPECT_FALSE(manager->isMouseButtonDown(2));
    event.type = SDL_MOUSEBUTTONUP;
    sdlInputHandleEvent(event);
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonReleased(1));

    // A click whose press and release come in one batch of events.
    event.button.button = SDL_BUTTON_LEFT;
    event.type = SDL_MOUSEBUTTONDOWN;
    sdlInputHandleEvent(event);
    event.type = SDL_MOUSEBUTTONUP;
    sdlInputHandleEvent(event);
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonPressed(0));
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonReleased(0));
    EXPECT_FALSE(manager->isMouseButtonDown(0));

    EXPECT_EQ(manager->pollKeyboard(16), RC_OK);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdlInputHandleEvent(focus);
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_INPUTLOST);
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_NOTACQUIRED);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    sdlInputHandleEvent(focus);
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_NOTACQUIRED);
    EXPECT_EQ(manager->pollKeyboard(16), RC_OK);
}

// A key tapped within one frame: SDL's key state shows it up again by the
// poll, the latched press still reads as down once. Repeats latch nothing.
TEST_F(SdlInputTest, KeyTappedWithinAFrameIsSeenOnce) {
    constexpr int kEnter = 28;
    ASSERT_EQ(manager->pollKeyboard(16), RC_OK);
    ASSERT_FALSE(manager->isKeyDown(kEnter));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    sdlInputHandleEvent(key);
    key.type = SDL_KEYUP;
    sdlInputHandleEvent(key);
    manager->pollKeyboard(16);
    EXPECT_TRUE(manager->wasKeyPressed(kEnter));
    manager->pollKeyboard(16);
    EXPECT_FALSE(manager->isKeyDown(kEnter));

    key.type = SDL_KEYDOWN;
    key.key.repeat = 1;
    sdlInputHandleEvent(key);
    manager->pollKeyboard(16);
    EXPECT_FALSE(manager->isKeyDown(kEnter));
}

}  // namespace
