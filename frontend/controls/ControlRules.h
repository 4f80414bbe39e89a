#pragma once
// The rules of the control screens that need no device: the assignment rows,
// the capture of a new binding, the axis pairing, the title pulse, the source
// cycling of the controller set-up and its three-step calibration run.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/InputSources.h"

class InputManager;

// Rows of the assignment screen; row 12 is the fixed chat row.
inline constexpr int kAssignmentRowCount = 13;
inline constexpr int kChatRow = 12;
// The action a row binds.
int rowAction(int row);
// Top of a row in back-buffer fractions: one row's gap before row 8.
float rowTop(int row);

// The first new input among the keys, the game controllers, the serial
// interfaces and the parallel-port interface, in that order; channels count
// when their calibrated value crossed +500 upward or -500 downward since the
// previous frame (`live` against `previous`). False when there was none.
bool captureBinding(const InputManager* input, const CalibrationSet& live, const CalibrationSet& previous,
                    int32_t& kind, int32_t& code);

// Crossing rules of one channel value.
inline bool crossedUp(float live, float previous) { return live >= 500.0f && previous < 500.0f; }
inline bool crossedDown(float live, float previous) { return live <= -500.0f && previous > -500.0f; }

// A channel half bound to one of the actions 0/1, 2/3, 4/5, 6/7 binds the
// partner action to the other half of the same channel.
template <size_t N>
void pairAxisBinding(std::array<InputBinding, N>& bindings, int action, int32_t kind, int32_t code) {
    if (kind != InputBinding::ChannelHalf || action < 0 || action > 7) return;
    const int partner = action ^ 1;
    if (static_cast<size_t>(partner) >= N) return;
    bindings[partner] = InputBinding{kind, code ^ 0x10000};
}

// The title colour at `ms` since entering: red to white and back in 4 s.
uint32_t titlePulseColour(uint32_t ms);

// Source cycling of the controller set-up, with `controllers` game
// controllers: 1, 5, 6, ..., 5 + n, 1.
InputSource nextSetupSource(InputSource source, int controllers);
InputSource previousSetupSource(InputSource source, int controllers);
// The source the set-up starts on: COM1 for the keyboard, for COM2-COM4 (the
// screen has only the COM1 interface) and for a controller that is not there.
InputSource startingSetupSource(InputSource source, int controllers);

// A bar's value 0 to 1000 in steps of 100 for a calibrated output.
int32_t displayedChannelValue(float value);

// The name shown for a source; a controller's product name cut to 47
// characters, or "Controller n" when it has none.
inline constexpr size_t kSourceNameLength = 47;
std::string setupSourceName(InputSource source, const char* productName);

// Minimum, maximum and centre of each channel during a calibration.
struct CalibrationRun {
    int32_t minimum[kChannelCount] = {};
    int32_t maximum[kChannelCount] = {};
    int32_t centre[kChannelCount] = {};

    void clear();
    // Step 1: the range is emptied.
    void begin();
    // Step 2 begins: the centres are the current readings.
    void takeCentres(const int32_t raw[kChannelCount]);
    // Every frame of step 2: the range widens to the readings and is applied.
    void widen(const int32_t raw[kChannelCount], ChannelCalibration& calibration);
    // Back to idle: a centre within a tenth of the range from either end (a
    // throttle resting at its stop) moves to the middle; a range under 10 is a
    // dead channel with everything 0; then the final calibration.
    void finish(ChannelCalibration& calibration);
};
