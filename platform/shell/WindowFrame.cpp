#include "platform/shell/WindowFrame.h"

#include <algorithm>

#include "platform/window/Window.h"
#include "platform/window/WindowSdl.h"

namespace {

SDL_Surface* surfaceOf(const Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < image.width; ++x) row[x] = image.pixel(x, y);
    }
    SDL_UnlockSurface(s);
    return s;
}

SDL_Cursor* currentCursor = nullptr;

}  // namespace

FrameRect outerRect(Window& window) {
    SDL_Window* w = sdlWindowOf(window);
    FrameRect r;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    SDL_GetWindowPosition(w, &r.x, &r.y);
    SDL_GetWindowSize(w, &r.width, &r.height);
    r.x -= left;
    r.y -= top;
    r.width += left + right;
    r.height += top + bottom;
    return r;
}

void setOuterSize(Window& window, int width, int height) {
    SDL_Window* w = sdlWindowOf(window);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    SDL_SetWindowSize(w, std::max(1, width - left - right), std::max(1, height - top - bottom));
}

void setResizable(Window& window, bool resizable) {
    SDL_SetWindowResizable(sdlWindowOf(window), resizable ? SDL_TRUE : SDL_FALSE);
}

void setBorderless(Window& window, bool borderless) {
    SDL_SetWindowBordered(sdlWindowOf(window), borderless ? SDL_FALSE : SDL_TRUE);
}

void restoreWindow(Window& window) { SDL_RestoreWindow(sdlWindowOf(window)); }

void setWindowIcon(Window& window, const Image& icon) {
    if (icon.empty()) return;
    SDL_Surface* s = surfaceOf(icon);
    if (!s) return;
    SDL_SetWindowIcon(sdlWindowOf(window), s);
    SDL_FreeSurface(s);
}

void setWindowCursor(const Image& image, int hotX, int hotY) {
    SDL_Cursor* next = nullptr;
    if (!image.empty()) {
        SDL_Surface* s = surfaceOf(image);
        if (s) {
            next = SDL_CreateColorCursor(s, hotX, hotY);
            SDL_FreeSurface(s);
        }
    }
    if (!next) next = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (next) SDL_SetCursor(next);
    if (currentCursor) SDL_FreeCursor(currentCursor);
    currentCursor = next;
}

void showSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
