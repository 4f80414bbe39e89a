// The input manager over the scripted back end: key repeat, focus loss and
// re-acquisition, mouse edges, controller enumeration and range checks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputManager.h"
#include "platform/input/ScriptedInputBackend.h"

namespace {

constexpr int kKeyU = 22;
constexpr int kKeyUp = 200;

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend->script();
        manager = std::make_unique<InputManager>(std::move(backend));
        ASSERT_EQ(manager->createInputSystem(), RC_OK);
        ASSERT_EQ(manager->createKeyboard(), RC_OK);
        ASSERT_EQ(manager->createMouse(true, false), RC_OK);
    }

    // The polls (1-based) at which the key gave a repeat pulse while held.
    std::vector<int> pulsesWhileHeld(int key, int polls, uint32_t frameMs) {
        std::vector<int> pulses;
        scriptKey(*script, key, true);
        for (int poll = 1; poll <= polls; ++poll) {
            EXPECT_EQ(manager->pollKeyboard(frameMs), RC_OK);
            EXPECT_EQ(manager->wasKeyPressed(key), poll == 1);
            if (manager->wasKeyPressedOrRepeated(key) && poll > 1) pulses.push_back(poll);
        }
        return pulses;
    }

    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<InputManager> manager;
};

TEST_F(InputManagerTest, RepeatAtFiftyMillisecondPolls) {
    std::vector<int> expected = {13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29};
    EXPECT_EQ(pulsesWhileHeld(kKeyUp, 30, 50), expected);
}

TEST_F(InputManagerTest, SevenHundredMillisecondHoldAndRelease) {
    EXPECT_EQ(pulsesWhileHeld(kKeyU, 14, 50), (std::vector<int>{13, 14}));
    scriptKey(*script, kKeyU, false);
    manager->pollKeyboard(50);
    EXPECT_FALSE(manager->isKeyDown(kKeyU));
    EXPECT_FALSE(manager->wasKeyPressedOrRepeated(kKeyU));
    // Releasing starts the delay afresh.
    EXPECT_EQ(pulsesWhileHeld(kKeyU, 13, 50), (std::vector<int>{13}));
}

TEST_F(InputManagerTest, FirstRepeatAndIntervalAreSeparateSteps) {
    // One long frame past the delay gives the first pulse only; what is left
    // over (100 ms) pays for the next pulse on a frame of no time.
    scriptKey(*script, kKeyU, true);
    manager->pollKeyboard(700);
    EXPECT_TRUE(manager->wasKeyPressedOrRepeated(kKeyU));
    manager->pollKeyboard(0);
    EXPECT_TRUE(manager->wasKeyPressedOrRepeated(kKeyU));
    manager->pollKeyboard(0);
    EXPECT_FALSE(manager->wasKeyPressedOrRepeated(kKeyU));
}

TEST_F(InputManagerTest, FocusLossAndReacquisition) {
    scriptKey(*script, kKeyU, true);
    scriptMouseButton(*script, 0, true);
    EXPECT_EQ(manager->pollKeyboard(16), RC_OK);
    EXPECT_EQ(manager->pollMouse(16), RC_OK);
    EXPECT_TRUE(manager->wasKeyPressed(kKeyU));

    script->focus.setFocused(false);
    scriptKey(*script, kKeyU, false);
    scriptKey(*script, kKeyUp, true);
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_INPUTLOST);
    EXPECT_EQ(manager->pollMouse(16), INPERR_INPUTLOST);
    // No state changes while the device is lost.
    EXPECT_TRUE(manager->isKeyDown(kKeyU));
    EXPECT_TRUE(manager->wasKeyPressed(kKeyU));
    EXPECT_FALSE(manager->isKeyDown(kKeyUp));
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_NOTACQUIRED);
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_NOTACQUIRED);

    script->focus.setFocused(true);
    // The first poll after the focus returns only acquires again.
    EXPECT_EQ(manager->pollKeyboard(16), INPERR_NOTACQUIRED);
    EXPECT_FALSE(manager->isKeyDown(kKeyUp));
    EXPECT_EQ(manager->pollKeyboard(16), RC_OK);
    EXPECT_TRUE(manager->wasKeyPressed(kKeyUp));
    EXPECT_FALSE(manager->isKeyDown(kKeyU));
    EXPECT_EQ(manager->pollMouse(16), INPERR_NOTACQUIRED);
    EXPECT_EQ(manager->pollMouse(16), RC_OK);
}

