#include "flight/aircraft/ChannelMixer.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kThrottle = 2;
constexpr int kFourth = 4;
constexpr int kInverted = 5;

bool inRange(int channel) { return channel >= 0 && channel < ChannelMixer::kChannelCount; }

}  // namespace

ChannelMixer::ChannelMixer() { reset(); }

void ChannelMixer::setChannel(int channel, int value) {
    if (!inRange(channel)) return;
    MixerChannel& c = channels_[size_t(channel)];
    if (c.locked) return;
    // Square law with the sign kept, in integers (truncating); wide enough
    // that no command overflows, held to the int range at the end.
    long long v = value;
    if (c.expo) v = v < 0 ? -(v * v / 1000) : v * v / 1000;
    v = std::clamp<long long>(v + c.trim, INT_MIN, INT_MAX) * c.multiplier;
    value = int(std::clamp<long long>(v, INT_MIN, INT_MAX));
    c.value = value;
    c.normalised = channel == kInverted ? (1.0f - float(value) * 0.001f) * 0.5f : float(value) * 0.001f;
}

void ChannelMixer::slew(float dt) {
    float step = dt * rate_;
    for (MixerChannel& c : channels_) {
        float gap = c.normalised - c.output;
        if (gap > step) c.output += step;
        else if (gap < -step) c.output -= step;
        else c.output = c.normalised;
    }
}

void ChannelMixer::reset() {
    for (MixerChannel& c : channels_) {
        c.locked = false;
        c.output = 0;
    }
    channels_[kThrottle].output = -1;
    channels_[kFourth].output = -1;
}

void ChannelMixer::setExpoAll(bool on) {
    for (MixerChannel& c : channels_) c.expo = on;
}

float ChannelMixer::output(int channel) const { return inRange(channel) ? channels_[size_t(channel)].output : 0.0f; }

void ChannelMixer::setLocked(int channel, bool on) {
    if (inRange(channel)) channels_[size_t(channel)].locked = on;
}

bool ChannelMixer::locked(int channel) const { return inRange(channel) && channels_[size_t(channel)].locked; }
