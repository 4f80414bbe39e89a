// The program's own screen host on a window under SDL's offscreen driver:
// a windowed resize below the minimum grows back and the running menu
// reloads on a new device without leaving its loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "app/Shell.h"
#include "app/ShellHost.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/MenuScreen.h"
#include "platform/shell/WindowFrame.h"
#include "platform/window/Window.h"

namespace {

class ResizedMenu : public MenuScreen {
public:
    int loads = 0;
    int frames = 0;
    GraphicsDevice* deviceAtEnd = nullptr;

    Result load() override {
        ++loads;
        return MenuScreen::load();
    }
    void update() override {
        MenuScreen::update();
        ++frames;
        if (frames == 1) mainWindow->setClientSize(400, 300);
        if (loads == 2 || frames > 200) {
            deviceAtEnd = theGraphicsDevice;
            done = 1;
        }
    }
};

TEST(ShellHostTest, AWindowedResizeBelowTheMinimumGrowsBackAndReloads) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    programFolder = SD_DIST_DIR;
    ASSERT_EQ(::chdir(programFolder.c_str()), 0);
    ASSERT_TRUE(loadLanguageFile("English"));
    WindowDesc desc;
    desc.title = "shell host test";
    desc.width = 640;
    desc.height = 480;
    std::unique_ptr<Window> window = Window::create(desc);
    ASSERT_TRUE(window);
    mainWindow = window.get();
    theGameSettings = GameSettings();
    ShellHost host(*window);
    theScreenHost = &host;
    ASSERT_EQ(host.recreateDevice(), RC_OK);
    clientWidth = window->clientWidth();
    clientHeight = window->clientHeight();
    appActive = 1;
    quitRequested = 0;
    resetRequested = 0;

    auto* menu = new ResizedMenu();
    menu->showLeftButton = 0;
    menu->run();
    EXPECT_EQ(menu->loads, 2);
    EXPECT_LT(menu->frames, 200);
    EXPECT_NE(menu->deviceAtEnd, nullptr);
    EXPECT_EQ(menu->deviceAtEnd, theGraphicsDevice);
    FrameRect outer = outerRect(*window);
    EXPECT_GE(outer.width, kMinWindowWidth);
    EXPECT_GE(outer.height, kMinWindowHeight);
    EXPECT_EQ(theGraphicsDevice->getBackBufferWidth(), window->clientWidth());
    delete menu;

    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = nullptr;
    theScreenHost = nullptr;
    mainWindow = nullptr;
}

}  // namespace
