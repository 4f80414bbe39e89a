#include "platform/input/SdlInputBackend.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/input/PressLatch.h"
#include "platform/input/ScanCodes.h"
#include "platform/window/WindowSdl.h"

namespace {

// One window, one focus and one mouse for the whole program.
FocusTracker sdlFocus;
uint8_t fedMouseButtons[kMouseButtonCount] = {};
PressCounts<kMouseButtonCount> mousePresses;
PressCounts<kKeyCount> keyPresses;

class SdlKeyboard final : public KeyboardDevice {
public:
    SdlKeyboard() : acquisition_(sdlFocus) {}
    // Taps from before the device was acquired are not its to see.
    Result acquire() override {
        Result r = acquisition_.acquire();
        if (succeeded(r)) latch_.catchUp(keyPresses);
        return r;
    }
    void unacquire() override { acquisition_.unacquire(); }
    Result readState(uint8_t raw[kKeyCount]) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        std::memset(raw, 0, kKeyCount);
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        if (!keys) return RC_OK;
        for (int sdl = 0; sdl < count; ++sdl) {
            if (!keys[sdl]) continue;
            int code = pcScanCodeFromSdl(sdl);
            if (code > 0) raw[code] = 0x80;
        }
        latch_.apply(keyPresses, raw);
        return RC_OK;
    }

private:
    Acquisition acquisition_;
    PressLatch<kKeyCount> latch_;
};

class SdlMouse final : public MouseDevice {
public:
    SdlMouse() : acquisition_(sdlFocus) {}
    Result acquire() override {
        Result r = acquisition_.acquire();
        if (succeeded(r)) latch_.catchUp(mousePresses);
        return r;
    }
    void unacquire() override { acquisition_.unacquire(); }
    Result readState(uint8_t buttons[kMouseButtonCount]) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        std::memcpy(buttons, fedMouseButtons, kMouseButtonCount);
        latch_.apply(mousePresses, buttons);
        return RC_OK;
    }

private:
    Acquisition acquisition_;
    PressLatch<kMouseButtonCount> latch_;
};

// SDL's axis range -32768..32767 onto -1000..1000, both ends exact, 0 at 0.
int32_t scaleAxis(Sint16 raw) {
    int64_t shifted = static_cast<int64_t>(raw) + 32768;
    return static_cast<int32_t>((shifted * 2000 + 32767) / 65535 - 1000);
}

uint32_t povFromHat(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kHatCentred;
    }
}

class SdlController final : public ControllerDevice {
public:
    explicit SdlController(SDL_Joystick* joystick) : joystick_(joystick), acquisition_(sdlFocus) {
        caps_.axisCount = SDL_JoystickNumAxes(joystick);
        caps_.buttonCount = SDL_JoystickNumButtons(joystick);
        caps_.hatCount = SDL_JoystickNumHats(joystick);
        if (caps_.axisCount < 0) caps_.axisCount = 0;
        if (caps_.buttonCount < 0) caps_.buttonCount = 0;
        if (caps_.hatCount < 0) caps_.hatCount = 0;
        const char* name = SDL_JoystickName(joystick);
        if (name) {
            std::strncpy(info_.instanceName, name, sizeof info_.instanceName - 1);
            std::strncpy(info_.productName, name, sizeof info_.productName - 1);
        }
        SDL_JoystickGUID guid = SDL_JoystickGetGUID(joystick);
        static_assert(sizeof guid.data == sizeof info_.guid);
        std::memcpy(info_.guid, guid.data, sizeof info_.guid);
    }
    ~SdlController() override { SDL_JoystickClose(joystick_); }

