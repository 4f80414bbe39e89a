// Mouse and key events that the game window takes from the queue reach the
// input layer without the window knowing about it.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/input/InputManager.h"
#include "platform/window/Window.h"

namespace {

void drain(Window& window) {
    WindowEvent taken;
    while (window.pollEvent(taken)) {
    }
}

TEST(InputWindow, MouseButtonsTakenByTheWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = "input";
    desc.visible = false;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    ASSERT_TRUE(window) << error;
    InputManager manager;
    ASSERT_EQ(manager.createInputSystem(), RC_OK);
    ASSERT_EQ(manager.createMouse(true, false), RC_OK);
    drain(*window);
    manager.pollMouse(16);

    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&event);
    drain(*window);
    manager.pollMouse(16);
    EXPECT_TRUE(manager.wasMouseButtonPressed(2));
    EXPECT_FALSE(manager.isMouseButtonDown(1));

    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    drain(*window);
    manager.pollMouse(16);
    EXPECT_TRUE(manager.wasMouseButtonReleased(2));

    // Press and release queued together, taken in one pump before the poll.
    event.button.button = SDL_BUTTON_LEFT;
    event.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    drain(*window);
    manager.pollMouse(16);
    EXPECT_TRUE(manager.wasMouseButtonPressed(0));
    manager.pollMouse(16);
    EXPECT_TRUE(manager.wasMouseButtonReleased(0));

    ASSERT_EQ(manager.createKeyboard(), RC_OK);
    manager.pollKeyboard(16);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    drain(*window);
    manager.pollKeyboard(16);
    EXPECT_TRUE(manager.wasKeyPressed(1));
    manager.pollKeyboard(16);
    EXPECT_FALSE(manager.isKeyDown(1));

    // After release the window's events no longer reach it.
    manager.release();
    event.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&event);
    drain(*window);
}

}  // namespace
