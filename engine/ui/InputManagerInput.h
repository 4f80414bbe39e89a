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

