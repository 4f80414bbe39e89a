#pragma once
// The input manager as the input of screen elements.
#include "engine/input/InputManager.h"
#include "engine/ui/ElementInput.h"

class InputManagerInput final : public ElementInput {
public:
    explicit InputManagerInput(const InputManager& manager) : manager_(manager) {}

    int32_t mouseX() const override { return manager_.mouseX(); }
    int32_t mouseY() const override { return manager_.mouseY(); }
    bool wasMouseButtonPressed(int button) const override { return manager_.wasMouseButtonPressed(button); }
    bool wasMouseButtonReleased(int button) const override { return manager_.wasMouseButtonReleased(button); }
    bool isKeyDown(int scanCode) const override { return manager_.isKeyDown(scanCode); }
    bool wasKeyPressedOrRepeated(int scanCode) const override { return manager_.wasKeyPressedOrRepeated(scanCode); }

private:
    const InputManager& manager_;
};

// The elements' view of the program's one input manager. `theInputManager`
// is read at every call, so elements may be made before the shell makes it,
// or in tools without one: then the mouse is at (0, 0) and nothing is pressed.
class GlobalInputManagerInput final : public ElementInput {
public:
    int32_t mouseX() const override { return theInputManager ? theInputManager->mouseX() : 0; }
    int32_t mouseY() const override { return theInputManager ? theInputManager->mouseY() : 0; }
    bool wasMouseButtonPressed(int button) const override {
        return theInputManager && theInputManager->wasMouseButtonPressed(button);
    }
    bool wasMouseButtonReleased(int button) const override {
        return theInputManager && theInputManager->wasMouseButtonReleased(button);
    }
    bool isKeyDown(int scanCode) const override { return theInputManager && theInputManager->isKeyDown(scanCode); }
    bool wasKeyPressedOrRepeated(int scanCode) const override {
        return theInputManager && theInputManager->wasKeyPressedOrRepeated(scanCode);
    }
};

inline ElementInput* programInput() {
    static GlobalInputManagerInput input;
    return &input;
}
