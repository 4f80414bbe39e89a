#pragma once
// A square grid of floats over the whole terrain that wraps at its edges, as
// the tiled terrain does: sample (i, j) lies at x = -1024 + i * cell and
// z = -1024 + j * cell, and index n is index 0 again.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace landgen {

inline constexpr float kTerrainMin = -1024.0f;
inline constexpr float kTerrainSize = 2048.0f;

struct Field {
    int n = 0;
    std::vector<float> values;

    Field() = default;
    explicit Field(int size, float fill = 0.0f) : n(size), values(static_cast<size_t>(size) * size, fill) {}

    float cell() const { return kTerrainSize / static_cast<float>(n); }
    int wrap(int i) const { return ((i % n) + n) % n; }
    float& at(int i, int j) { return values[static_cast<size_t>(wrap(j)) * n + wrap(i)]; }
    float at(int i, int j) const { return values[static_cast<size_t>(wrap(j)) * n + wrap(i)]; }
    // Bilinear, at world coordinates.
    float sample(float x, float z) const;
    // Slope vector (dh/dx, dh/dz) by central differences, per metre.
    void gradient(int i, int j, float& gx, float& gz) const;
    float minimum() const;
    float maximum() const;
};

// Box blur of `radius` cells, run twice (close to a Gaussian).
Field blurred(const Field& field, int radius);

struct ErosionSettings {
    int droplets = 100000;
    int lifetime = 36;
    float inertia = 0.06f;
    float capacity = 5.0f;
    float minSlope = 0.01f;
    float erode = 0.35f;
    float deposit = 0.25f;
    float evaporate = 0.02f;
    float gravity = 6.0f;
    // Metres taken from one place by one step of a droplet.
    float maxTake = 0.2f;
    uint64_t seed = 1;
};

// Rain droplets that run downhill, carrying and dropping sediment. `flow`
// (same size, may be null) counts the droplets that passed each cell.
void erodeHydraulic(Field& height, const ErosionSettings& settings, Field* flow);
// Material slides off slopes steeper than `talus` (metres per cell).
void erodeThermal(Field& height, float talus, float rate, int passes);

}  // namespace landgen
