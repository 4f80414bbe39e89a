#pragma once
// A headless input back end for tests: keys, mouse buttons, focus and game
// controllers are set by the test and read through the same interfaces as the
// SDL back end.
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"
#include "platform/input/PressLatch.h"

class ScriptedInputBackend final : public InputBackend {
public:
    struct Controller {
        std::string name;
        int axisCount = 2;
        int hatCount = 0;
        int buttonCount = 4;
        Result openResult = RC_OK;  // what creating its device returns
        bool attached = true;
        ControllerState state;
    };

    // The device objects read the script through this shared record, so a
    // test keeps driving them after the input manager has taken the back end.
    struct Script {
        FocusTracker focus;
        uint8_t keys[kKeyCount] = {};
        uint8_t mouse[kMouseButtonCount] = {};
        // Counted by scriptKey and scriptMouseButton, so a press and release
        // scripted between two reads is latched as the SDL back end does.
        PressCounts<kKeyCount> keyPresses;
        PressCounts<kMouseButtonCount> mousePresses;
        std::vector<Controller> controllers;
        Result startResult = RC_OK;
    };

    ScriptedInputBackend() : script_(std::make_shared<Script>()) {}
    std::shared_ptr<Script> script() const { return script_; }

    Result start() override { return script_->startResult; }
    void stop() override {}
    Result createKeyboard(std::unique_ptr<KeyboardDevice>& out) override;
    Result createMouse(bool foreground, bool exclusive, std::unique_ptr<MouseDevice>& out) override;
    int attachedControllerCount() override;
    Result createController(int index, std::unique_ptr<ControllerDevice>& out) override;

private:
    std::shared_ptr<Script> script_;
};

// Helpers for tests; a press (down) is latched until the device's next read.
void scriptKey(ScriptedInputBackend::Script& script, int scanCode, bool down);
void scriptMouseButton(ScriptedInputBackend::Script& script, int button, bool down);
