#include "engine/input/InputManager.h"

#include <cstring>

#include "platform/input/SdlInputBackend.h"

InputManager* theInputManager = nullptr;

namespace {

bool lostAcquisition(Result r) { return r == INPERR_INPUTLOST || r == INPERR_NOTACQUIRED; }

bool validKey(int scanCode) { return scanCode >= 0 && scanCode < kKeyCount; }
bool validMouseButton(int button) { return button >= 0 && button < kMouseButtonCount; }
bool validButton(int button) { return button >= 0 && button < kControllerButtonSlots; }
bool validHat(int hat) { return hat >= 0 && hat < kControllerHatSlots; }

}  // namespace

InputManager::InputManager(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = createSdlInputBackend();
}

InputManager::~InputManager() { release(); }

Result InputManager::createInputSystem() {
    if (started_) return RC_OK;
    Result r = backend_->start();
    if (succeeded(r)) started_ = true;
    return r;
}

Result InputManager::createKeyboard() {
    if (!started_) return INPERR_NOTINITIALIZED;
    keyboard_.reset();
    Result r = backend_->createKeyboard(keyboard_);
    if (failed(r)) return r;
    // Without the focus the first poll acquires it.
    keyboard_->acquire();
    return RC_OK;
}

Result InputManager::createMouse(bool foreground, bool exclusive) {
    if (!started_) return INPERR_NOTINITIALIZED;
    mouse_.reset();
    Result r = backend_->createMouse(foreground, exclusive, mouse_);
    if (failed(r)) return r;
    mouse_->acquire();
    return RC_OK;
}

Result InputManager::enumerateControllers() {
    if (!started_) return INPERR_NOTINITIALIZED;
    releaseControllers();
    int attached = backend_->attachedControllerCount();
    if (attached <= 0) return INPERR_NOTFOUND;
    Result firstError = RC_OK;
    for (int index = 0; index < attached && controllerCount_ < kMaxControllers; ++index) {
        std::unique_ptr<ControllerDevice> device;
        Result r = backend_->createController(index, device);
        if (failed(r) || !device) {
            if (succeeded(firstError)) firstError = failed(r) ? r : RC_FAIL;
            continue;
        }
        Controller& c = controllers_[controllerCount_++];
        c.device = std::move(device);
        c.current = ControllerState{};
        c.previous = ControllerState{};
        c.caps = c.device->caps();
        for (int axis = 0; axis < kControllerAxisSlots; ++axis) c.axisPresent[axis] = c.device->axisPresent(axis);
        c.device->acquire();
    }
    return controllerCount_ > 0 ? RC_OK : firstError;
}

void InputManager::releaseControllers() {
    for (Controller& c : controllers_) {
        if (c.device) c.device->unacquire();
        c = Controller{};
    }
    controllerCount_ = 0;
}

void InputManager::release() {
    if (keyboard_) keyboard_->unacquire();
    if (mouse_) mouse_->unacquire();
    keyboard_.reset();
    mouse_.reset();
    releaseControllers();
    if (started_ && backend_) backend_->stop();
    started_ = false;
}

Result InputManager::pollKeyboard(uint32_t frameMs) {
    if (!keyboard_) return INPERR_NOTINITIALIZED;
    Result r = keyboard_->readState(rawKeys_);
    if (lostAcquisition(r)) {
        keyboard_->acquire();
        return r;
    }
    if (failed(r)) return r;
    int32_t frame = frameMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(frameMs);
    for (int k = 0; k < kKeyCount; ++k) {
        previousKeys_[k] = keys_[k];
        keys_[k] = (rawKeys_[k] & 0x80) ? 1 : 0;
    }
    for (int k = 0; k < kKeyCount; ++k) {
        repeatPulse_[k] = 0;
        if (!keys_[k]) {
            heldMs_[k] = 0;
            repeating_[k] = 0;
            continue;
        }
        heldMs_[k] = heldMs_[k] > 0x7FFFFFFF - frame ? 0x7FFFFFFF : heldMs_[k] + frame;
        if (!repeating_[k]) {
            if (heldMs_[k] > keyRepeatDelay) {
                repeating_[k] = 1;
                repeatPulse_[k] = 1;
                heldMs_[k] -= keyRepeatDelay;
            }
        } else if (heldMs_[k] > keyRepeatInterval) {
            repeatPulse_[k] = 1;
            heldMs_[k] -= keyRepeatInterval;
        }
    }
    return RC_OK;
}

