#include "platform/shell/WindowMessage.h"

const char* windowMessageName(WindowMessageKind kind) {
    switch (kind) {
    case WindowMessageKind::None: return "None";
    case WindowMessageKind::Destroy: return "Destroy";
    case WindowMessageKind::Close: return "Close";
    case WindowMessageKind::Quit: return "Quit";
    case WindowMessageKind::Size: return "Size";
    case WindowMessageKind::SetFocus: return "SetFocus";
    case WindowMessageKind::KillFocus: return "KillFocus";
    case WindowMessageKind::EnterSizeMove: return "EnterSizeMove";
    case WindowMessageKind::ExitSizeMove: return "ExitSizeMove";
    case WindowMessageKind::Paint: return "Paint";
    case WindowMessageKind::SetCursor: return "SetCursor";
    case WindowMessageKind::MouseMove: return "MouseMove";
    case WindowMessageKind::SysCommand: return "SysCommand";
    case WindowMessageKind::Timer: return "Timer";
    case WindowMessageKind::Other: return "Other";
    }
    return "Unknown";
}
