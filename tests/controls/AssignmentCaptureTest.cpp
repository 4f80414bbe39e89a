// The capture of the control assignment screen, run frame by frame without a
// window: keys on the scripted back end, controller axes on SDL's virtual
// joysticks, a replayed parallel-port transmitter and a queued serial one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/controls/ControlAssignmentScreen.h"
#include "frontend/controls/ControlTexts.h"
#include "frontend/controls/ControllerSetupScreen.h"
#include "platform/input/VirtualJoystick.h"
#include "tests/controls/ControlFixture.h"

namespace {

constexpr int kEscape = 1, kA = 30, kZ = 44;

class AssignmentCapture : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        screen = std::make_unique<ControlAssignmentScreen>();
    }
    void TearDown() override {
        screen.reset();
        ControlFixture::TearDown();
    }

    // The fake transmitter interfaces are in place before the screen opens
    // its own, so it keeps them.
    void enter() {
        if (!serialControllers[0]) serialControllers[0] = makeSerial();
        if (!theTransmitterPort) installTransmitter({{}});
        screen->onEnter();
    }

    void frame(std::vector<int> keys = {}) {
        clearKeys();
        for (int k : keys) scriptKey(*script, k, true);
        screen->pollInput();
        screen->handleInput();
    }

    std::string boundText(int action) const {
        const InputBinding& b = screen->workingCopy.bindings[static_cast<size_t>(action)];
        return bindingText(b.kind, b.code);
    }

    std::unique_ptr<ControlAssignmentScreen> screen;
};

TEST_F(AssignmentCapture, LettersComeFirstAndEscapeIsNotCaptured) {
    enter();
    screen->startCapture(0);
    EXPECT_EQ(screen->captureRow, 0);
    frame({kZ, kA});
    EXPECT_EQ(screen->captureRow, -1);
    EXPECT_EQ(boundText(0), "A");
    EXPECT_EQ(screen->workingCopy.bindings[1].code, theGameSettings.bindings[1].code);  // no pairing for keys
    EXPECT_NE(theGameSettings.bindings[0].code, kA);  // not written back yet

    // A held key is not new; Escape is never a binding.
    scriptKey(*script, kA, true);
    theInputManager->pollKeyboard(0);
    int32_t kind = -1, code = -1;
    EXPECT_FALSE(screen->captureBinding(kind, code));
    clearKeys();
    scriptKey(*script, kEscape, true);
    theInputManager->pollKeyboard(0);
    EXPECT_FALSE(screen->captureBinding(kind, code));
}

TEST_F(AssignmentCapture, EscapeDuringACaptureEndsWithoutBindingOrSaving) {
    const GameSettings before = theGameSettings;
    enter();
    screen->startCapture(4);
    frame({kEscape});
    EXPECT_EQ(screen->done, 1);
    EXPECT_EQ(screen->workingCopy.bindings[4].code, before.bindings[4].code);
    for (int a = 0; a < kGameActionCount; ++a) EXPECT_EQ(theGameSettings.bindings[a].code, before.bindings[a].code);
}

TEST_F(AssignmentCapture, TheChatRowCannotCapture) {
    enter();
    screen->startCapture(kChatRow);
    EXPECT_EQ(screen->captureRow, -1);
}

TEST_F(AssignmentCapture, ReplayedTransmitterChannelBindsItsHalfAndThePartner) {
    // Four channels at their calibrated centres, then channel 1 at its top.
    installTransmitter({transmitterRead({540, 530, 540, 540}), transmitterRead({710, 530, 540, 540})});
    enter();
    screen->startCapture(6);
    frame();
    ASSERT_EQ(screen->captureRow, 6);
    frame();
    EXPECT_EQ(screen->captureRow, -1);
    EXPECT_EQ(boundText(6), "Parallel, Axis 1+");
    EXPECT_EQ(boundText(7), "Parallel, Axis 1-");
    // The axis staying there crosses nothing new.
    screen->startCapture(0);
    frame();
    EXPECT_EQ(screen->captureRow, 0);
}

