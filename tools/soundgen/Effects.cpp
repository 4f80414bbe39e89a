#include "tools/soundgen/Effects.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

using synth::Buffer;
using synth::kPi;
using synth::LowPass;
using synth::Noise;

namespace {

constexpr int kRate = 22050;

double sine(double t, double hz) { return std::sin(2 * kPi * hz * t); }

// A bell-like note: a few inharmonic partials with their own decays.
void addBell(Buffer& b, double start, double hz, double amplitude, double length) {
    const double ratios[] = {1.0, 2.01, 3.02, 4.17};
    const double weights[] = {1.0, 0.45, 0.22, 0.1};
    const double decays[] = {0.5, 0.3, 0.18, 0.1};
    long first = std::lround(start * b.rate);
    long count = std::lround(length * b.rate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / b.rate;
        double v = 0;
        for (int p = 0; p < 4; ++p) v += weights[p] * synth::pluckEnvelope(t, 0.003, decays[p], length) * sine(t, hz * ratios[p]);
        b.add(first + i, amplitude * v);
    }
}

// A soft beep with a rounded start and end.
void addBeep(Buffer& b, double start, double hz, double length, double amplitude) {
    long first = std::lround(start * b.rate);
    long count = std::lround(length * b.rate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / b.rate;
        double env = synth::padEnvelope(t, 0.008, length, 0.04);
        b.add(first + i, amplitude * env * (0.8 * sine(t, hz) + 0.2 * sine(t, hz * 2)));
    }
}

// Noise through a low-pass whose cutoff and level follow the given curves.
template <typename Cutoff, typename Level>
void addNoise(Buffer& b, double start, double length, uint32_t seed, Cutoff cutoff, Level level) {
    Noise noise(seed);
    LowPass filter(1000, b.rate);
    long first = std::lround(start * b.rate);
    long count = std::lround(length * b.rate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / b.rate;
        filter.setCutoff(cutoff(t), b.rate);
        b.add(first + i, level(t) * filter.step(noise.next()));
    }
}

// A seamless loop: the noise runs round the buffer twice through the filter
// and the second round is kept, so the end flows into the start.
void addLoopedNoise(Buffer& b, uint32_t seed, double cutoffHz, double amplitude) {
    Noise noise(seed);
    LowPass filter(cutoffHz, b.rate);
    std::vector<double> raw(b.frames());
    for (double& r : raw) r = noise.next();
    size_t n = raw.size();
    for (size_t i = 0; i < n; ++i) filter.step(raw[i]);
    for (size_t i = 0; i < n; ++i) b.add(static_cast<long>(i), amplitude * filter.step(raw[i]));
}

Buffer finish(Buffer b, double peak) {
    synth::normalise(b, peak);
    return b;
}

}  // namespace

Buffer buttonClick() {
    Buffer b(1, kRate, 0.06);
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = synth::pluckEnvelope(t, 0.001, 0.012, 0.06);
        b.add(static_cast<long>(i), env * (0.7 * sine(t, 1800) + 0.3 * sine(t, 2700)));
    }
    addNoise(b, 0, 0.004, 11, [](double) { return 6000.0; }, [](double t) { return 0.4 * (1 - t / 0.004); });
    return finish(std::move(b), 0.6);
}

Buffer countdownBeep() {
    Buffer b(1, kRate, 0.22);
    addBeep(b, 0, 880, 0.2, 1.0);
    return finish(std::move(b), 0.7);
}

Buffer startBeep() {
    Buffer b(1, kRate, 0.62);
    addBeep(b, 0, 1320, 0.6, 1.0);
    return finish(std::move(b), 0.75);
}

Buffer checkpointChime() {
    Buffer b(1, kRate, 0.9);
    addBell(b, 0.0, synth::noteHz(88), 0.6, 0.5);   // E6
    addBell(b, 0.12, synth::noteHz(95), 0.6, 0.75); // B6
    return finish(std::move(b), 0.7);
}

Buffer chatIncoming() {
    Buffer b(1, kRate, 0.2);
    addBeep(b, 0.0, 1046.5, 0.07, 0.8);
    addBeep(b, 0.09, 1568.0, 0.09, 0.8);
    return finish(std::move(b), 0.6);
}

