#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "frontend/startup/StartupScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/window/Window.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/ScreenDevice.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1;

class CountingStartupScreen : public StartupScreen {
public:
    int mainMenuRuns = 0;

protected:
    void runMainMenu() override { ++mainMenuRuns; }
};

class StartupScreenRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    void SetUp() override {
        saved = theGameSettings;
        // A server that refuses at once: the check fails and the screen waits
        // 3000 ms, long enough for the scripted frames.
        theGameSettings.serverHost = "127.0.0.1";
        theGameSettings.serverPort = 1;
        theGameSettings.onlineEnabled = 1;
        theGameSettings.gamePort = 0;
        ASSERT_NO_FATAL_FAILURE(openScreenDevice(window, kWidth, kHeight, "start-up screen test"));
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
    }

    void TearDown() override {
        theScreenHost = nullptr;
        closeScriptedInputManager();
        closeScreenDevice(window);
        quitRequested = 0;
        theGameSettings = saved;
    }

    // After present n: the clock moves on and frame n + 1's input is set.
    void nextFrame(int presents) {
        host.clock += 20;
        std::memset(script->keys, 0, sizeof script->keys);
        std::memset(script->mouse, 0, sizeof script->mouse);
        if (presents + 1 == actionFrame) {
            if (escape) scriptKey(*script, kEscape, true);
            if (click) {
                theInputManager->setMousePosition(static_cast<int32_t>(clickX * kWidth),
                                                  static_cast<int32_t>(clickY * kHeight));
                scriptMouseButton(*script, 0, true);
            }
        }
        if (onFrame) onFrame(presents);
        if (presents >= 100) quitRequested = 1;
    }

    GameSettings saved;
    std::unique_ptr<Window> window;
    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    int actionFrame = -1;
    bool escape = false, click = false;
    float clickX = 0, clickY = 0;
    std::function<void(int)> onFrame;
};

TEST_F(StartupScreenRun, SkipGoesOnToTheMainMenuAndEscapeEndsWithoutIt) {
    struct Case {
        const char* what;
        bool escape, click;
        float x, y;
        int mainMenuRuns;
        int presents;
    } cases[] = {
        {"Skip", false, true, 0.50f, 0.576f, 1, 5},
        {"Escape", true, false, 0, 0, 0, 5},
        {"a click beside Skip", false, true, 0.30f, 0.576f, 0, 100},
    };
    for (const Case& c : cases) {
        actionFrame = 5;
        escape = c.escape;
        click = c.click;
        clickX = c.x;
        clickY = c.y;
        host.presents = 0;
        quitRequested = 0;
        theGameSettings.onlineEnabled = 1;
        CountingStartupScreen screen;
        EXPECT_EQ(screen.run(), 0) << c.what;
        EXPECT_EQ(screen.mainMenuRuns, c.mainMenuRuns) << c.what;
        EXPECT_EQ(host.presents, c.presents) << c.what;
    }
}

TEST_F(StartupScreenRun, TheStatusLineIsDrawnInRed) {
    CountingStartupScreen screen;
    std::vector<uint32_t> pixels;
    onFrame = [&](int presents) {
        if (screen.statusText().rfind("Version check failed: ", 0) == 0 && pixels.empty()) {
            // The text shows from the next frame's render.
            pixels.assign(1, 0);
        } else if (pixels.size() == 1) {
            pixels = theGraphicsDevice->getD3DDevice()->readRenderTarget();
            quitRequested = 1;
        }
        (void)presents;
    };
    screen.run();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight) << screen.statusText();
    ASSERT_TRUE(screen.skipButton);
    EXPECT_STREQ(screen.skipButton->getText(), "Skip");
    int red = 0;
    for (int y = kHeight * 40 / 100; y < kHeight * 55 / 100; ++y)
        for (int x = kWidth * 25 / 100; x < kWidth * 75 / 100; ++x) {
            uint32_t p = pixels[size_t(y) * kWidth + x];
            int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 150 && g < 80 && b < 80) ++red;
        }
    EXPECT_GT(red, 20);
}

}  // namespace
