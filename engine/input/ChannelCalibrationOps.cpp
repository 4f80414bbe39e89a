#include <cmath>
#include <cstdint>

#include "engine/input/ChannelCalibration.h"

namespace {

// The single-precision 0.01 (slightly below 1/100) that the soft centre and
// the jitter filter scale by; their products are formed in extended
// precision, which decides the results at multiples of ten.
constexpr long double kHundredth = static_cast<long double>(0.01f);

bool validChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

float clampOutput(float value) {
    if (!(value >= -1000.0f)) return value != value ? 0.0f : -1000.0f;
    if (value > 1000.0f) return 1000.0f;
    return value;
}

// Truncates toward zero after clamping, so no reading can overflow.
int32_t truncateClamped(long double value, int32_t limit) {
    if (value != value) return 0;
    if (value > limit) return limit;
    if (value < -limit) return -limit;
    return static_cast<int32_t>(value);
}

}  // namespace

void ChannelCalibration::calibrate(int channel, int32_t newMinimum, int32_t newMaximum, int32_t newCentre) {
    if (!validChannel(channel)) return;
    minimum[channel] = newMinimum;
    if (newMinimum < newMaximum) {
        maximum[channel] = newMaximum;
        centre[channel] = newCentre;
        int64_t above = static_cast<int64_t>(newMaximum) - newCentre;
        int64_t below = static_cast<int64_t>(newCentre) - newMinimum;
        gainAbove[channel] = above == 0 ? 0.0f : 1000.0f / static_cast<float>(above);
        gainBelow[channel] = below == 0 ? 0.0f : 1000.0f / static_cast<float>(below);
    } else {
        gainAbove[channel] = 0.0f;
        gainBelow[channel] = 0.0f;
    }
}

void ChannelCalibration::apply(int channel, int32_t raw) {
    if (!validChannel(channel)) return;
    int64_t offset = static_cast<int64_t>(raw) - centre[channel];
    float gain = offset > 0 ? gainAbove[channel] : gainBelow[channel];
    int32_t c = 0;
    if (gain != 0.0f) c = truncateClamped(static_cast<long double>(offset) * gain, 1000);
    if (c > -100 && c < 100) {
        long double magnitude = c < 0 ? -c : c;
        c = static_cast<int32_t>(static_cast<long double>(c) * magnitude * kHundredth);
    }
    values[channel] = static_cast<float>(reverse[channel] ? -c : c);
}

float ChannelCalibration::channelValue(int channel) const {
    return validChannel(channel) ? values[channel] : 0.0f;
}

float ChannelCalibration::controlValue(int control) const {
    return validChannel(control) ? channelValue(channelMap[control]) : 0.0f;
}

void ChannelCalibration::setChannelValue(int channel, float value) {
    if (validChannel(channel)) values[channel] = clampOutput(value);
}

void ChannelCalibration::setControlValue(int control, float value) {
    if (validChannel(control)) setChannelValue(channelMap[control], value);
}

int32_t ChannelCalibration::sourceChannel(int control) const {
    return validChannel(control) ? channelMap[control] : -1;
}

void ChannelCalibration::setSourceChannel(int control, int32_t channel) {
    if (validChannel(control) && channel >= -1 && channel < kChannelCount) channelMap[control] = channel;
}

void filterChannelJitter(const ChannelCalibration& previous, ChannelCalibration& current) {
    for (int i = 0; i < kChannelCount; ++i) {
        float now = current.values[i];
        float before = previous.values[i];
        int32_t d = truncateClamped(std::fabs(static_cast<long double>(before) - now), 1000000);
        if (d > 0 && d < 100) {
            long double scaled = d * kHundredth;
            float step = static_cast<float>(scaled * scaled * 100.0L);
            int32_t whole = static_cast<int32_t>(step);
            now = before >= now ? before - static_cast<float>(whole) : before + static_cast<float>(whole);
        }
        if (now > -10.0f && now < 10.0f) now = 0.0f;
        current.values[i] = clampOutput(now);
    }
}