Buffer fanfare() {
    Buffer b(1, kRate, 1.9);
    const int notes[] = {60, 64, 67, 72};
    const double starts[] = {0.0, 0.16, 0.32, 0.48};
    const double lengths[] = {0.18, 0.18, 0.18, 1.35};
    for (int n = 0; n < 4; ++n) {
        double hz = synth::noteHz(notes[n]);
        long first = std::lround(starts[n] * kRate);
        long count = std::lround(lengths[n] * kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = synth::padEnvelope(t, 0.02, lengths[n], n == 3 ? 0.5 : 0.04);
            double vibrato = n == 3 ? 1 + 0.004 * sine(t, 5.5) * std::min(1.0, t * 2) : 1;
            // Brass: bright at the start of each note, mellower as it holds.
            double brightness = 0.75 - 0.25 * std::min(1.0, t * 3);
            b.add(first + i, env * synth::tone(t, hz * vibrato, brightness));
        }
    }
    return finish(std::move(b), 0.8);
}

Buffer cheering() {
    Buffer b(1, kRate, 2.6);
    // A crowd: band-limited noise swelling and fading, with scattered claps.
    addNoise(b, 0, 2.6, 21, [](double t) { return 1800 + 600 * std::sin(t * 7); },
             [](double t) { return synth::padEnvelope(t, 0.35, 2.6, 1.2) * (0.8 + 0.2 * std::sin(t * 13)); });
    Noise timing(22);
    for (int clap = 0; clap < 28; ++clap) {
        double at = 0.1 + timing.unit() * 2.0;
        addNoise(b, at, 0.03, 100 + static_cast<uint32_t>(clap), [](double) { return 5000.0; },
                 [](double t) { return 0.5 * std::exp(-t / 0.006); });
    }
    return finish(std::move(b), 0.7);
}

Buffer endSceneLoop() {
    // Four seconds of a calm chord that loops without a seam: every partial
    // completes whole cycles in the length.
    Buffer b(1, kRate, 4.0);
    const double partials[] = {130.0, 164.0, 196.0, 261.5, 329.5};  // close to C3 E3 G3 C4 E4, whole cycles in 4 s
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int p = 0; p < 5; ++p) {
            double swell = 0.75 + 0.25 * std::sin(2 * kPi * (t / 4.0 + p * 0.2));
            v += swell * (0.8 * sine(t, partials[p]) + 0.2 * sine(t, partials[p] * 2));
        }
        b.add(static_cast<long>(i), v);
    }
    return finish(std::move(b), 0.6);
}

Buffer gunFire() {
    Buffer b(1, kRate, 0.14);
    addNoise(b, 0, 0.14, 31, [](double t) { return 4000 * std::exp(-t / 0.05) + 300; },
             [](double t) { return synth::pluckEnvelope(t, 0.001, 0.03, 0.14); });
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.add(static_cast<long>(i), 0.5 * synth::pluckEnvelope(t, 0.001, 0.02, 0.14) * sine(t, 90 - 200 * t));
    }
    return finish(std::move(b), 0.8);
}

Buffer pistonEngine() {
    // One second of a two-stroke buzz at 100 Hz: whole cycles, so it loops.
    Buffer b(1, kRate, 1.0);
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double phase = std::fmod(t * 100, 1.0);
        double pulse = std::exp(-phase * 9);  // each firing, fading until the next
        b.add(static_cast<long>(i), 0.6 * pulse * synth::tone(t, 100, 0.7) + 0.25 * sine(t, 50));
    }
    return finish(std::move(b), 0.7);
}

Buffer electricMotor() {
    Buffer b(1, kRate, 1.0);
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.add(static_cast<long>(i), 0.6 * sine(t, 420) + 0.25 * sine(t, 840) + 0.1 * sine(t, 1260) +
                                        0.15 * sine(t, 2100) * (0.6 + 0.4 * sine(t, 7)));
    }
    return finish(std::move(b), 0.6);
}

Buffer turbine() {
    Buffer b(1, kRate, 1.0);
    addLoopedNoise(b, 41, 1800, 1.0);
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.add(static_cast<long>(i), 0.05 * sine(t, 3300) + 0.03 * sine(t, 4950));
    }
    return finish(std::move(b), 0.6);
}

Buffer rocketMotor() {
    Buffer b(1, kRate, 1.0);
    addLoopedNoise(b, 51, 700, 1.0);
    return finish(std::move(b), 0.75);
}

