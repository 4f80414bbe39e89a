#pragma once
// The terrain mesh: 8 x 8 squares of 32 x 32 cells of 8 m over x, z in
// -1024..1024, in world coordinates. Cell corners A (x0, z0), B (x0, z1),
// C (x1, z0), D (x1, z1) make the faces (A, B, C) and (C, B, D): clockwise
// seen from above, the winding in which the height grid answers.
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "tools/landgen/Field.h"

namespace landgen {

inline constexpr int kSquares = 8;
inline constexpr int kCellsPerSquare = 32;
inline constexpr float kCellSize = 8.0f;
inline constexpr int kVertexGrid = kSquares * kCellsPerSquare;

// Heights of the mesh's vertices; vertex a, b lies at x = -1024 + 8a,
// z = -1024 + 8b and wraps every 256 (opposite edges are one).
struct VertexGrid {
    std::vector<float> heights = std::vector<float>(kVertexGrid * kVertexGrid, 0.0f);

    static int wrap(int a) { return ((a % kVertexGrid) + kVertexGrid) % kVertexGrid; }
    float at(int a, int b) const { return heights[static_cast<size_t>(wrap(b)) * kVertexGrid + wrap(a)]; }
    float& at(int a, int b) { return heights[static_cast<size_t>(wrap(b)) * kVertexGrid + wrap(a)]; }
    // The height of the triangle under (x, z), wrapped onto the terrain.
    float heightAt(float x, float z) const;
    // The largest height within `radius` of (x, z), sampled every 4 m.
    float highestNear(float x, float z, float radius) const;
};

// The fine relief smoothed to the mesh's spacing, the levelled ground exact.
VertexGrid makeVertexGrid(const Field& fine);

// Square i along x, j along z: 1089 vertices, 2048 faces, smooth normals,
// u = (x + 1024) / 2048, v = (1024 - z) / 2048, one white untextured material.
MeshArrays terrainSquare(const VertexGrid& grid, int i, int j);

}  // namespace landgen
