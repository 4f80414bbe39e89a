#include "platform/window/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/window/WindowSdl.h"

namespace {

int videoUsers = 0;
std::vector<std::pair<SdlEventListener, void*>>& listeners() {
    static std::vector<std::pair<SdlEventListener, void*>> list;
    return list;
}

WindowEvent translate(const SDL_Event& e) {
    WindowEvent out;
    out.kind = WindowEvent::Other;
    if (e.type == SDL_QUIT) {
        out.kind = WindowEvent::Quit;
    } else if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEvent::Close; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = WindowEvent::Resized;
            out.a = e.window.data1;
            out.b = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.kind = WindowEvent::Moved;
            out.a = e.window.data1;
            out.b = e.window.data2;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = WindowEvent::Activated; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = WindowEvent::Deactivated; break;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEvent::Minimised; break;
        case SDL_WINDOWEVENT_RESTORED: out.kind = WindowEvent::Restored; break;
        default: break;
        }
    }
    return out;
}

bool deliver(const SDL_Event& e, WindowEvent& event) {
    auto copy = listeners();
    for (auto& [fn, user] : copy) fn(e, user);
    event = translate(e);
    return true;
}

}  // namespace

bool acquireSdlVideo(std::string* error) {
    if (videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    ++videoUsers;
    return true;
}

void releaseSdlVideo() {
    if (videoUsers > 0 && --videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void addSdlEventListener(SdlEventListener listener, void* user) { listeners().emplace_back(listener, user); }

void removeSdlEventListener(SdlEventListener listener, void* user) {
    auto& list = listeners();
    list.erase(std::remove(list.begin(), list.end(), std::make_pair(listener, user)), list.end());
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        releaseSdlVideo();
    }
}

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
    if (!acquireSdlVideo(error)) return nullptr;
    // The device makes an OpenGL 3.3 core context on the window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.borderless) flags |= SDL_WINDOW_BORDERLESS;
    int x = desc.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : desc.x;
    int y = desc.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : desc.y;
    SDL_Window* w = SDL_CreateWindow(desc.title.c_str(), x, y, std::max(1, desc.width), std::max(1, desc.height), flags);
    if (!w) {
        if (error) *error = SDL_GetError();
        releaseSdlVideo();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->impl_->window = w;
    return window;
}

int Window::clientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int Window::clientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

void Window::getPosition(int* x, int* y) const { SDL_GetWindowPosition(impl_->window, x, y); }
void Window::setPosition(int x, int y) { SDL_SetWindowPosition(impl_->window, x, y); }
void Window::setClientSize(int width, int height) { SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height)); }
void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
void Window::show() { SDL_ShowWindow(impl_->window); }
void Window::hide() { SDL_HideWindow(impl_->window); }
void Window::minimise() { SDL_MinimizeWindow(impl_->window); }
void Window::restore() { SDL_RestoreWindow(impl_->window); }
bool Window::isMinimised() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }
bool Window::hasFocus() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

bool Window::pollEvent(WindowEvent& event) {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    return deliver(e, event);
}

bool Window::waitEvent(WindowEvent& event, int timeoutMs) {
    SDL_Event e;
    int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
    if (!got) return false;
    return deliver(e, event);
}

bool Window::screenSize(int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}
