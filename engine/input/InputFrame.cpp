#include "engine/input/InputFrame.h"

#include "engine/system/GameSettings.h"

int32_t openControllerDevices() {
    ControllerDevicePaths paths;
    for (int i = 0; i < kSerialPortCount; ++i) {
        paths.serial[i] = serialDevicePath(theGameSettings, kSourceFirstSerial + i);
    }
    paths.parallel = theGameSettings.parallelDevice;
    return openControllerDevices(paths);
}

void updateInputFrame(uint32_t frameMs) {
    updateInputFrame(frameMs, theGameSettings.calibrations, theGameSettings.savedCalibrations);
}

bool isBindingDown(const InputBinding& binding) { return isBindingDown(binding, theGameSettings.calibrations); }

bool wasBindingPressed(const InputBinding& binding) {
    return wasBindingPressed(binding, theGameSettings.calibrations, theGameSettings.savedCalibrations);
}

float bindingValue(const InputBinding& binding) { return bindingValue(binding, theGameSettings.calibrations); }
