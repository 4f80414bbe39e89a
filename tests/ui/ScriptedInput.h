#pragma once
// An input state set by the test: the mouse, button edges and keys of one frame.
#include <set>

#include "engine/ui/ElementInput.h"

class ScriptedInput : public ElementInput {
public:
    int32_t x = 0, y = 0;
    bool pressed = false, released = false;  // mouse button 0 this frame
    std::set<int> down;                       // keys held
    std::set<int> typed;                      // keys pressed or repeating this frame

    int32_t mouseX() const override { return x; }
    int32_t mouseY() const override { return y; }
    bool wasMouseButtonPressed(int button) const override { return button == 0 && pressed; }
    bool wasMouseButtonReleased(int button) const override { return button == 0 && released; }
    bool isKeyDown(int scanCode) const override { return down.count(scanCode) > 0; }
    bool wasKeyPressedOrRepeated(int scanCode) const override { return typed.count(scanCode) > 0; }

    void moveTo(int32_t mx, int32_t my) { x = mx, y = my; }
    // The next frame: edges and typed keys are gone, held keys stay.
    void nextFrame() {
        pressed = released = false;
        typed.clear();
    }
    void type(int scanCode, bool shift = false) {
        nextFrame();
        typed.insert(scanCode);
        if (shift) down.insert(42); else down.erase(42);
    }
};
