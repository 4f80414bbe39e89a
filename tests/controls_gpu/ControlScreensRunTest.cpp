// The control screens' own loops on a real device (offscreen) with scripted
// input and clock: binding through clicks and keys, Finish and Escape,
// Calibrate into the set-up screen and back, source cycling, OK, and the
// channel bars drawn into the back buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Button.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "frontend/controls/ControlAssignmentScreen.h"
#include "frontend/controls/ControlLayout.h"
#include "frontend/controls/ControlTexts.h"
#include "frontend/controls/ControllerSetupScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/parport/ReplayTransmitterDevice.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/Offscreen.h"
#include "tests/support/ScreenDevice.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1, kQ = 16, kW = 17;

struct Held {
    std::vector<int> keys;
    bool click = false;
    float x = 0, y = 0;
};

// The centre of a box, for a click.
Held clickOn(const LayoutBox& b) { return Held{{}, true, b.x + b.w / 2, b.y + b.h / 2}; }
Held keys(std::vector<int> k) { return Held{std::move(k), false, 0, 0}; }
Held rowClick(int row) {
    return Held{{}, true, assignmentlayout::kBindingX + 0.05f, rowTop(row) + assignmentlayout::kRowHeight / 2};
}
const LayoutBox kFinish{assignmentlayout::kFinishX, assignmentlayout::kFinishY, 0.16f, 0.06f};

class ControlScreensRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    void SetUp() override {
        theGameSettings = GameSettings();
        ASSERT_NO_FATAL_FAILURE(openScreenDevice(window, kWidth, kHeight, "control screens test"));
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        // The machine's own ports take no part.
        theGameSettings.parallelDevice = "/nonexistent/parport";
        theGameSettings.serialDevices[0] = "/nonexistent/ttyS0";
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
    }

    void TearDown() override {
        theScreenHost = nullptr;
        closeControllerDevices();
        closeScriptedInputManager();
        closeScreenDevice(window);
        quitRequested = 0;
        theGameSettings = GameSettings();
    }

    void nextFrame(int presents) {
        host.clock += 20;
        std::memset(script->keys, 0, sizeof script->keys);
        std::memset(script->mouse, 0, sizeof script->mouse);
        auto it = held.find(presents + 1);
        if (it != held.end()) {
            for (int key : it->second.keys) scriptKey(*script, key, true);
            if (it->second.click) {
                theInputManager->setMousePosition(static_cast<int32_t>(it->second.x * kWidth),
                                                  static_cast<int32_t>(it->second.y * kHeight));
                scriptMouseButton(*script, 0, true);
            }
        }
        if (onFrame) onFrame(presents);
        if (presents >= frameLimit) {
            ADD_FAILURE() << "the screen did not end";
            quitRequested = 1;
        }
    }

    void addController(const char* name, int axes) {
        ScriptedInputBackend::Controller c;
        c.name = name;
        c.axisCount = axes;
        script->controllers.push_back(c);
    }

    std::unique_ptr<Window> window;
    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::map<int, Held> held;  // by frame, from 1
    std::function<void(int)> onFrame;
    int frameLimit = 60;
};

TEST_F(ControlScreensRun, BindAKeyAndFinishWritesTheSettings) {
    held[3] = rowClick(2);
    held[5] = keys({kW});
    held[7] = rowClick(9);
    held[9] = keys({kQ});
    held[11] = clickOn(kFinish);
    ControlAssignmentScreen screen;
    screen.run();
    EXPECT_EQ(theGameSettings.bindings[2].kind, InputBinding::Key);
    EXPECT_EQ(theGameSettings.bindings[2].code, kW);
    EXPECT_EQ(theGameSettings.bindings[11].code, kQ);  // row 9: Change View
    EXPECT_EQ(serialControllers[0], nullptr);           // closed when the screen ends
    EXPECT_EQ(theTransmitterPort, nullptr);
}

TEST_F(ControlScreensRun, EscapeDropsTheWorkingCopy) {
    const GameSettings before = theGameSettings;
    held[3] = rowClick(0);
    held[5] = keys({kW});
    held[7] = keys({kEscape});
    ControlAssignmentScreen screen;
    std::string shown;
    onFrame = [&](int presents) {
        if (presents == 6 && screen.bindingButtons[0]) shown = screen.bindingButtons[0]->getText();
    };
    screen.run();
    EXPECT_EQ(shown, "W");
    EXPECT_EQ(theGameSettings.bindings[0].code, before.bindings[0].code);
}

