#include "engine/ui/ScreenInput.h"

#include "engine/input/InputManager.h"

namespace {

class InputManagerElementInput final : public ElementInput {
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

}  // namespace

ElementInput* screenInput() {
    static InputManagerElementInput input;
    return &input;
}
