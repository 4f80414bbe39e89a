#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/Window.h"

TEST(WindowTest, ClientSizeAndEventsUnderTheOffscreenDriver) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = "window test";
    desc.width = 200;
    desc.height = 100;
    desc.visible = false;
    std::string error;
    auto window = Window::create(desc, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->clientWidth(), 200);
    EXPECT_EQ(window->clientHeight(), 100);
    window->setClientSize(320, 240);
    EXPECT_EQ(window->clientWidth(), 320);
    EXPECT_EQ(window->clientHeight(), 240);
    window->setClientSize(0, 0);  // never below one pixel
    EXPECT_GE(window->clientWidth(), 1);
    WindowEvent event;
    for (int i = 0; i < 100 && window->pollEvent(event); ++i) {
    }
    EXPECT_FALSE(window->waitEvent(event, 0) && event.kind == WindowEvent::Quit);
    int w = 0, h = 0;
    EXPECT_TRUE(Window::screenSize(&w, &h));
    EXPECT_GT(w, 0);
}