TEST_F(InputManagerTest, MouseButtonsAndPosition) {
    manager->setMousePosition(320, 240);
    EXPECT_EQ(manager->mouseX(), 320);
    EXPECT_EQ(manager->mouseY(), 240);
    scriptMouseButton(*script, 1, true);
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonPressed(1));
    EXPECT_TRUE(manager->isMouseButtonDown(1));
    manager->pollMouse(16);
    EXPECT_FALSE(manager->wasMouseButtonPressed(1));
    scriptMouseButton(*script, 1, false);
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonReleased(1));
    EXPECT_FALSE(manager->isMouseButtonDown(8));
    EXPECT_FALSE(manager->isMouseButtonDown(-1));
}

// A press released again before the next poll reads as down for that one
// poll and as released on the one after, for keys and buttons alike.
TEST_F(InputManagerTest, TapsShorterThanAFrameAreSeenOnce) {
    scriptMouseButton(*script, 0, true);
    scriptMouseButton(*script, 0, false);
    scriptKey(*script, kKeyU, true);
    scriptKey(*script, kKeyU, false);
    ASSERT_EQ(manager->pollMouse(16), RC_OK);
    ASSERT_EQ(manager->pollKeyboard(16), RC_OK);
    EXPECT_TRUE(manager->wasMouseButtonPressed(0));
    EXPECT_TRUE(manager->wasKeyPressed(kKeyU));
    EXPECT_FALSE(manager->isMouseButtonDown(1));

    manager->pollMouse(16);
    manager->pollKeyboard(16);
    EXPECT_TRUE(manager->wasMouseButtonReleased(0));
    EXPECT_FALSE(manager->isMouseButtonDown(0));
    EXPECT_FALSE(manager->isKeyDown(kKeyU));

    manager->pollMouse(16);
    EXPECT_FALSE(manager->wasMouseButtonReleased(0));
    EXPECT_FALSE(manager->wasMouseButtonPressed(0));

    // A tap while the focus is away is not seen once it is back.
    script->focus.setFocused(false);
    EXPECT_EQ(manager->pollMouse(16), INPERR_INPUTLOST);
    scriptMouseButton(*script, 0, true);
    scriptMouseButton(*script, 0, false);
    script->focus.setFocused(true);
    EXPECT_EQ(manager->pollMouse(16), INPERR_NOTACQUIRED);
    EXPECT_EQ(manager->pollMouse(16), RC_OK);
    EXPECT_FALSE(manager->wasMouseButtonPressed(0));

    // Two taps between polls are one press.
    for (int i = 0; i < 2; ++i) {
        scriptMouseButton(*script, 2, true);
        scriptMouseButton(*script, 2, false);
    }
    manager->pollMouse(16);
    EXPECT_TRUE(manager->wasMouseButtonPressed(2));
    manager->pollMouse(16);
    EXPECT_FALSE(manager->isMouseButtonDown(2));
}

TEST_F(InputManagerTest, KeyQueriesAreRangeChecked) {
    scriptKey(*script, 255, true);
    manager->pollKeyboard(16);
    EXPECT_TRUE(manager->isKeyDown(255));
    EXPECT_TRUE(manager->wasAnyKeyPressed());
    for (int bad : {-1, 256, 1000, -100000}) {
        EXPECT_FALSE(manager->isKeyDown(bad));
        EXPECT_FALSE(manager->wasKeyPressed(bad));
        EXPECT_FALSE(manager->wasKeyPressedOrRepeated(bad));
    }
}

ScriptedInputBackend::Controller stick(const char* name, int axes, int hats = 1, int buttons = 8) {
    ScriptedInputBackend::Controller c;
    c.name = name;
    c.axisCount = axes;
    c.hatCount = hats;
    c.buttonCount = buttons;
    return c;
}

TEST_F(InputManagerTest, EnumerationCountsAtMostEightAndSkipsFailures) {
    EXPECT_EQ(manager->enumerateControllers(), INPERR_NOTFOUND);
    EXPECT_EQ(manager->controllerCount(), 0);
    for (int i = 0; i < 10; ++i) script->controllers.push_back(stick(("Stick " + std::to_string(i)).c_str(), 3));
    script->controllers[1].openResult = RC_FAIL;
    EXPECT_EQ(manager->enumerateControllers(), RC_OK);
    ASSERT_EQ(manager->controllerCount(), 8);
    ControllerInfo info;
    ASSERT_EQ(manager->getControllerInfo(0, info), RC_OK);
    EXPECT_STREQ(info.productName, "Stick 0");
    ASSERT_EQ(manager->getControllerInfo(1, info), RC_OK);
    EXPECT_STREQ(info.productName, "Stick 2");
    ASSERT_EQ(manager->getControllerInfo(7, info), RC_OK);
    EXPECT_STREQ(info.productName, "Stick 8");
    EXPECT_EQ(manager->getControllerInfo(8, info), RC_INVALIDARG);
    EXPECT_EQ(manager->getControllerInfo(-1, info), RC_INVALIDARG);

    manager->releaseControllers();
    EXPECT_EQ(manager->controllerCount(), 0);
    for (auto& c : script->controllers) c.openResult = RC_FAIL;
    EXPECT_EQ(manager->enumerateControllers(), RC_FAIL);
    EXPECT_EQ(manager->controllerCount(), 0);
}