    Result acquire() override { return acquisition_.acquire(); }
    void unacquire() override { acquisition_.unacquire(); }
    Result poll() override {
        SDL_JoystickUpdate();
        return SDL_JoystickGetAttached(joystick_) ? RC_OK : INPERR_UNPLUGGED;
    }
    Result readState(ControllerState& state) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        if (!SDL_JoystickGetAttached(joystick_)) return INPERR_UNPLUGGED;
        state = ControllerState{};
        // SDL names no axis kinds: axis i fills slot i (X, Y, Z, Rx, ...).
        int axes = caps_.axisCount < kControllerAxisSlots ? caps_.axisCount : kControllerAxisSlots;
        for (int i = 0; i < axes; ++i) state.axes[i] = scaleAxis(SDL_JoystickGetAxis(joystick_, i));
        int hats = caps_.hatCount < kControllerHatSlots ? caps_.hatCount : kControllerHatSlots;
        for (int i = 0; i < hats; ++i) state.hats[i] = povFromHat(SDL_JoystickGetHat(joystick_, i));
        int buttons = caps_.buttonCount < kControllerButtonSlots ? caps_.buttonCount : kControllerButtonSlots;
        for (int i = 0; i < buttons; ++i) state.buttons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
        return RC_OK;
    }
    ControllerCaps caps() const override { return caps_; }
    bool axisPresent(int axis) const override {
        if (axis < 0 || axis >= kControllerAxisSlots) return false;
        // Either slider makes both present, as the axis enumeration always did.
        if (axis >= 6) return caps_.axisCount > 6;
        return axis < caps_.axisCount;
    }
    ControllerInfo info() const override { return info_; }

private:
    SDL_Joystick* joystick_;
    Acquisition acquisition_;
    ControllerCaps caps_;
    ControllerInfo info_;
};

void takeWindowEvent(const SDL_Event& event, void*) { sdlInputHandleEvent(event); }

class SdlInputBackend final : public InputBackend {
public:
    ~SdlInputBackend() override { stop(); }
    Result start() override {
        if (started_) return RC_OK;
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0) return INPERR_NOTINITIALIZED;
        started_ = true;
        addSdlEventListener(takeWindowEvent, this);
        return RC_OK;
    }
    void stop() override {
        if (!started_) return;
        removeSdlEventListener(takeWindowEvent, this);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
        started_ = false;
    }
    Result createKeyboard(std::unique_ptr<KeyboardDevice>& out) override {
        if (!started_) return INPERR_NOTINITIALIZED;
        out = std::make_unique<SdlKeyboard>();
        return RC_OK;
    }
    Result createMouse(bool, bool, std::unique_ptr<MouseDevice>& out) override {
        if (!started_) return INPERR_NOTINITIALIZED;
        out = std::make_unique<SdlMouse>();
        return RC_OK;
    }
    int attachedControllerCount() override {
        if (!started_) return 0;
        SDL_JoystickUpdate();
        int count = SDL_NumJoysticks();
        return count < 0 ? 0 : count;
    }
    Result createController(int index, std::unique_ptr<ControllerDevice>& out) override {
        if (!started_) return INPERR_NOTINITIALIZED;
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (!joystick) return INPERR_NOTFOUND;
        out = std::make_unique<SdlController>(joystick);
        return RC_OK;
    }

private:
    bool started_ = false;
};

}  // namespace

std::unique_ptr<InputBackend> createSdlInputBackend() { return std::make_unique<SdlInputBackend>(); }

void setInputFocus(bool focused) {
    sdlFocus.setFocused(focused);
    // Buttons released while the window was away must not stay down.
    if (!focused) std::memset(fedMouseButtons, 0, sizeof fedMouseButtons);
}

void feedMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) return;
    fedMouseButtons[button] = down ? 0x80 : 0;
    if (down) mousePresses.press(button);
}

void sdlInputHandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            feedMouseButton(mouseButtonFromSdl(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_KEYDOWN:
            // SDL's keyboard state holds the rest; only the press is latched.
            if (!event.key.repeat) {
                int code = pcScanCodeFromSdl(event.key.keysym.scancode);
                if (code > 0) keyPresses.press(code);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setInputFocus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setInputFocus(false);
            break;
        default:
            break;
    }
}
