#pragma once
// Coarser levels of detail of a terrain square whose mesh is a regular grid:
// the arithmetic only, no device. Level k keeps every 2^k-th grid line inside
// the square and the whole border at full detail, joined to the coarse
// interior by a band of triangles, so two squares meet on the same border
// vertices whatever their levels: no cracks and no T-junctions between them.
// Texture coordinates that are linear in x and z (as the terrain's are) give
// the same texel at the same ground point on every level; only heights
// between the kept vertices change, by at most the level's error.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/mesh/MeshTypes.h"

namespace terrainlevels {

// Vertices per grid row of a regular grid, or 0: side * side vertices with
// side - 1 a power of two of at least 4, vertex b * side + a at x0 + a * dx,
// z0 + b * dz (dx, dz not 0), within a small tolerance.
int regularGridSide(std::span<const MeshVertex> vertices);

// +1 or -1: the turn of the first triangle whose corners are not in one line,
// in grid columns and rows; 0 when every triangle is degenerate or an index
// lies outside the grid.
int windingOf(std::span<const uint16_t> indices, int side);

// The triangles (grid vertex indices, three a triangle) of a grid of `side`
// vertices a row, keeping every `step`-th line inside (step a power of two,
// 2 to (side - 1) / 2) and the border whole; each wound as `winding` says.
std::vector<uint16_t> levelTriangles(int side, int step, int winding);

// The largest vertical distance between a grid vertex and the surface of the
// triangles over the same x and z.
float levelError(std::span<const MeshVertex> vertices, int side, std::span<const uint16_t> triangles);

// The coarsest level whose error, seen from `distance` with `pixelsPerUnit`
// pixels for one unit at distance one, stays within `tolerancePixels`;
// errors[k] is level k + 1's (level 0 is the full mesh, error 0).
int chooseLevel(std::span<const float> errors, float distance, float pixelsPerUnit, float tolerancePixels);

// The tolerance at `distance` in linear fog from `fogStart` to `fogEnd`: a
// ground point that keeps only a share v of its own colour (the rest is fog)
// may move v times less visibly, so the tolerance grows as 1 / v, up to ten
// times at a tenth. Without fog (fogEnd <= fogStart) it is `tolerancePixels`.
float fogTolerance(float tolerancePixels, float distance, float fogStart, float fogEnd);

// Distance from a point to a box (0 inside it).
float boxDistance(const float boxMin[3], const float boxMax[3], const float point[3]);

}  // namespace terrainlevels
