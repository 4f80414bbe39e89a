#include "tools/landgen/Noise.h"

#include <cmath>

namespace landgen {

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t hash2(int x, int y, uint32_t seed) {
    return hash32(static_cast<uint32_t>(x) * 0x9E3779B1U ^ hash32(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
}

float hashUnit(int x, int y, uint32_t seed) { return static_cast<float>(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f); }

namespace {

int wrap(int i, int period) {
    int r = i % period;
    return r < 0 ? r + period : r;
}

float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float corner(int ix, int iy, float dx, float dy, uint32_t seed) {
    uint32_t h = hash2(ix, iy, seed);
    float angle = static_cast<float>(h & 0xFFFF) * (6.2831853f / 65536.0f);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}  // namespace

float gradientNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    float dx = x - fx, dy = y - fy;
    int ax = wrap(x0, period), bx = wrap(x0 + 1, period);
    int ay = wrap(y0, period), by = wrap(y0 + 1, period);
    float n00 = corner(ax, ay, dx, dy, seed);
    float n10 = corner(bx, ay, dx - 1, dy, seed);
    float n01 = corner(ax, by, dx, dy - 1, seed);
    float n11 = corner(bx, by, dx - 1, dy - 1, seed);
    float sx = fade(dx), sy = fade(dy);
    return 1.41421356f * lerp(lerp(n00, n10, sx), lerp(n01, n11, sx), sy);
}

float fbm(float u, float v, int frequency, int octaves, float gain, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0;
    int f = frequency;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradientNoise(u * static_cast<float>(f), v * static_cast<float>(f), f, seed + 1013u * o);
        norm += amplitude;
        amplitude *= gain;
        f *= 2;
    }
    return sum / norm;
}

float ridged(float u, float v, int frequency, int octaves, float gain, uint32_t seed) {
    float sum = 0, amplitude = 1, norm = 0, weight = 1;
    int f = frequency;
    for (int o = 0; o < octaves; ++o) {
        float n = 1.0f - std::fabs(gradientNoise(u * static_cast<float>(f), v * static_cast<float>(f), f, seed + 7919u * o));
        n *= n;
        sum += amplitude * n * weight;
        norm += amplitude;
        weight = clamp01(n * 1.6f);
        amplitude *= gain;
        f *= 2;
    }
    return sum / norm;
}

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

float Rng::unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

}  // namespace landgen
