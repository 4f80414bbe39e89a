#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace synth {

void Buffer::add(long frame, double value, double pan, bool wrap) {
    long count = static_cast<long>(frames());
    if (count == 0) return;
    if (wrap) frame = ((frame % count) + count) % count;
    if (frame < 0 || frame >= count) return;
    size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels);
    if (channels == 1) {
        samples[at] += static_cast<float>(value);
    } else {
        if (pan != lastPan_) {
            lastPan_ = pan;
            leftGain_ = std::cos(pan * kPi / 2);
            rightGain_ = std::sin(pan * kPi / 2);
        }
        samples[at] += static_cast<float>(value * leftGain_);
        samples[at + 1] += static_cast<float>(value * rightGain_);
    }
}

double pluckEnvelope(double t, double attack, double decay, double length) {
    if (t < 0 || t >= length) return 0;
    double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    double release = 0.01;
    if (t > length - release) env *= (length - t) / release;
    return env;
}

double padEnvelope(double t, double attack, double length, double release) {
    if (t < 0 || t >= length) return 0;
    if (t < attack) return t / attack;
    if (t > length - release) return (length - t) / release;
    return 1;
}

double tone(double t, double hz, double brightness) {
    // sin(h x) for the harmonics by the recurrence s(h+1) = 2 cos(x) s(h) - s(h-1).
    double x = 2 * kPi * hz * t;
    double s1 = std::sin(x), twoCos = 2 * std::cos(x);
    double previous = 0, current = s1;
    double sum = 0, norm = 0, weight = 1;
    for (int h = 1; h <= 6; ++h) {
        if (hz * h > 9000) break;
        sum += weight * current;
        norm += weight;
        weight *= brightness;
        double following = twoCos * current - previous;
        previous = current;
        current = following;
    }
    return norm > 0 ? sum / norm : 0;
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void normalise(Buffer& b, double peak) {
    float top = 0;
    for (float s : b.samples) top = std::max(top, std::fabs(s));
    if (top <= 0) return;
    float scale = static_cast<float>(peak / top);
    for (float& s : b.samples) s *= scale;
}

std::vector<int16_t> toPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        double v = std::clamp(static_cast<double>(b.samples[i]), -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

std::vector<uint8_t> toBytes16(const Buffer& b) {
    std::vector<int16_t> pcm = toPcm16(b);
    std::vector<uint8_t> out(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        out[i * 2] = static_cast<uint8_t>(static_cast<uint16_t>(pcm[i]) & 0xFF);
        out[i * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(pcm[i]) >> 8);
    }
    return out;
}

}  // namespace synth
