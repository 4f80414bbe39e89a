#pragma once
// What the screen loop needs of the window and the graphics device. The
// application shell supplies the real one (SDL messages, the game window's
// procedure, the device); tests supply a scripted one, so the loop runs
// without a window or a device.
#include <cstdint>

#include "platform/shell/WindowMessage.h"
#include "platform/system/ResultCodes.h"

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    // The next message: waitMs 0 does not wait, a positive value waits at most
    // that long, a negative one without limit. False when none came.
    virtual bool takeMessage(WindowMessage& message, int waitMs) = 0;
    // Hands the message to the window procedure.
    virtual void dispatchMessage(const WindowMessage& message) = 0;
    // Shows the finished frame; the device's result (device lost, ...).
    virtual Result present() = 0;
    // The device's cooperative level after a lost present.
    virtual Result testCooperativeLevel() = 0;
    // Replaces the graphics device and render context and loads the bitmap
    // fonts again; 0 or the error of the creation step that failed.
    virtual Result recreateDevice() = 0;
    // A device re-creation failed: report it; the loops then unwind.
    virtual void deviceFailed(Result error) = 0;
    // The clock of the screens (timeMs in the program).
    virtual uint32_t now() = 0;
};

// Set by the shell before the first screen runs.
extern ScreenHost* theScreenHost;

// The program's exit status: 0, or 1 once a failure has ended it.
extern int shellExitStatus;
