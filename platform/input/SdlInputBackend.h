#pragma once
// The input back end on SDL2. It starts SDL's joystick and event subsystems
// itself (SDL counts the starts); the window layer owns the window and pumps
// the events, which keeps SDL's keyboard state current. While started, the
// back end listens to the events the window takes (mouse buttons and focus
// changes); the functions below are the same for other callers.
#include <memory>

#include "platform/input/InputBackend.h"

union SDL_Event;

std::unique_ptr<InputBackend> createSdlInputBackend();

// For the window layer: takes the mouse-button, key-press and window-focus
// events of every event it pumps and ignores the rest. A button or key
// pressed since a device's last read reads as down once, even when it is up
// again by then.
void sdlInputHandleEvent(const SDL_Event& event);

// The same without SDL events: the focus of the game's window, and a mouse
// button in the game's numbering (0 left, 1 right, 2 middle).
void setInputFocus(bool focused);
void feedMouseButton(int button, bool down);
