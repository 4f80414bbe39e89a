// The message and confirmation dialogs on a real device under SDL's
// offscreen driver, with scripted input and a scripted clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "app/Shell.h"
#include "engine/ui/MessageScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/window/Window.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/Offscreen.h"
#include "tests/support/ScreenDevice.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1, kEnter = 28, kKeypadEnter = 156;

// What is held during one frame: keys, and the left button at a point given
// in fractions of the back buffer.
struct Held {
    std::vector<int> keys;
    bool click = false;
    float x = 0, y = 0;
};

class Dialogs : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openScreenDevice(window, kWidth, kHeight, "dialog test"));

        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));

        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
    }

    void TearDown() override {
        theScreenHost = nullptr;
        closeScriptedInputManager();
        closeScreenDevice(window);
        quitRequested = 0;
        resetRequested = 0;
    }

    // After the n-th present: the clock moves on, the input of frame n + 1
    // is set, and after `frameLimit` frames the run is ended from outside.
    void nextFrame(int presents) {
        host.clock += msPerFrame;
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
        if (resetAt == presents) resetRequested = 1;
        if (presents >= frameLimit) quitRequested = 1;
    }

    std::unique_ptr<Window> window;
    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::map<int, Held> held;  // by frame, from 1
    uint32_t msPerFrame = 20;
    int frameLimit = 50;
    int resetAt = -1;
};

// Centres of the buttons, in fractions of the back buffer.
constexpr float kYesX = 0.7f, kNoX = 0.3f, kConfirmY = 0.6375f;
constexpr float kOkX = 0.5f, kOkY = 0.6875f;

TEST_F(Dialogs, ConfirmAnswersNoOnceTheTimeOutHasPassed) {
    msPerFrame = 1000;
    ConfirmScreen screen("Keep this display mode?", 7000);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(quitRequested, 0);
    // Entered at 1000; frame 9 updates at 9000, 8000 ms later.
    EXPECT_EQ(host.presents, 9);
}

TEST_F(Dialogs, ConfirmTimeOutIsNotRestartedByADeviceReset) {
    msPerFrame = 1000;
    resetAt = 3;
    ConfirmScreen screen("Keep this display mode?", 7000);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(host.recreations, 1);
    EXPECT_EQ(host.presents, 9);
}

TEST_F(Dialogs, ConfirmAnswers) {
    struct Case {
        const char* name;
        Held frame2;
        int32_t result;
        int presents;  // the time-out ends the dialog in frame 7
    };
    const Case cases[] = {
        {"yes", {{}, true, kYesX, kConfirmY}, 1, 2},
        {"no", {{}, true, kNoX, kConfirmY}, 0, 2},
        {"Escape", {{kEscape}, false, 0, 0}, 0, 2},
        {"a no in the same frame beats a yes", {{kEscape}, true, kYesX, kConfirmY}, 0, 2},
        {"a click beside the buttons", {{}, true, 0.5f, kConfirmY}, 0, 7},
        {"Enter does nothing", {{kEnter, kKeypadEnter}, false, 0, 0}, 0, 7},
    };
    for (const Case& c : cases) {
        held.clear();
        held[2] = c.frame2;
        host.presents = 0;
        host.clock = 1000;
        quitRequested = 0;
        ConfirmScreen screen("Keep?", 100);
        EXPECT_EQ(screen.run(), c.result) << c.name;
        EXPECT_EQ(host.presents, c.presents) << c.name;
    }
}

TEST_F(Dialogs, MessageClosesOnOkEnterOrEscape) {
    struct Case {
        const char* name;
        Held frame2;
        bool closes;
    };
    const Case cases[] = {
        {"OK", {{}, true, kOkX, kOkY}, true},
        {"Enter", {{kEnter}, false, 0, 0}, true},
        {"keypad Enter", {{kKeypadEnter}, false, 0, 0}, true},
        {"Escape", {{kEscape}, false, 0, 0}, true},
        {"a click beside the button", {{}, true, 0.2f, kOkY}, false},
        {"another key", {{57}, false, 0, 0}, false},
    };
    frameLimit = 5;
    for (const Case& c : cases) {
        held.clear();
        held[2] = c.frame2;
        host.presents = 0;
        quitRequested = 0;
        MessageScreen screen("Something happened.");
        screen.run();
        EXPECT_EQ(host.presents, c.closes ? 2 : 5) << c.name;
        EXPECT_EQ(quitRequested, c.closes ? 0 : 1) << c.name;
    }
}