TEST_F(InputManagerTest, ControllerStateEdgesAndChecks) {
    script->controllers.push_back(stick("Two axes", 2, 2, 32));
    ASSERT_EQ(manager->enumerateControllers(), RC_OK);
    ControllerState& s = script->controllers[0].state;
    s.axes[0] = -1000;
    s.axes[1] = 640;
    s.axes[2] = 77;  // no Z axis, yet the state holds a value there
    s.hats[1] = 9000;
    s.buttons[31] = 0x80;
    EXPECT_EQ(manager->pollController(0), RC_OK);
    EXPECT_EQ(manager->controllerAxisCount(0), 2);
    EXPECT_TRUE(manager->hasAxis(0, 1));
    EXPECT_FALSE(manager->hasAxis(0, 2));
    EXPECT_EQ(manager->controllerValue(0, 2), 77);
    EXPECT_EQ(manager->controllerValue(0, 0), -1000);
    EXPECT_EQ(manager->controllerValue(0, 9), 9000);
    EXPECT_EQ(manager->controllerValue(0, 8), -1);  // centred hat
    EXPECT_TRUE(manager->isPovDeflected(0, 1));
    EXPECT_TRUE(manager->wasPovPressed(0, 1));
    EXPECT_FALSE(manager->isPovDeflected(0, 0));
    EXPECT_TRUE(manager->wasControllerButtonPressed(0, 31));
    EXPECT_TRUE(manager->wasAnyButtonPressed(0));
    EXPECT_TRUE(manager->wasAnyControllerButtonPressed());
    EXPECT_EQ(manager->pollController(0), RC_OK);
    EXPECT_TRUE(manager->isControllerButtonDown(0, 31));
    EXPECT_FALSE(manager->wasControllerButtonPressed(0, 31));
    EXPECT_FALSE(manager->wasPovPressed(0, 1));
    EXPECT_TRUE(InputManager::isPovCentred(0x0000FFFFu));
    EXPECT_FALSE(InputManager::isPovCentred(27000));

    // Nothing outside the ranges, and nothing of a controller beyond the count.
    EXPECT_FALSE(manager->isControllerButtonDown(0, 32));
    EXPECT_FALSE(manager->isControllerButtonDown(0, -1));
    EXPECT_FALSE(manager->isPovDeflected(0, 4));
    EXPECT_FALSE(manager->hasAxis(0, 8));
    EXPECT_EQ(manager->controllerValue(0, 12), 0);
    EXPECT_EQ(manager->controllerValue(1, 0), 0);
    EXPECT_FALSE(manager->isControllerButtonDown(1, 0));
    EXPECT_EQ(manager->controllerAxisCount(5), 0);
    EXPECT_EQ(manager->pollController(1), RC_INVALIDARG);
}

TEST_F(InputManagerTest, ControllerFocusLossAndUnplugging) {
    script->controllers.push_back(stick("Stick", 4, 1, 4));
    ASSERT_EQ(manager->enumerateControllers(), RC_OK);
    script->controllers[0].state.axes[3] = 500;
    script->controllers[0].state.buttons[0] = 0x80;
    manager->pollController(0);
    script->focus.setFocused(false);
    EXPECT_EQ(manager->pollController(0), RC_ACCESSDENIED);
    EXPECT_EQ(manager->controllerValue(0, 3), 500);
    EXPECT_FALSE(manager->wasControllerButtonPressed(0, 0));
    script->focus.setFocused(true);
    EXPECT_EQ(manager->pollController(0), RC_OK);  // acquired again
    EXPECT_EQ(manager->pollController(0), RC_OK);
    EXPECT_EQ(manager->controllerValue(0, 3), 500);

    // A controller that is pulled out reads centred and released.
    script->controllers[0].attached = false;
    EXPECT_EQ(manager->pollController(0), INPERR_UNPLUGGED);
    EXPECT_EQ(manager->controllerValue(0, 3), 0);
    EXPECT_FALSE(manager->isControllerButtonDown(0, 0));
    EXPECT_FALSE(manager->isPovDeflected(0, 0));
}

}  // namespace
