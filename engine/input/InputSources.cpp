#include "engine/input/InputSources.h"

#include "engine/input/InputManager.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"

namespace {

struct BindingCode {
    InputSource source;
    int item;
    bool positive;
};

BindingCode splitCode(int32_t code) {
    uint32_t bits = static_cast<uint32_t>(code);
    return BindingCode{static_cast<InputSource>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                       ((bits >> 16) & 1u) != 0};
}

bool isSerialSource(InputSource s) { return s >= kSourceFirstSerial && s < kSourceParallel; }

// The input manager's controller number of a source, or -1.
int controllerOf(InputSource s) {
    if (!theInputManager || s < kSourceFirstController || s >= kInputSourceCount) return -1;
    int controller = s - kSourceFirstController;
    return controller < theInputManager->controllerCount() ? controller : -1;
}

SerialController* serialOf(InputSource s) { return isSerialSource(s) ? serialControllers[s - 1] : nullptr; }

bool validSource(InputSource s) { return s >= 0 && s < kInputSourceCount; }
bool validChannel(int c) { return c >= 0 && c < kChannelCount; }

bool buttonDown(const BindingCode& c, bool edge) {
    if (SerialController* serial = serialOf(c.source)) {
        return edge ? serial->wasButtonPressed(c.item) : serial->isButtonDown(c.item);
    }
    int controller = controllerOf(c.source);
    if (controller < 0) return false;
    return edge ? theInputManager->wasControllerButtonPressed(controller, c.item)
                : theInputManager->isControllerButtonDown(controller, c.item);
}

bool hatDown(const BindingCode& c, bool edge) {
    int controller = controllerOf(c.source);
    if (controller < 0) return false;
    return edge ? theInputManager->wasPovPressed(controller, c.item)
                : theInputManager->isPovDeflected(controller, c.item);
}

}  // namespace

int32_t openControllerDevices(const ControllerDevicePaths& paths) {
    if (!serialControllers[0]) {
        serialControllers[0] = new SerialController();
        serialControllers[0]->open(1, paths.serial[0]);
    }
    if (theTransmitterPort) return 0;
    theTransmitterPort = new TransmitterPort(paths.parallel);
    return theTransmitterPort->open(1);
}

void closeControllerDevices() {
    for (SerialController*& serial : serialControllers) {
        delete serial;
        serial = nullptr;
    }
    delete theTransmitterPort;
    theTransmitterPort = nullptr;
}

bool readSourceChannel(InputSource source, int channel, int32_t& raw) {
    raw = 0;
    if (!validChannel(channel)) return false;
    if (SerialController* serial = serialOf(source)) {
        if (!serial->hasReading()) return false;
        raw = serial->channel(channel);
        return true;
    }
    if (source == kSourceParallel) {
        if (!theTransmitterPort || !theTransmitterPort->hasReading()) return false;
        raw = theTransmitterPort->channel(channel);
        return true;
    }
    int controller = controllerOf(source);
    if (controller < 0) return false;
    raw = theInputManager->controllerValue(controller, channel);
    return true;
}

void applySourceReadings(InputSource source, ChannelCalibration& calibration) {
    int32_t raw[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) {
        if (!readSourceChannel(source, c, raw[c])) {
            for (int i = 0; i < kChannelCount; ++i) calibration.setChannelValue(i, 0.0f);
            return;
        }
    }
    for (int c = 0; c < kChannelCount; ++c) calibration.apply(c, raw[c]);
}

void pollInputDevices(uint32_t frameMs) {
    if (theInputManager) {
        theInputManager->pollKeyboard(frameMs);
        theInputManager->pollMouse(frameMs);
        for (int i = 0; i < theInputManager->controllerCount(); ++i) theInputManager->pollController(i);
    }
    for (SerialController* serial : serialControllers) {
        if (serial) serial->read();
    }
    if (theTransmitterPort) theTransmitterPort->read();
}

void updateSourceCalibrations(CalibrationSet& calibrations, CalibrationSet& saved) {
    for (InputSource s = 1; s < kInputSourceCount; ++s) {
        saved[s] = calibrations[s];
        applySourceReadings(s, calibrations[s]);
        if (calibrations[s].smoothing || s == kSourceParallel) filterChannelJitter(saved[s], calibrations[s]);
    }
}

void updateInputFrame(uint32_t frameMs, CalibrationSet& calibrations, CalibrationSet& saved) {
    pollInputDevices(frameMs);
    updateSourceCalibrations(calibrations, saved);
}

bool isBindingDown(const InputBinding& binding, const CalibrationSet& calibrations) {
    switch (binding.kind) {
        case InputBinding::Key:
            return theInputManager && theInputManager->isKeyDown(binding.code);
        case InputBinding::Button:
            return buttonDown(splitCode(binding.code), false);
        case InputBinding::ChannelHalf: {
            BindingCode c = splitCode(binding.code);
            if (!validSource(c.source) || !validChannel(c.item)) return false;
            float v = calibrations[c.source].channelValue(c.item);
            return c.positive ? v > 500.0f : v < -500.0f;
        }
        case InputBinding::Hat:
            return hatDown(splitCode(binding.code), false);
        default:
            return false;
    }
}

bool wasBindingPressed(const InputBinding& binding, const CalibrationSet& calibrations,
                       const CalibrationSet& saved) {
    switch (binding.kind) {
        case InputBinding::Key:
            return theInputManager && theInputManager->wasKeyPressed(binding.code);
        case InputBinding::Button:
            return buttonDown(splitCode(binding.code), true);
        case InputBinding::ChannelHalf: {
            BindingCode c = splitCode(binding.code);
            if (!validSource(c.source) || !validChannel(c.item)) return false;
            float now = calibrations[c.source].channelValue(c.item);
            float before = saved[c.source].channelValue(c.item);
            return c.positive ? (now >= 500.0f && before < 500.0f) : (now <= -500.0f && before > -500.0f);
        }
        case InputBinding::Hat:
            return hatDown(splitCode(binding.code), true);
        default:
            return false;
    }
}

float bindingValue(const InputBinding& binding, const CalibrationSet& calibrations) {
    if (binding.kind != InputBinding::ChannelHalf) return 0.0f;
    BindingCode c = splitCode(binding.code);
    if (!validSource(c.source) || !validChannel(c.item)) return 0.0f;
    return calibrations[c.source].channelValue(c.item);
}
