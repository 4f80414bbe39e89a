#include "platform/shell/SdlMessages.h"

WindowMessage translateSdlEvent(const SDL_Event& event, uint32_t windowId) {
    WindowMessage m;
    m.kind = WindowMessageKind::Other;
    switch (event.type) {
    case SDL_QUIT:
        m.kind = WindowMessageKind::Quit;
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.windowID == windowId) {
            m.kind = WindowMessageKind::MouseMove;
            m.a = event.motion.x;
            m.b = event.motion.y;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != windowId) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m.kind = WindowMessageKind::Close; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m.kind = WindowMessageKind::Size;
            m.a = event.window.data1;
            m.b = event.window.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m.kind = WindowMessageKind::Size;
            m.sizeKind = SizeKind::Minimised;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            m.kind = WindowMessageKind::Size;
            m.sizeKind = SizeKind::HiddenByMaximised;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            m.kind = WindowMessageKind::Size;
            m.sizeKind = SizeKind::Restored;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // SDL reports a maximise after the fact; the window procedure
            // undoes it when maximising is not allowed.
            m.kind = WindowMessageKind::SysCommand;
            m.command = SysCommandKind::Maximise;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m.kind = WindowMessageKind::SetFocus; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m.kind = WindowMessageKind::KillFocus; break;
        case SDL_WINDOWEVENT_EXPOSED: m.kind = WindowMessageKind::Paint; break;
        case SDL_WINDOWEVENT_ENTER: m.kind = WindowMessageKind::SetCursor; break;
        default: break;
        }
        break;
    default:
        break;
    }
    return m;
}