Buffer bulletHit() {
    Buffer b(1, kRate, 0.35);
    addNoise(b, 0, 0.08, 61, [](double) { return 5000.0; }, [](double t) { return std::exp(-t / 0.015); });
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 2400 - 2500 * t;  // the ricochet falls away
        b.add(static_cast<long>(i), 0.35 * synth::pluckEnvelope(t, 0.005, 0.1, 0.35) * sine(t, hz));
    }
    return finish(std::move(b), 0.7);
}

Buffer waterSplash() {
    Buffer b(1, kRate, 0.7);
    addNoise(b, 0, 0.7, 71, [](double t) { return 400 + 3500 * std::exp(-t / 0.15); },
             [](double t) { return synth::pluckEnvelope(t, 0.01, 0.18, 0.7); });
    return finish(std::move(b), 0.7);
}

Buffer breakage() {
    Buffer b(1, kRate, 0.9);
    Noise timing(81);
    for (int crack = 0; crack < 7; ++crack) {
        double at = crack * 0.09 + timing.unit() * 0.05;
        double level = 1.0 - crack * 0.11;
        addNoise(b, at, 0.12, 82 + static_cast<uint32_t>(crack), [](double) { return 2500.0; },
                 [level](double t) { return level * std::exp(-t / 0.025); });
    }
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.add(static_cast<long>(i), 0.6 * synth::pluckEnvelope(t, 0.002, 0.12, 0.9) * sine(t, 70 - 30 * t));
    }
    return finish(std::move(b), 0.8);
}

Buffer minorBreakage() {
    Buffer b(1, kRate, 0.28);
    addNoise(b, 0, 0.1, 91, [](double) { return 3500.0; }, [](double t) { return std::exp(-t / 0.02); });
    addNoise(b, 0.07, 0.1, 92, [](double) { return 2500.0; }, [](double t) { return 0.6 * std::exp(-t / 0.02); });
    return finish(std::move(b), 0.6);
}

Buffer ammoClick() {
    Buffer b(1, kRate, 0.25);
    addNoise(b, 0, 0.02, 101, [](double) { return 7000.0; }, [](double t) { return std::exp(-t / 0.004); });
    addNoise(b, 0.09, 0.03, 102, [](double) { return 4500.0; }, [](double t) { return std::exp(-t / 0.006); });
    addBell(b, 0.09, 1200, 0.3, 0.15);
    return finish(std::move(b), 0.6);
}

Buffer missileStart() {
    Buffer b(1, kRate, 1.0);
    addNoise(b, 0, 1.0, 111, [](double t) { return 300 + 2500 * t; },
             [](double t) { return synth::padEnvelope(t, 0.15, 1.0, 0.4); });
    return finish(std::move(b), 0.75);
}

Buffer windLoop() {
    Buffer b(1, kRate, 4.0);
    addLoopedNoise(b, 121, 500, 1.0);
    // Gusts: two slow swells that complete whole cycles in the length.
    for (size_t i = 0; i < b.frames(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b.samples[i] *= static_cast<float>(0.65 + 0.25 * std::sin(2 * kPi * t / 4.0) + 0.1 * std::sin(2 * kPi * t / 2.0));
    }
    return finish(std::move(b), 0.5);
}

Buffer birdCall() {
    Buffer b(1, kRate, 1.1);
    // Each chirp sweeps down from its top pitch with a trill, the last one longer.
    const double starts[] = {0.0, 0.2, 0.38, 0.6};
    const double lengths[] = {0.12, 0.12, 0.14, 0.3};
    const double tops[] = {4200, 4000, 4300, 3600};
    for (int c = 0; c < 4; ++c) {
        long first = std::lround(starts[c] * kRate);
        long count = std::lround(lengths[c] * kRate);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate, x = t / lengths[c];
            double hz = tops[c] * (1 - 0.35 * x) * (1 + 0.04 * sine(t, 28));
            phase += 2 * kPi * hz / kRate;
            double env = std::sin(kPi * x) * std::sin(kPi * x);
            b.add(first + i, env * (std::sin(phase) + 0.15 * std::sin(2 * phase)));
        }
    }
    return finish(std::move(b), 0.6);
}

}  // namespace soundgen
