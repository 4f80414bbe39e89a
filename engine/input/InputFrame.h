#pragma once
// The input-source operations on the settings record: its transmitter device
// paths, its live and saved calibrations. What the race and controller
// screens call.
#include <cstdint>

#include "engine/input/InputSources.h"

// COM1 on theGameSettings.serialDevices[0] (empty: /dev/ttyS0) and the
// parallel port on theGameSettings.parallelDevice.
int32_t openControllerDevices();

// Polls every device and updates theGameSettings.calibrations, with the
// previous frame in theGameSettings.savedCalibrations.
void updateInputFrame(uint32_t frameMs);

bool isBindingDown(const InputBinding& binding);
bool wasBindingPressed(const InputBinding& binding);
float bindingValue(const InputBinding& binding);
