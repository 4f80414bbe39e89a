#pragma once
// The input devices as the input manager sees them: a keyboard, a mouse and
// game controllers, each read as a whole state and acquired while the window
// has the focus. Back ends: SDL (SdlInputBackend.h) and a scripted one for
// tests (ScriptedInputBackend.h).
#include <cstdint>
#include <memory>

#include "platform/system/ResultCodes.h"

inline constexpr int kKeyCount = 256;
inline constexpr int kMouseButtonCount = 8;
inline constexpr int kControllerAxisSlots = 8;  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
inline constexpr int kControllerHatSlots = 4;
inline constexpr int kControllerButtonSlots = 32;
inline constexpr uint32_t kHatCentred = 0xFFFFFFFFu;

// One controller reading: axes in -1000..1000, hats in hundredths of a degree
// clockwise from forward (kHatCentred when centred), buttons 0x80 when down.
struct ControllerState {
    int32_t axes[kControllerAxisSlots] = {};
    uint32_t hats[kControllerHatSlots] = {kHatCentred, kHatCentred, kHatCentred, kHatCentred};
    uint8_t buttons[kControllerButtonSlots] = {};
};

struct ControllerCaps {
    int32_t axisCount = 0;
    int32_t buttonCount = 0;
    int32_t hatCount = 0;
};

struct ControllerInfo {
    char instanceName[260] = {};
    char productName[260] = {};
    uint8_t guid[16] = {};
};

// Acquisition follows the window focus: losing it unacquires every device
// (the next read reports INPERR_INPUTLOST, later ones INPERR_NOTACQUIRED), and
// acquiring succeeds only while the window has the focus.
class FocusTracker {
public:
    void setFocused(bool focused) {
        if (focused_ && !focused) ++lossCount_;
        focused_ = focused;
    }
    bool focused() const { return focused_; }
    uint32_t lossCount() const { return lossCount_; }

private:
    bool focused_ = true;
    uint32_t lossCount_ = 0;
};

// The acquisition state of one device against a tracker.
class Acquisition {
public:
    explicit Acquisition(const FocusTracker& tracker) : tracker_(tracker) {}
    Result acquire() {
        if (!tracker_.focused()) return RC_ACCESSDENIED;
        acquired_ = true;
        lossSeen_ = tracker_.lossCount();
        return RC_OK;
    }
    void unacquire() { acquired_ = false; }
    // RC_OK when the device may be read now.
    Result check() {
        if (acquired_ && lossSeen_ != tracker_.lossCount()) {
            acquired_ = false;
            lossSeen_ = tracker_.lossCount();
            return INPERR_INPUTLOST;
        }
        return acquired_ ? RC_OK : INPERR_NOTACQUIRED;
    }

private:
    const FocusTracker& tracker_;
    bool acquired_ = false;
    uint32_t lossSeen_ = 0;
};

class KeyboardDevice {
public:
    virtual ~KeyboardDevice() = default;
    virtual Result acquire() = 0;
    virtual void unacquire() = 0;
    // 256 bytes by PC scan code, bit 7 set for a key that is down.
    virtual Result readState(uint8_t raw[kKeyCount]) = 0;
};

class MouseDevice {
public:
    virtual ~MouseDevice() = default;
    virtual Result acquire() = 0;
    virtual void unacquire() = 0;
    // Buttons 0 left, 1 right, 2 middle, 3-7 further; bit 7 set when down.
    virtual Result readState(uint8_t buttons[kMouseButtonCount]) = 0;
};

class ControllerDevice {
public:
    virtual ~ControllerDevice() = default;
    virtual Result acquire() = 0;
    virtual void unacquire() = 0;
    // Brings the device's state up to date; INPERR_UNPLUGGED once it is gone.
    virtual Result poll() = 0;
    virtual Result readState(ControllerState& state) = 0;
    virtual ControllerCaps caps() const = 0;
    virtual bool axisPresent(int axis) const = 0;
    virtual ControllerInfo info() const = 0;
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual Result start() = 0;
    virtual void stop() = 0;
    virtual Result createKeyboard(std::unique_ptr<KeyboardDevice>& out) = 0;
    virtual Result createMouse(bool foreground, bool exclusive, std::unique_ptr<MouseDevice>& out) = 0;
    // The attached game controllers, in the system's order.
    virtual int attachedControllerCount() = 0;
    virtual Result createController(int index, std::unique_ptr<ControllerDevice>& out) = 0;
};
