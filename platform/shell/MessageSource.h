#pragma once
// Window messages from the game window's SDL event queue. Every SDL event the
// source takes is first handed to the window's raw listeners (the input layer
// reads keys and the mouse there), then translated into one WindowMessage.
#include <memory>

#include "platform/shell/WindowMessage.h"

class Window;

class MessageSource {
public:
    explicit MessageSource(Window& window);
    ~MessageSource();
    MessageSource(const MessageSource&) = delete;
    MessageSource& operator=(const MessageSource&) = delete;

    // The next message: waitMs 0 does not wait, a positive value waits at most
    // that long, a negative one without limit. False when none came.
    bool take(WindowMessage& message, int waitMs);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
