#pragma once
// Seeded, periodic noise for the landscape generator. Every function is a
// pure function of its arguments, so a landscape is the same on every run.
// Coordinates are in units of the terrain (0..1 across it); a noise of
// frequency f repeats every 1/f, so terrain built from whole frequencies
// tiles seamlessly with its copies.
#include <cstdint>

namespace landgen {

uint32_t hash32(uint32_t x);
uint32_t hash2(int x, int y, uint32_t seed);
// Uniform in [0, 1).
float hashUnit(int x, int y, uint32_t seed);

// Gradient noise in about [-1, 1], repeating every `period` lattice cells.
float gradientNoise(float x, float y, int period, uint32_t seed);

// Sum of octaves starting at whole frequency `frequency` (doubling), each
// `gain` times the amplitude of the one before; normalised to about [-1, 1].
float fbm(float u, float v, int frequency, int octaves, float gain, uint32_t seed);
// Sharp crests where the noise crosses zero, in about [0, 1].
float ridged(float u, float v, int frequency, int octaves, float gain, uint32_t seed);

// A small deterministic generator (splitmix64) for placing things.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    float unit();
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

float smoothstep(float e0, float e1, float x);
float lerp(float a, float b, float t);
float clamp01(float x);

}  // namespace landgen
