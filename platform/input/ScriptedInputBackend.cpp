#include "platform/input/ScriptedInputBackend.h"

#include <cstring>

namespace {

using Script = ScriptedInputBackend::Script;

class ScriptedKeyboard final : public KeyboardDevice {
public:
    explicit ScriptedKeyboard(std::shared_ptr<Script> script)
        : script_(std::move(script)), acquisition_(script_->focus) {}
    // Taps from before the device was acquired are not its to see.
    Result acquire() override {
        Result r = acquisition_.acquire();
        if (succeeded(r)) latch_.catchUp(script_->keyPresses);
        return r;
    }
    void unacquire() override { acquisition_.unacquire(); }
    Result readState(uint8_t raw[kKeyCount]) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        std::memcpy(raw, script_->keys, kKeyCount);
        latch_.apply(script_->keyPresses, raw);
        return RC_OK;
    }

private:
    std::shared_ptr<Script> script_;
    Acquisition acquisition_;
    PressLatch<kKeyCount> latch_;
};

class ScriptedMouse final : public MouseDevice {
public:
    explicit ScriptedMouse(std::shared_ptr<Script> script)
        : script_(std::move(script)), acquisition_(script_->focus) {}
    Result acquire() override {
        Result r = acquisition_.acquire();
        if (succeeded(r)) latch_.catchUp(script_->mousePresses);
        return r;
    }
    void unacquire() override { acquisition_.unacquire(); }
    Result readState(uint8_t buttons[kMouseButtonCount]) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        std::memcpy(buttons, script_->mouse, kMouseButtonCount);
        latch_.apply(script_->mousePresses, buttons);
        return RC_OK;
    }

private:
    std::shared_ptr<Script> script_;
    Acquisition acquisition_;
    PressLatch<kMouseButtonCount> latch_;
};

class ScriptedController final : public ControllerDevice {
public:
    ScriptedController(std::shared_ptr<Script> script, size_t index)
        : script_(std::move(script)), index_(index), acquisition_(script_->focus) {}
    Result acquire() override { return acquisition_.acquire(); }
    void unacquire() override { acquisition_.unacquire(); }
    Result poll() override { return controller().attached ? RC_OK : INPERR_UNPLUGGED; }
    Result readState(ControllerState& state) override {
        Result r = acquisition_.check();
        if (failed(r)) return r;
        if (!controller().attached) return INPERR_UNPLUGGED;
        state = controller().state;
        return RC_OK;
    }
    ControllerCaps caps() const override {
        const auto& c = controller();
        return ControllerCaps{c.axisCount, c.buttonCount, c.hatCount};
    }
    bool axisPresent(int axis) const override {
        return axis >= 0 && axis < kControllerAxisSlots && axis < controller().axisCount;
    }
    ControllerInfo info() const override {
        ControllerInfo info;
        std::strncpy(info.instanceName, controller().name.c_str(), sizeof info.instanceName - 1);
        std::strncpy(info.productName, controller().name.c_str(), sizeof info.productName - 1);
        return info;
    }

private:
    const ScriptedInputBackend::Controller& controller() const { return script_->controllers[index_]; }
    std::shared_ptr<Script> script_;
    size_t index_;
    Acquisition acquisition_;
};

}  // namespace

Result ScriptedInputBackend::createKeyboard(std::unique_ptr<KeyboardDevice>& out) {
    out = std::make_unique<ScriptedKeyboard>(script_);
    return RC_OK;
}

Result ScriptedInputBackend::createMouse(bool, bool, std::unique_ptr<MouseDevice>& out) {
    out = std::make_unique<ScriptedMouse>(script_);
    return RC_OK;
}

int ScriptedInputBackend::attachedControllerCount() {
    int count = 0;
    for (const auto& c : script_->controllers) count += c.attached ? 1 : 0;
    return count;
}

Result ScriptedInputBackend::createController(int index, std::unique_ptr<ControllerDevice>& out) {
    // Attached controllers are numbered in order, skipping unplugged ones.
    int seen = 0;
    for (size_t i = 0; i < script_->controllers.size(); ++i) {
        if (!script_->controllers[i].attached) continue;
        if (seen++ != index) continue;
        if (failed(script_->controllers[i].openResult)) return script_->controllers[i].openResult;
        out = std::make_unique<ScriptedController>(script_, i);
        return RC_OK;
    }
    return INPERR_NOTFOUND;
}

void scriptKey(ScriptedInputBackend::Script& script, int scanCode, bool down) {
    if (scanCode < 0 || scanCode >= kKeyCount) return;
    script.keys[scanCode] = down ? 0x80 : 0;
    if (down) script.keyPresses.press(scanCode);
}

void scriptMouseButton(ScriptedInputBackend::Script& script, int button, bool down) {
    if (button < 0 || button >= kMouseButtonCount) return;
    script.mouse[button] = down ? 0x80 : 0;
    if (down) script.mousePresses.press(button);
}
