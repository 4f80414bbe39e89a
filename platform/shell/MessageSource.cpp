#include "platform/shell/MessageSource.h"

#include "platform/shell/SdlMessages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowSdl.h"

struct MessageSource::Impl {
    Window& window;
    uint32_t windowId = 0;
    bool haveRaw = false;
    SDL_Event raw{};

    explicit Impl(Window& w) : window(w), windowId(SDL_GetWindowID(sdlWindowOf(w))) {}

    static void listen(const SDL_Event& event, void* user) {
        auto* self = static_cast<Impl*>(user);
        self->raw = event;
        self->haveRaw = true;
    }
};

MessageSource::MessageSource(Window& window) : impl_(std::make_unique<Impl>(window)) {
    addSdlEventListener(&Impl::listen, impl_.get());
}

MessageSource::~MessageSource() { removeSdlEventListener(&Impl::listen, impl_.get()); }

bool MessageSource::take(WindowMessage& message, int waitMs) {
    WindowEvent event;
    impl_->haveRaw = false;
    bool got = waitMs == 0 ? impl_->window.pollEvent(event) : impl_->window.waitEvent(event, waitMs);
    if (!got || !impl_->haveRaw) return false;
    message = translateSdlEvent(impl_->raw, impl_->windowId);
    return true;
}
