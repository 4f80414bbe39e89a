#pragma once
// The screen loop's view of the program: messages from the game window, the
// window procedure, and the global graphics device.
#include "engine/ui/ScreenHost.h"
#include "platform/shell/MessageSource.h"

class Window;

class ShellHost final : public ScreenHost {
public:
    explicit ShellHost(Window& window) : messages_(window) {}

    bool takeMessage(WindowMessage& message, int waitMs) override;
    void dispatchMessage(const WindowMessage& message) override;
    Result present() override;
    Result testCooperativeLevel() override;
    Result recreateDevice() override;
    void deviceFailed(Result error) override;
    uint32_t now() override;

private:
    MessageSource messages_;
};
