#include "tools/soundgen/Music.h"

#include <cmath>

namespace soundgen {

using synth::Buffer;
using synth::kPi;

namespace {

constexpr int kRate = 22050;

struct Renderer {
    Buffer& out;
    bool wrap;

    void note(double start, double length, double hz, double level, double pan, double attack, double decay,
              double brightness) {
        long first = std::lround(start * kRate);
        long count = std::lround(length * kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = synth::pluckEnvelope(t, attack, decay, length);
            if (env == 0) continue;
            out.add(first + i, level * env * synth::tone(t, hz, brightness), pan, wrap);
        }
    }

    void pad(double start, double length, double hz, double level) {
        long first = std::lround(start * kRate);
        long count = std::lround(length * kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = synth::padEnvelope(t, 0.4, length, 0.6);
            // Two voices a little apart in pitch, one each side, for width.
            out.add(first + i, level * env * synth::tone(t, hz * 0.998, 0.3), 0.2, wrap);
            out.add(first + i, level * env * synth::tone(t, hz * 1.002, 0.3), 0.8, wrap);
        }
    }

    void kick(double start, double level) {
        long first = std::lround(start * kRate);
        long count = std::lround(0.25 * kRate);
        double phase = 0;
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double hz = 50 + 70 * std::exp(-t / 0.03);
            phase += 2 * kPi * hz / kRate;
            out.add(first + i, level * std::exp(-t / 0.09) * std::sin(phase), 0.5, wrap);
        }
    }

    void hat(double start, double level, synth::Noise& noise) {
        long first = std::lround(start * kRate);
        long count = std::lround(0.05 * kRate);
        synth::LowPass body(3000, kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double n = noise.next();
            double high = n - body.step(n);
            out.add(first + i, level * std::exp(-t / 0.012) * high, 0.6, wrap);
        }
    }
};

}  // namespace

Buffer renderSong(const Song& song) {
    double beat = 60.0 / song.bpm;
    double bar = beat * 4;
    int bars = static_cast<int>(song.chords.size()) * song.repeats;
    Buffer out(2, kRate, bars * bar + (song.loop ? 0 : 1.0));
    Renderer r{out, song.loop};
    synth::Noise noise(song.seed);

    for (int b = 0; b < bars; ++b) {
        const auto& chord = song.chords[static_cast<size_t>(b) % song.chords.size()];
        double t0 = b * bar;
        bool lastBar = b == bars - 1;
        for (int n : chord) r.pad(t0, bar + 0.5, synth::noteHz(n), 0.09);

        // Bass on the first and third beat and before the next bar.
        double bassHz = synth::noteHz(chord[0] - 24);
        r.note(t0, beat * 1.5, bassHz, 0.35, 0.5, 0.01, 0.35, 0.55);
        r.note(t0 + 2 * beat, beat, bassHz, 0.3, 0.5, 0.01, 0.3, 0.55);
        r.note(t0 + 3.5 * beat, beat * 0.5, synth::noteHz(chord[2] - 24), 0.25, 0.5, 0.01, 0.2, 0.55);

        // Arpeggio in eighths: up the chord and back, from the second time
        // through (the first pass is calmer).
        if (b >= static_cast<int>(song.chords.size()) / 2) {
            const int order[] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int e = 0; e < 8; ++e) {
                int n = chord[static_cast<size_t>(order[e])] + song.arpeggioOctave + (e == 5 ? 12 : 0);
                double pan = e % 2 ? 0.3 : 0.7;
                r.note(t0 + e * beat / 2, beat * 0.9, synth::noteHz(n), song.arpeggioLevel, pan, 0.004, 0.16, 0.45);
            }
        }

        if (song.drumLevel > 0 && !(lastBar && !song.loop)) {
            r.kick(t0, song.drumLevel);
            r.kick(t0 + 2 * beat, song.drumLevel * 0.8);
            for (int e = 1; e < 8; e += 2) r.hat(t0 + e * beat / 2, song.drumLevel * 0.35, noise);
        }
    }

    if (!song.loop) {
        // The last bar and the tail fade away.
        size_t fadeStart = static_cast<size_t>((bars - 1) * bar * kRate);
        size_t frames = out.frames();
        for (size_t f = fadeStart; f < frames; ++f) {
            float k = static_cast<float>(frames - f) / static_cast<float>(frames - fadeStart);
            out.samples[f * 2] *= k;
            out.samples[f * 2 + 1] *= k;
        }
    }
    synth::normalise(out, 0.8);
    return out;
}

Song menuSong() {
    Song s;
    s.bpm = 92;
    s.chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    s.repeats = 2;
    s.drumLevel = 0.18;
    s.arpeggioLevel = 0.3;
    s.loop = true;
    s.seed = 7;
    return s;
}

std::vector<Song> raceSongs() {
    Song ridge;
    ridge.bpm = 118;
    ridge.chords = {{62, 65, 69}, {58, 62, 65}, {65, 69, 72}, {60, 64, 67}};  // Dm Bb F C
    ridge.repeats = 2;
    ridge.drumLevel = 0.3;
    ridge.seed = 11;

    Song lakes;
    lakes.bpm = 104;
    lakes.chords = {{55, 59, 62}, {52, 55, 59}, {60, 64, 67}, {62, 66, 69}};  // G Em C D
    lakes.repeats = 2;
    lakes.drumLevel = 0.22;
    lakes.arpeggioOctave = 24;
    lakes.arpeggioLevel = 0.25;
    lakes.seed = 13;

    Song dunes;
    dunes.bpm = 128;
    dunes.chords = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};  // Am F C G
    dunes.repeats = 2;
    dunes.drumLevel = 0.32;
    dunes.seed = 17;
    return {ridge, lakes, dunes};
}

}  // namespace soundgen