TEST_F(Dialogs, MessageDrawsPanelAndTextOverTheBackground) {
    frameLimit = 1;
    MessageScreen screen("Something happened.");
    std::vector<uint32_t> pixels;
    host.onPresent = [&](int) {
        pixels = theGraphicsDevice->getD3DDevice()->readRenderTarget();
        quitRequested = 1;
    };
    screen.run();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    auto brightness = [&](int x, int y) {
        uint32_t p = pixels[size_t(y) * kWidth + x];
        return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    };
    // The translucent panel darkens the picture behind it.
    EXPECT_LT(brightness(kWidth / 20, kHeight * 3 / 10), brightness(kWidth / 20, kHeight / 10) + 1);
    // Light text inside the label's box.
    int light = 0;
    for (int y = kHeight / 5; y < kHeight * 7 / 10; ++y)
        for (int x = kWidth / 5; x < kWidth * 4 / 5; ++x)
            if (brightness(x, y) > 300) ++light;
    EXPECT_GT(light, 100);
}

TEST_F(Dialogs, DebugDisplayShowsFrameTimeAndMouse) {
    auto countInk = [&](bool debugOn) {
        debugDisplayOn = debugOn ? 1 : 0;
        MenuScreen screen;
        screen.showLeftButton = screen.showRightButton = 0;
        std::vector<uint32_t> pixels;
        host.onPresent = [&](int) {
            pixels = theGraphicsDevice->getD3DDevice()->readRenderTarget();
            quitRequested = 1;
        };
        quitRequested = 0;
        screen.run();
        int green = 0, red = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                uint32_t p = pixels[size_t(y) * kWidth + x];
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (g > 150 && r < 100 && b < 100) ++green;
                if (r > 150 && g < 100 && b < 100) ++red;
            }
        return std::make_pair(green, red);
    };
    auto off = countInk(false);
    auto on = countInk(true);
    debugDisplayOn = 0;
    EXPECT_EQ(off.first + off.second, 0);
    EXPECT_GT(on.first, 10);
    EXPECT_GT(on.second, 10);
}

TEST_F(Dialogs, MouseMovesAreScaledToTheBackBufferInAWindow) {
    theGameSettings.windowed = 1;
    mouseScaleX = 2.0f;
    mouseScaleY = 0.75f;
    WindowMessage m;
    m.kind = WindowMessageKind::MouseMove;
    m.a = 101;
    m.b = 99;
    mainWindowProc(m);
    EXPECT_EQ(theInputManager->mouseX(), 202);
    EXPECT_EQ(theInputManager->mouseY(), 74);
    theGameSettings.windowed = 0;
    mainWindowProc(m);
    EXPECT_EQ(theInputManager->mouseX(), 101);
    EXPECT_EQ(theInputManager->mouseY(), 99);
    theGameSettings.windowed = 1;
    mouseScaleX = mouseScaleY = 1.0f;
}

TEST_F(Dialogs, SettingsAreLoweredToWhatTheDeviceCanDo) {
    GameSettings& s = theGameSettings;
    s = GameSettings();
    s.reflections = 4;
    s.envMapping = 2;
    s.wavyReflections = 1;
    s.terrainDetail = 1;
    limitSettingsToHardware();
    // The OpenGL device has every format the limits ask about.
    EXPECT_EQ(s.reflectionsMax, 4);
    EXPECT_EQ(s.envMappingMax, 2);
    EXPECT_EQ(s.reflections, 4);
    gfxTestHooks().refuseD24S8 = true;
    limitSettingsToHardware();
    gfxTestHooks().refuseD24S8 = false;
    EXPECT_EQ(s.reflectionsMax, 0);
    EXPECT_EQ(s.reflections, 0);
    EXPECT_EQ(s.envMapping, 2);
    s = GameSettings();
}

}  // namespace

// A child whose load failed half-way can leave the current folder anywhere;
// the next screen still finds the pictures of the program folder.
TEST_F(Dialogs, LoadFindsThePicturesWhereverTheFolderWasLeft) {
    ASSERT_EQ(::chdir((programFolder + "/pics").c_str()), 0);
    MessageScreen fromPics("Loaded from the pictures folder");
    EXPECT_EQ(fromPics.load(), RC_OK);
    fromPics.release();
    ASSERT_EQ(::chdir("/"), 0);
    MessageScreen fromRoot("Loaded from elsewhere");
    EXPECT_EQ(fromRoot.load(), RC_OK);
    fromRoot.release();
    ASSERT_EQ(::chdir(programFolder.c_str()), 0);
}
