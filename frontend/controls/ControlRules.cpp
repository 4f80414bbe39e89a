#include "frontend/controls/ControlRules.h"

#include <cstdio>
#include <cstdlib>

#include "engine/input/InputManager.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "frontend/controls/ControlTexts.h"

namespace {

constexpr int kRowActions[kAssignmentRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 15};

int32_t channelCode(InputSource source, int channel, bool positive) {
    return source + channel * 256 + (positive ? 0x10000 : 0);
}

// A crossing of one channel of `source`, as a channel-half binding.
bool channelCrossing(const CalibrationSet& live, const CalibrationSet& previous, InputSource source, int channel,
                     int32_t& kind, int32_t& code) {
    const float now = live[source].channelValue(channel);
    const float before = previous[source].channelValue(channel);
    if (crossedUp(now, before)) {
        kind = InputBinding::ChannelHalf;
        code = channelCode(source, channel, true);
        return true;
    }
    if (crossedDown(now, before)) {
        kind = InputBinding::ChannelHalf;
        code = channelCode(source, channel, false);
        return true;
    }
    return false;
}

}  // namespace

int rowAction(int row) { return row >= 0 && row < kAssignmentRowCount ? kRowActions[row] : -1; }

float rowTop(int row) { return 0.3f + 0.032f * static_cast<float>(row + (row >= 8 ? 1 : 0)); }

bool captureBinding(const InputManager* input, const CalibrationSet& live, const CalibrationSet& previous,
                    int32_t& kind, int32_t& code) {
    if (input) {
        for (int key : kCaptureKeys) {
            if (input->wasKeyPressed(key)) {
                kind = InputBinding::Key;
                code = key;
                return true;
            }
        }
        for (int i = 0; i < input->controllerCount() && i < kMaxControllers; ++i) {
            const InputSource source = kSourceFirstController + i;
            for (int b = 0; b < kControllerButtonSlots; ++b) {
                if (input->wasControllerButtonPressed(i, b)) {
                    kind = InputBinding::Button;
                    code = source + b * 256;
                    return true;
                }
            }
            for (int p = 0; p < kControllerHatSlots; ++p) {
                if (input->wasPovPressed(i, p)) {
                    kind = InputBinding::Hat;
                    code = source + p * 256;
                    return true;
                }
            }
            for (int a = 0; a < kControllerAxisSlots; ++a)
                if (channelCrossing(live, previous, source, a, kind, code)) return true;
        }
    }
    for (int port = 0; port < 4; ++port) {
        const SerialController* serial = serialControllers[port];
        if (!serial) continue;
        const InputSource source = kSourceFirstSerial + port;
        for (int item = 0; item < kChannelCount; ++item) {
            if (serial->wasButtonPressed(item)) {
                kind = InputBinding::Button;
                code = source + item * 256;
                return true;
            }
            if (channelCrossing(live, previous, source, item, kind, code)) return true;
        }
    }
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (channelCrossing(live, previous, kSourceParallel, channel, kind, code)) return true;
    return false;
}

uint32_t titlePulseColour(uint32_t ms) {
    double b = static_cast<double>(ms % 4000) * 0.0005;
    if (b > 1.0) b = 2.0 - b;
    const double c = b < 0.5 ? 2.0 * b * b : 1.0 - 2.0 * (1.0 - b) * (1.0 - b);
    uint32_t level = static_cast<uint32_t>(255.0 * c);
    if (level > 255) level = 255;
    return 0xFFFF0000u + (level << 8) + level;
}

InputSource nextSetupSource(InputSource source, int controllers) {
    if (source >= kSourceFirstSerial && source < kSourceParallel) return kSourceParallel;
    InputSource next = (source + 1) % (controllers + kSourceFirstController);
    return next == 0 ? kSourceFirstSerial : next;
}

InputSource previousSetupSource(InputSource source, int controllers) {
    if (source >= kSourceFirstSerial && source < kSourceParallel) return kSourceParallel + controllers;
    if (source == kSourceParallel) return kSourceFirstSerial;
    return source - 1;
}

InputSource startingSetupSource(InputSource source, int controllers) {
    if (source <= kSourceFirstSerial || source >= kSourceFirstController + controllers) return kSourceFirstSerial;
    if (source < kSourceParallel) return kSourceFirstSerial;
    return source;
}

int32_t displayedChannelValue(float value) {
    int32_t v = static_cast<int32_t>(value);
    if (v < -1000) v = -1000;
    if (v > 1000) v = 1000;
    return ((v + 1000) / 2 + 50) / 100 * 100;
}

std::string setupSourceName(InputSource source, const char* productName) {
    if (source >= kSourceFirstSerial && source < kSourceParallel) return "Serial Interface (COM1)";
    if (source == kSourceParallel) return "Parallel Interface (LPT1)";
    std::string name = productName ? productName : "";
    if (name.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%s %d", "Controller", source - 5);
        name = text;
    }
    if (name.size() > kSourceNameLength) name.resize(kSourceNameLength);
    return name;
}

void CalibrationRun::clear() {
    for (int i = 0; i < kChannelCount; ++i) minimum[i] = maximum[i] = centre[i] = 0;
}

void CalibrationRun::begin() {
    for (int i = 0; i < kChannelCount; ++i) {
        minimum[i] = 10000000;
        maximum[i] = -10000000;
    }
}

void CalibrationRun::takeCentres(const int32_t raw[kChannelCount]) {
    for (int i = 0; i < kChannelCount; ++i) centre[i] = raw[i];
}

void CalibrationRun::widen(const int32_t raw[kChannelCount], ChannelCalibration& calibration) {
    for (int i = 0; i < kChannelCount; ++i) {
        if (raw[i] < minimum[i]) minimum[i] = raw[i];
        if (raw[i] > maximum[i]) maximum[i] = raw[i];
        calibration.calibrate(i, minimum[i], maximum[i], centre[i]);
    }
}

void CalibrationRun::finish(ChannelCalibration& calibration) {
    for (int i = 0; i < kChannelCount; ++i) {
        int64_t lo = minimum[i], hi = maximum[i], c = centre[i];
        const int64_t toHigh = std::llabs(c - hi), toLow = std::llabs(c - lo);
        const int64_t sum = toHigh + toLow;
        if (sum > 0) {
            const double low = static_cast<double>(toLow) / static_cast<double>(sum);
            const double high = static_cast<double>(toHigh) / static_cast<double>(sum);
            if (low < 0.1 || high < 0.1) c = (lo + hi) / 2;
        }
        // A range never widened (lo above hi) is as dead as one under 10.
        if (hi - lo < 10) lo = hi = c = 0;
        minimum[i] = static_cast<int32_t>(lo);
        maximum[i] = static_cast<int32_t>(hi);
        centre[i] = static_cast<int32_t>(c);
        calibration.calibrate(i, minimum[i], maximum[i], centre[i]);
    }
}
