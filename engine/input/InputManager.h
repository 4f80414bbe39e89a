#pragma once
// The keyboard, the mouse and up to eight game controllers. Screens poll it
// once per frame and then ask for states and for edges (pressed since the
// previous poll). Held keys also give a repeat pulse, first after
// keyRepeatDelay ms and then every keyRepeatInterval ms of frame time, that
// menus use to step through values. The mouse position comes from the window
// layer in back-buffer pixels.
//
// Controller items: 0-7 the axes X, Y, Z, Rx, Ry, Rz, slider 0, slider 1 in
// -1000..1000; 8-11 the four hats (hundredths of a degree, centred when the
// low 16 bits are all ones); buttons 0-31. Every query checks its indices: a
// bad one reads as up, centred or 0.
#include <cstdint>
#include <memory>

#include "platform/input/InputBackend.h"
#include "platform/system/ResultCodes.h"

inline constexpr int kMaxControllers = 8;
inline constexpr int kControllerItemCount = 12;

class InputManager {
public:
    // Without a back end the SDL one is used.
    explicit InputManager(std::unique_ptr<InputBackend> backend = nullptr);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Creation, in this order; each returns 0 or the input error.
    Result createInputSystem();
    Result createKeyboard();
    Result createMouse(bool foreground, bool exclusive);
    // Opens up to eight attached controllers; one that fails to open is
    // skipped. INPERR_NOTFOUND when none is attached.
    Result enumerateControllers();
    void releaseControllers();
    void release();

    Result pollKeyboard(uint32_t frameMs);
    Result pollMouse(uint32_t frameMs);
    Result pollController(int controller);

    bool isKeyDown(int scanCode) const;
    bool wasKeyPressed(int scanCode) const;
    bool wasKeyPressedOrRepeated(int scanCode) const;
    bool wasAnyKeyPressed() const;

    int32_t mouseX() const { return mouseX_; }
    int32_t mouseY() const { return mouseY_; }
    void setMousePosition(int32_t x, int32_t y) {
        mouseX_ = x;
        mouseY_ = y;
    }
    bool isMouseButtonDown(int button) const;
    bool wasMouseButtonPressed(int button) const;
    bool wasMouseButtonReleased(int button) const;

    int controllerCount() const { return controllerCount_; }
    int controllerAxisCount(int controller) const;
    bool hasAxis(int controller, int axis) const;
    int32_t controllerValue(int controller, int item) const;
    bool isControllerButtonDown(int controller, int button) const;
    bool wasControllerButtonPressed(int controller, int button) const;
    bool wasAnyButtonPressed(int controller) const;
    bool wasAnyControllerButtonPressed() const;
    static bool isPovCentred(uint32_t hatValue) { return (hatValue & 0xFFFFu) == 0xFFFFu; }
    bool isPovDeflected(int controller, int hat) const;
    bool wasPovPressed(int controller, int hat) const;
    // RC_INVALIDARG when there is no such controller.
    Result getControllerInfo(int controller, ControllerInfo& info) const;

    int32_t keyRepeatDelay = 600;
    int32_t keyRepeatInterval = 60;

private:
    struct Controller {
        std::unique_ptr<ControllerDevice> device;
        ControllerState current;
        ControllerState previous;
        ControllerCaps caps;
        bool axisPresent[kControllerAxisSlots] = {};
    };

    bool validController(int controller) const { return controller >= 0 && controller < controllerCount_; }

    std::unique_ptr<InputBackend> backend_;
    bool started_ = false;
    std::unique_ptr<KeyboardDevice> keyboard_;
    std::unique_ptr<MouseDevice> mouse_;
    Controller controllers_[kMaxControllers];
    int controllerCount_ = 0;

    uint8_t keys_[kKeyCount] = {};
    uint8_t previousKeys_[kKeyCount] = {};
    uint8_t rawKeys_[kKeyCount] = {};
    int32_t heldMs_[kKeyCount] = {};
    uint8_t repeatPulse_[kKeyCount] = {};
    uint8_t repeating_[kKeyCount] = {};

    int32_t mouseX_ = 0;
    int32_t mouseY_ = 0;
    uint8_t buttons_[kMouseButtonCount] = {};
    uint8_t previousButtons_[kMouseButtonCount] = {};
};

// Lives from start-up to exit; made and deleted by the application shell.
extern InputManager* theInputManager;
