#pragma once
// What screen elements read of the input each frame: the mouse in back-buffer
// pixels, the edges of its buttons, and keys by PC scan code. The input
// manager answers these; tests answer them from a script.
#include <cstdint>

class ElementInput {
public:
    virtual ~ElementInput() = default;
    virtual int32_t mouseX() const = 0;
    virtual int32_t mouseY() const = 0;
    virtual bool wasMouseButtonPressed(int button) const = 0;   // down now, up at the previous poll
    virtual bool wasMouseButtonReleased(int button) const = 0;  // up now, down at the previous poll
    virtual bool isKeyDown(int scanCode) const = 0;
    virtual bool wasKeyPressedOrRepeated(int scanCode) const = 0;
};