TEST_F(ControlScreensRun, CalibrateThenEscapeKeepsTheBindingsMadeBefore) {
    const GameSettings before = theGameSettings;
    held[3] = rowClick(0);
    held[5] = keys({kW});
    held[7] = clickOn(assignmentlayout::kCalibrate);  // the set-up screen runs from here
    held[11] = keys({kEscape});                       // ... and ends here with -1
    held[15] = keys({kEscape});                       // then the assignment screen
    ControlAssignmentScreen screen;
    screen.run();
    EXPECT_EQ(theGameSettings.bindings[0].code, kW);
    EXPECT_EQ(theGameSettings.controllerSource, before.controllerSource);
    EXPECT_EQ(theGameSettings.calibrations[1].centre[0], before.calibrations[1].centre[0]);
}

TEST_F(ControlScreensRun, CalibrateOkTakesTheSourceAndItsCalibration) {
    addController("Scripted stick", 2);
    ASSERT_EQ(theInputManager->enumerateControllers(), RC_OK);
    theGameSettings.controllerSource = 6;
    held[3] = clickOn(assignmentlayout::kCalibrate);
    // Smoothing on, then OK, in the set-up screen.
    held[6] = clickOn(setuplayout::kSmoothingOn);
    held[8] = clickOn(setuplayout::kOk);
    held[12] = clickOn(kFinish);
    ControlAssignmentScreen screen;
    screen.run();
    EXPECT_EQ(theGameSettings.controllerSource, 6);
    EXPECT_EQ(theGameSettings.calibrations[6].smoothing, 1);
}

TEST_F(ControlScreensRun, WithoutControllersNextGoesFromCom1ToLpt1AndBack) {
    std::vector<InputSource> seen;
    std::vector<std::string> names;
    auto owned = std::make_unique<ControllerSetupScreen>(kSourceKeyboard);
    ControllerSetupScreen& screen = *owned;
    screen.makeTransmitterPort = [] {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        replay->reads = {{}};
        return new TransmitterPort(std::move(replay));
    };
    held[3] = clickOn(setuplayout::kNext);
    held[5] = clickOn(setuplayout::kNext);
    held[7] = clickOn(setuplayout::kPrevious);
    held[9] = keys({kEscape});
    onFrame = [&](int presents) {
        if (presents == 2 || presents == 4 || presents == 6 || presents == 8) {
            seen.push_back(screen.source);
            names.push_back(screen.sourceName);
        }
    };
    EXPECT_EQ(screen.run(), -1);
    EXPECT_EQ(seen, (std::vector<InputSource>{1, 5, 1, 5}));
    EXPECT_EQ(names[0], "Serial Interface (COM1)");
    EXPECT_EQ(names[1], "Parallel Interface (LPT1)");
    owned.reset();  // its release deletes the devices it made
    EXPECT_EQ(serialControllers[0], nullptr);
    EXPECT_EQ(theTransmitterPort, nullptr);
}

// Reads the frame after each render.
class ReadingSetupScreen : public ControllerSetupScreen {
public:
    using ControllerSetupScreen::ControllerSetupScreen;
    void render() override {
        ControllerSetupScreen::render();
        frame = theGraphicsDevice->getD3DDevice()->readRenderTarget();
    }
    std::vector<uint32_t> frame;
};

TEST_F(ControlScreensRun, ChannelBarsAreDrawnIntoTheBackBuffer) {
    addController("Bar stick", 3);
    script->controllers[0].state.axes[0] = 1000;
    script->controllers[0].state.axes[1] = 0;
    script->controllers[0].state.axes[2] = -1000;
    ReadingSetupScreen screen(kSourceFirstController);
    held[4] = clickOn(setuplayout::kOk);
    EXPECT_EQ(screen.run(), kSourceFirstController);
    ASSERT_EQ(screen.frame.size(), static_cast<size_t>(kWidth * kHeight));
    auto blue = [&](int bar, float fractionUp) {
        using namespace setuplayout;
        int x = static_cast<int>((kBarLeft + kBarStep * bar + kBarWidth / 2) * kWidth);
        int y = static_cast<int>((kBarBottom - kBarHeight * fractionUp) * kHeight);
        return (screen.frame[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu) == 0x0000FFu;
    };
    EXPECT_TRUE(blue(0, 0.95f));   // 1000: full height
    EXPECT_TRUE(blue(1, 0.4f));    // 500: half
    EXPECT_FALSE(blue(1, 0.6f));
    EXPECT_FALSE(blue(2, 0.05f));  // 0: none
    EXPECT_TRUE(blue(3, 0.4f));    // an axis the stick lacks rests at its centre
}

}  // namespace
