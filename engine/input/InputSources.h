#pragma once
// The input sources together: opening the transmitter interfaces, reading
// every source's channels through its calibration once per frame, and what a
// binding means (down, pressed since the previous frame, analogue value).
//
// Sources: 0 keyboard, 1-4 the serial interfaces (serialControllers), 5 the
// parallel-port interface (theTransmitterPort), 6-13 the game controllers
// 0-7 of theInputManager. A source without a device or without a reading
// gives every channel 0, its calibrated centre.
//
// InputFrame.h has the same operations on the settings record.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/ChannelCalibration.h"

// Devices of the transmitter interfaces; an empty serial device is
// /dev/ttyS<n-1> for COM n.
struct ControllerDevicePaths {
    std::string serial[4];
    std::string parallel = "/dev/parport0";
};

// Opens COM1 (result ignored) and the parallel-port interface where they are
// not made yet; returns the transmitter port's open result (0 when it was
// already there).
int32_t openControllerDevices(const ControllerDevicePaths& paths);
// Deletes the four serial controllers and the transmitter port.
void closeControllerDevices();

// The raw reading of one channel of a source; false when there is none.
bool readSourceChannel(InputSource source, int channel, int32_t& raw);
// Every channel of the source through `calibration`: apply with the raw
// reading, or 0 for all eight outputs when the source has no reading.
void applySourceReadings(InputSource source, ChannelCalibration& calibration);

// Polls the keyboard and mouse (frameMs drives the key repeat), every game
// controller, every serial interface and the parallel-port interface.
void pollInputDevices(uint32_t frameMs);

using CalibrationSet = std::array<ChannelCalibration, kInputSourceCount>;

// For sources 1-13: the saved record := the live one (so it holds the
// previous frame's outputs), the readings applied, and the jitter filter
// when the source's smoothing is on, and always for the parallel port.
void updateSourceCalibrations(CalibrationSet& calibrations, CalibrationSet& saved);

// The race screens' per-frame input update: both of the above.
void updateInputFrame(uint32_t frameMs, CalibrationSet& calibrations, CalibrationSet& saved);

// Bindings. Every field of the code is range-checked: a binding that names
// no existing key, button, hat, channel or source is never down or pressed.
bool isBindingDown(const InputBinding& binding, const CalibrationSet& calibrations);
bool wasBindingPressed(const InputBinding& binding, const CalibrationSet& calibrations,
                       const CalibrationSet& saved);
// The calibrated output of the bound channel for a channel half; else 0.
float bindingValue(const InputBinding& binding, const CalibrationSet& calibrations);
