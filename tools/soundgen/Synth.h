#pragma once
// Small deterministic synthesis helpers for the sample sounds and music:
// mono or stereo float buffers at a fixed rate, oscillators, envelopes, a
// seeded noise source and one-pole filters. Every buffer is built the same
// way on every run; nothing reads a clock or the game's random generator.
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;

// Interleaved float samples, nominally -1 .. 1.
struct Buffer {
    int channels = 1;
    int rate = 22050;
    std::vector<float> samples;

    Buffer(int channels_, int rate_, double seconds)
        : channels(channels_), rate(rate_),
          samples(static_cast<size_t>(std::lround(seconds * rate_)) * static_cast<size_t>(channels_), 0.0f) {}
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    // Adds `value` at frame `frame` (wrapping around when `wrap`), panned
    // 0 (left) .. 1 (right) on stereo buffers.
    void add(long frame, double value, double pan = 0.5, bool wrap = false);

private:
    double lastPan_ = 0.5;
    double leftGain_ = std::cos(kPi / 4);
    double rightGain_ = std::sin(kPi / 4);
};

// The next value of a fixed linear congruential sequence, -1 .. 1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }
    // 0 .. 1
    double unit() { return (next() + 1.0) * 0.5; }

private:
    uint32_t state_;
};

class LowPass {
public:
    LowPass(double cutoffHz, int rate) { setCutoff(cutoffHz, rate); }
    void setCutoff(double cutoffHz, int rate) { a_ = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate); }
    double step(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 0, y_ = 0;
};

// Attack, then exponential decay with time constant `decay` seconds; a short
// release to zero at `length` so notes never click.
double pluckEnvelope(double t, double attack, double decay, double length);
// Linear attack, hold, linear release.
double padEnvelope(double t, double attack, double length, double release);

// A note with a few harmonics of falling strength (`brightness` 0 .. 1).
double tone(double t, double hz, double brightness);
double noteHz(int midi);

// Scales the buffer so its peak is `peak`.
void normalise(Buffer& b, double peak);
// 16-bit little-endian samples.
std::vector<int16_t> toPcm16(const Buffer& b);
std::vector<uint8_t> toBytes16(const Buffer& b);

}  // namespace synth
