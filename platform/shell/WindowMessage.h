#pragma once
// The window messages of the game, in the system's own kinds. The window
// layer translates the windowing system's events into these; the shell's
// window procedure handles them and the screen loop delivers them one at a
// time between frames.
#include <cstdint>

enum class WindowMessageKind : uint8_t {
    None,
    Destroy,        // the window is going away
    Close,          // the close button or the window manager's close
    Quit,           // the program was asked to end (signal, session end)
    Size,           // a, b: new client size; `sizeKind` says how
    SetFocus,       // keyboard focus gained
    KillFocus,      // keyboard focus lost
    EnterSizeMove,  // the user started dragging the frame
    ExitSizeMove,   // ... and let go
    Paint,          // part of the window must be drawn again
    SetCursor,      // the pointer entered the client area
    MouseMove,      // a, b: pointer position in client pixels
    SysCommand,     // `command`: a window command from the frame or the keyboard
    Timer,          // a wait ran out (made by the screen loop, not the window)
    Other,          // input and everything else; the input layer has seen it
};

enum class SizeKind : uint8_t { Restored, Minimised, Maximised, HiddenByMaximised };

enum class SysCommandKind : uint8_t { None, Size, Move, Minimise, Maximise, Restore, Close, KeyMenu, MonitorPower };

struct WindowMessage {
    WindowMessageKind kind = WindowMessageKind::None;
    int32_t a = 0, b = 0;
    SizeKind sizeKind = SizeKind::Restored;
    SysCommandKind command = SysCommandKind::None;
};

const char* windowMessageName(WindowMessageKind kind);
