#pragma once
// Every triangle of the terrain meshes filed into a fixed 200 x 200 grid of
// cells over the terrain's x/z extent: the terrain height and plane under a
// point from one cell's short list, an optional fine bump pattern, optional
// wrapping for tiled terrain, and the terrain contacts of a collision body.
//
// Winding: a triangle gives heights only where it is clockwise seen from
// above (+x right, +z up the page), the renderer's front face. For cell
// corners A (x0,z0), B (x0,z1), C (x1,z0), D (x1,z1) the faces are (A,B,C)
// and (C,B,D). A triangle wound the other way, or with no area, holds no
// point; addMesh counts those.
//
// Where no triangle holds a point, or the point is not finite, the height is
// 0 (the plane y = 0). Heights never leave the height range of the triangle
// that gives them, however steep it is.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"

class CollisionBody;
class MeshGeometry;
struct ContactArrays;

class TerrainHeightGrid {
public:
    static constexpr int kCells = 200;
    static constexpr int kMaxBumpSide = 1024;

    // Room for `triangleCount` triangles in the extent; a zero or negative x
    // or z extent files nothing.
    TerrainHeightGrid(int triangleCount, float minX, float maxX, float minZ, float maxZ);

    // Files the faces of the geometry placed by `world` (the object's world
    // matrix). Nothing when a buffer does not lock. Faces past the capacity
    // are dropped.
    void addMesh(MeshGeometry& geometry, const Matrix& world);

    // A square table of bump heights, (red / 255 - 0.5) x scale, from an
    // image given as one red byte per pixel, rows top to bottom. An image
    // that is not square with a power-of-two side 2..1024 is refused: false,
    // the old table kept, the reason in `error`.
    bool loadBumpHeights(int width, int height, std::span<const uint8_t> reds, float scale, std::string& error);

    float heightAt(float x, float z) const;
    // Also the plane's normal (a, b, c).
    float heightAndPlaneAt(Vec3& normal, float x, float z) const;
    // The plane of the first triangle of the cell holding the point; y = 0
    // outside the extent (strictly inside counts) or where none holds it.
    Plane planeAt(float x, float z) const;
    // 0 for a vertical plane.
    static float planeHeight(float x, float z, const Plane& plane);
    float bumpOffset(float x, float z) const;
    float wrapX(float x) const;
    float wrapZ(float z) const;
    // -1 outside the extent or for a coordinate that is not finite.
    int cellColumn(float x) const;
    int cellRow(float z) const;

    // Appends the terrain contacts of the body's boxes and spheres; true
    // when this call added any.
    bool bodyContacts(ContactArrays& out, CollisionBody& body) const;

    void setTiling(bool on) { tiling_ = on; }
    bool tiling() const { return tiling_; }
    float minX() const { return minX_; }
    float minZ() const { return minZ_; }
    float maxX() const { return maxX_; }
    float maxZ() const { return maxZ_; }
    float width() const { return width_; }
    float depth() const { return depth_; }
    int triangleCount() const { return triangleCount_; }
    int filedCount() const { return filedCount_; }
    // Triangles that hold no point (wound the wrong way or without area).
    int unusableCount() const { return unusableCount_; }
    int bumpSize() const { return bumpSize_; }
    int bumpShift() const { return bumpShift_; }

private:
    struct Triangle {
        Plane plane;
        Plane edges[3];
        float lowY, highY;
    };
    // The first triangle of the point's cell holding it; none outside.
    const Triangle* triangleAt(float x, float z) const;
    bool holds(const Triangle& t, float x, float z) const;
    bool touchesCell(const Triangle& t, const Vec3 corners[3], int column, int row) const;
    void file(int cell, int triangle);

    float minX_, minZ_, maxX_, maxZ_;
    float width_, depth_;
    float cellWidth_, cellDepth_;
    bool usable_;
    // Per cell the triangles filed there, in filing order.
    std::vector<std::vector<int32_t>> cells_;
    std::vector<Triangle> triangles_;
    int triangleCount_;
    int filedCount_ = 0;
    int unusableCount_ = 0;
    bool tiling_ = false;
    std::vector<float> bumps_;
    int bumpSize_ = 0;
    int bumpShift_ = 0;
};
