#pragma once
// Platform-internal view of the window: the SDL window behind it, and
// listeners that receive every SDL event the window takes from the queue
// (the input layer reads keys and the mouse this way).
#include <SDL2/SDL.h>

#include "platform/window/Window.h"

struct Window::Impl {
    SDL_Window* window = nullptr;
};

inline SDL_Window* sdlWindowOf(Window& window) { return window.impl().window; }

using SdlEventListener = void (*)(const SDL_Event& event, void* user);
void addSdlEventListener(SdlEventListener listener, void* user);
void removeSdlEventListener(SdlEventListener listener, void* user);

// Starts SDL's video system once for the whole program (a count of users).
bool acquireSdlVideo(std::string* error);
void releaseSdlVideo();