TEST_F(AssignmentCapture, SerialInterfaceWithoutAReadingIsNotAStickAtItsEnd) {
    enter();
    screen->startCapture(2);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(screen->captureRow, 2);
    EXPECT_EQ(boundText(2), "Down");  // still the default key

    // Then frames come: centred sticks, then button 3 goes down.
    *serialChunks = {{}, serialFrame(0, {120, 120, 120, 120}), {}, serialFrame(0x04, {120, 120, 120, 120})};
    frame();
    frame();
    frame();
    EXPECT_EQ(screen->captureRow, 2);
    frame();
    EXPECT_EQ(screen->captureRow, -1);
    EXPECT_EQ(boundText(2), "Serial 1, Btn 3");
}

TEST_F(AssignmentCapture, ScriptedControllerButtonAndHat) {
    addController("Pad", 2, 8, 1);
    ASSERT_EQ(theInputManager->enumerateControllers(), RC_OK);
    enter();
    screen->startCapture(8);
    script->controllers[0].state.buttons[5] = 0x80;
    frame();
    EXPECT_EQ(boundText(8), "Ctrller 1, Btn 6");
    screen->startCapture(9);
    script->controllers[0].state.hats[0] = 9000;
    frame();
    EXPECT_EQ(boundText(11), "Ctrller 1, POV 1");
}

// The same screen on SDL's own back end with virtual joysticks.
class SdlControllers : public ::testing::Test {
protected:
    void SetUp() override {
        programFolder = SD_DIST_DIR;
        ASSERT_TRUE(loadLanguageFile("English"));
        theGameSettings = GameSettings();
        theInputManager = new InputManager();
        ASSERT_EQ(theInputManager->createInputSystem(), RC_OK);
        ASSERT_EQ(theInputManager->createKeyboard(), RC_OK);
        ASSERT_EQ(theInputManager->createMouse(true, false), RC_OK);
    }
    void TearDown() override {
        closeControllerDevices();
        theInputManager->release();
        sticks.clear();
        delete theInputManager;
        theInputManager = nullptr;
        theGameSettings = GameSettings();
    }
    VirtualJoystick& attach(const std::string& name, int axes) {
        sticks.push_back(std::make_unique<VirtualJoystick>(name, axes, 4, 1));
        EXPECT_TRUE(sticks.back()->attached());
        return *sticks.back();
    }
    // No transmitter devices of the machine take part.
    void noTransmitters() {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        theTransmitterPort = new TransmitterPort(std::move(replay));
        serialControllers[0] = new SerialController(std::make_unique<QueuedSerialPort>(
            std::make_shared<std::deque<std::vector<uint8_t>>>()));
    }
    std::vector<std::unique_ptr<VirtualJoystick>> sticks;
};

TEST_F(SdlControllers, YAxisToItsNegativeEndBindsElevatorAndPartner) {
    VirtualJoystick& stick = attach("Virtual stick", 4);
    ASSERT_EQ(theInputManager->enumerateControllers(), RC_OK);
    ASSERT_EQ(theInputManager->controllerCount(), 1);
    ControlAssignmentScreen screen;
    noTransmitters();
    screen.onEnter();
    screen.startCapture(2);
    screen.pollInput();
    screen.handleInput();
    ASSERT_EQ(screen.captureRow, 2);
    stick.setAxis(1, -32768);
    screen.pollInput();
    screen.handleInput();
    EXPECT_EQ(screen.captureRow, -1);
    const InputBinding& elevator = screen.workingCopy.bindings[2];
    const InputBinding& partner = screen.workingCopy.bindings[3];
    EXPECT_EQ(bindingText(elevator.kind, elevator.code), "Ctrller 1, Axis 2-");
    EXPECT_EQ(bindingText(partner.kind, partner.code), "Ctrller 1, Axis 2+");
}

TEST_F(SdlControllers, LongProductNameIsCut) {
    const std::string name = "A virtual joystick whose product name runs on past forty-seven characters";
    attach(name, 2);
    ASSERT_EQ(theInputManager->enumerateControllers(), RC_OK);
    ControllerSetupScreen screen(kSourceFirstController);
    screen.onEnter();  // enumerates the controllers again
    ASSERT_EQ(screen.source, kSourceFirstController);
    screen.update();
    EXPECT_EQ(screen.sourceName, name.substr(0, 47));
}

}  // namespace
