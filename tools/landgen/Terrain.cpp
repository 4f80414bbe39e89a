#include "tools/landgen/Terrain.h"

#include <algorithm>
#include <cmath>

#include "tools/landgen/Relief.h"

namespace landgen {

float VertexGrid::heightAt(float x, float z) const {
    float fx = (x - kTerrainMin) / kCellSize, fz = (z - kTerrainMin) / kCellSize;
    float bx = std::floor(fx), bz = std::floor(fz);
    int a = static_cast<int>(bx), b = static_cast<int>(bz);
    float tx = fx - bx, tz = fz - bz;
    float hA = at(a, b), hB = at(a, b + 1), hC = at(a + 1, b), hD = at(a + 1, b + 1);
    if (tx + tz <= 1) return hA + tx * (hC - hA) + tz * (hB - hA);
    return hD + (1 - tx) * (hB - hD) + (1 - tz) * (hC - hD);
}

float VertexGrid::highestNear(float x, float z, float radius) const {
    float best = heightAt(x, z);
    for (float dz = -radius; dz <= radius; dz += 4)
        for (float dx = -radius; dx <= radius; dx += 4)
            if (dx * dx + dz * dz <= radius * radius) best = std::max(best, heightAt(x + dx, z + dz));
    return best;
}

VertexGrid makeVertexGrid(const Field& fine) {
    Field smooth = blurred(fine, 1);
    int step = fine.n / kVertexGrid;
    VertexGrid g;
    for (int b = 0; b < kVertexGrid; ++b)
        for (int a = 0; a < kVertexGrid; ++a) {
            float x = kTerrainMin + a * kCellSize, z = kTerrainMin + b * kCellSize;
            // The fine relief is levelled already; smoothing must not bend
            // the level ground.
            g.at(a, b) = apronWeight(x, z) >= 1 ? kRunwayHeight : smooth.at(a * step, b * step);
        }
    return g;
}

MeshArrays terrainSquare(const VertexGrid& grid, int si, int sj) {
    MeshArrays m;
    const int n = kCellsPerSquare + 1;
    m.vertices.reserve(n * n);
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a) {
            int ga = si * kCellsPerSquare + a, gb = sj * kCellsPerSquare + b;
            MeshVertex v;
            v.x = kTerrainMin + static_cast<float>(ga) * kCellSize;
            v.z = kTerrainMin + static_cast<float>(gb) * kCellSize;
            v.y = grid.at(ga, gb);
            float gx = (grid.at(ga + 1, gb) - grid.at(ga - 1, gb)) / (2 * kCellSize);
            float gz = (grid.at(ga, gb + 1) - grid.at(ga, gb - 1)) / (2 * kCellSize);
            float len = std::sqrt(gx * gx + 1 + gz * gz);
            v.nx = -gx / len;
            v.ny = 1 / len;
            v.nz = -gz / len;
            v.u = (v.x - kTerrainMin) / kTerrainSize;
            v.v = (-kTerrainMin - v.z) / kTerrainSize;
            m.vertices.push_back(v);
        }
    auto index = [n](int a, int b) { return static_cast<uint16_t>(b * n + a); };
    for (int b = 0; b < kCellsPerSquare; ++b)
        for (int a = 0; a < kCellsPerSquare; ++a) {
            uint16_t A = index(a, b), B = index(a, b + 1), C = index(a + 1, b), D = index(a + 1, b + 1);
            for (uint16_t i : {A, B, C, C, B, D}) m.indices.push_back(i);
            m.attributes.push_back(0);
            m.attributes.push_back(0);
        }
    MeshMaterial white;
    white.material.diffuse = {1, 1, 1, 1};
    white.material.ambient = {1, 1, 1, 1};
    white.material.power = 0;
    m.materials.push_back(white);
    return m;
}

}  // namespace landgen
