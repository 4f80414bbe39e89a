#pragma once
// Platform-internal: one SDL event as a window message of the game window
// with the given SDL window id (events of other windows become Other).
#include <SDL2/SDL.h>

#include "platform/shell/WindowMessage.h"

WindowMessage translateSdlEvent(const SDL_Event& event, uint32_t windowId);