Result InputManager::pollMouse(uint32_t) {
    if (!mouse_) return INPERR_NOTINITIALIZED;
    uint8_t raw[kMouseButtonCount] = {};
    Result r = mouse_->readState(raw);
    if (lostAcquisition(r)) {
        mouse_->acquire();
        return r;
    }
    if (failed(r)) return r;
    for (int b = 0; b < kMouseButtonCount; ++b) {
        previousButtons_[b] = buttons_[b];
        buttons_[b] = (raw[b] & 0x80) ? 1 : 0;
    }
    return RC_OK;
}

Result InputManager::pollController(int controller) {
    if (!validController(controller)) return RC_INVALIDARG;
    Controller& c = controllers_[controller];
    Result r = c.device->poll();
    if (r == INPERR_UNPLUGGED) {
        // A controller that is gone reads as centred and released.
        c.previous = c.current;
        c.current = ControllerState{};
        return r;
    }
    if (failed(r) && !lostAcquisition(r)) return r;
    c.previous = c.current;
    ControllerState state;
    r = c.device->readState(state);
    if (lostAcquisition(r)) return c.device->acquire();
    if (r == INPERR_UNPLUGGED) {
        c.current = ControllerState{};
        return r;
    }
    if (failed(r)) return r;
    c.current = state;
    return RC_OK;
}

bool InputManager::isKeyDown(int scanCode) const { return validKey(scanCode) && keys_[scanCode]; }

bool InputManager::wasKeyPressed(int scanCode) const {
    return validKey(scanCode) && keys_[scanCode] && !previousKeys_[scanCode];
}

bool InputManager::wasKeyPressedOrRepeated(int scanCode) const {
    return wasKeyPressed(scanCode) || (validKey(scanCode) && repeatPulse_[scanCode]);
}

bool InputManager::wasAnyKeyPressed() const {
    for (int k = 0; k < kKeyCount; ++k) {
        if (keys_[k] && !previousKeys_[k]) return true;
    }
    return false;
}

bool InputManager::isMouseButtonDown(int button) const { return validMouseButton(button) && buttons_[button]; }

bool InputManager::wasMouseButtonPressed(int button) const {
    return validMouseButton(button) && buttons_[button] && !previousButtons_[button];
}

bool InputManager::wasMouseButtonReleased(int button) const {
    return validMouseButton(button) && !buttons_[button] && previousButtons_[button];
}

int InputManager::controllerAxisCount(int controller) const {
    return validController(controller) ? controllers_[controller].caps.axisCount : 0;
}

bool InputManager::hasAxis(int controller, int axis) const {
    return validController(controller) && axis >= 0 && axis < kControllerAxisSlots &&
           controllers_[controller].axisPresent[axis];
}

int32_t InputManager::controllerValue(int controller, int item) const {
    if (!validController(controller) || item < 0 || item >= kControllerItemCount) return 0;
    const ControllerState& s = controllers_[controller].current;
    if (item < kControllerAxisSlots) return s.axes[item];
    return static_cast<int32_t>(s.hats[item - kControllerAxisSlots]);
}

bool InputManager::isControllerButtonDown(int controller, int button) const {
    return validController(controller) && validButton(button) && controllers_[controller].current.buttons[button];
}

bool InputManager::wasControllerButtonPressed(int controller, int button) const {
    if (!validController(controller) || !validButton(button)) return false;
    const Controller& c = controllers_[controller];
    return c.current.buttons[button] && !c.previous.buttons[button];
}

bool InputManager::wasAnyButtonPressed(int controller) const {
    for (int b = 0; b < kControllerButtonSlots; ++b) {
        if (wasControllerButtonPressed(controller, b)) return true;
    }
    return false;
}

bool InputManager::wasAnyControllerButtonPressed() const {
    for (int i = 0; i < controllerCount_; ++i) {
        if (wasAnyButtonPressed(i)) return true;
    }
    return false;
}

bool InputManager::isPovDeflected(int controller, int hat) const {
    return validController(controller) && validHat(hat) && !isPovCentred(controllers_[controller].current.hats[hat]);
}

bool InputManager::wasPovPressed(int controller, int hat) const {
    if (!validController(controller) || !validHat(hat)) return false;
    const Controller& c = controllers_[controller];
    return !isPovCentred(c.current.hats[hat]) && isPovCentred(c.previous.hats[hat]);
}

Result InputManager::getControllerInfo(int controller, ControllerInfo& info) const {
    if (!validController(controller)) return RC_INVALIDARG;
    info = controllers_[controller].device->info();
    return RC_OK;
}
