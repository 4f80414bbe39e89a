#include "world/scene/TerrainHeightGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"
#include "platform/mesh/MeshGeometry.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/GenericShape.h"

namespace {

constexpr float kCellFraction = 1.0f / TerrainHeightGrid::kCells;
// A point this close outside an edge still counts as inside, so that round-off
// on an edge shared by two triangles never leaves a gap between them.
constexpr float kEdgeTolerance = 1e-4f;

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Through `a` with the normal (-(zb - za), 0, xb - xa), normalised: points on
// the inner side of a clockwise triangle's edge give negative values.
Plane edgePlane(const Vec3& a, const Vec3& b) {
    Vec3 n = vec3Normalize(Vec3{-(b.z - a.z), 0, b.x - a.x});
    return Plane{n.x, 0, n.z, -(n.x * a.x + n.z * a.z)};
}

}  // namespace

TerrainHeightGrid::TerrainHeightGrid(int triangleCount, float minX, float maxX, float minZ, float maxZ)
    : minX_(minX),
      minZ_(minZ),
      maxX_(maxX),
      maxZ_(maxZ),
      width_(maxX - minX),
      depth_(maxZ - minZ),
      cellWidth_(width_ * kCellFraction),
      cellDepth_(depth_ * kCellFraction),
      usable_(std::isfinite(width_) && std::isfinite(depth_) && width_ > 0 && depth_ > 0),
      triangleCount_(std::max(triangleCount, 0)) {
    cells_.resize(static_cast<size_t>(kCells) * kCells);
    triangles_.reserve(static_cast<size_t>(triangleCount_));
}

int TerrainHeightGrid::cellColumn(float x) const {
    if (!usable_ || !std::isfinite(x) || x < minX_ || x > maxX_) return -1;
    return std::min(static_cast<int>((x - minX_) / cellWidth_), kCells);
}

int TerrainHeightGrid::cellRow(float z) const {
    if (!usable_ || !std::isfinite(z) || z < minZ_ || z > maxZ_) return -1;
    return std::min(static_cast<int>((z - minZ_) / cellDepth_), kCells);
}

void TerrainHeightGrid::file(int cell, int triangle) { cells_[static_cast<size_t>(cell)].push_back(triangle); }

bool TerrainHeightGrid::holds(const Triangle& t, float x, float z) const {
    for (const Plane& e : t.edges)
        if (e.a * x + e.c * z + e.d > kEdgeTolerance) return false;
    return true;
}

bool TerrainHeightGrid::touchesCell(const Triangle& t, const Vec3 p[3], int column, int row) const {
    float x0 = minX_ + static_cast<float>(column) * cellWidth_, x1 = x0 + cellWidth_;
    float z0 = minZ_ + static_cast<float>(row) * cellDepth_, z1 = z0 + cellDepth_;
    float tolerance = kEdgeTolerance * std::max(cellWidth_, cellDepth_);
    const float cx[4] = {x0, x1, x1, x0}, cz[4] = {z0, z0, z1, z1};
    for (const Plane& e : t.edges) {
        bool allOutside = true;
        for (int k = 0; k < 4 && allOutside; ++k) allOutside = e.a * cx[k] + e.c * cz[k] + e.d > tolerance;
        if (allOutside) return false;
    }
    auto allBeyond = [&](auto side) {
        for (int k = 0; k < 3; ++k)
            if (!side(p[k])) return false;
        return true;
    };
    if (allBeyond([&](const Vec3& v) { return v.z < z0 - tolerance; })) return false;
    if (allBeyond([&](const Vec3& v) { return v.x > x1 + tolerance; })) return false;
    if (allBeyond([&](const Vec3& v) { return v.z > z1 + tolerance; })) return false;
    if (allBeyond([&](const Vec3& v) { return v.x < x0 - tolerance; })) return false;
    return true;
}

void TerrainHeightGrid::addMesh(MeshGeometry& geometry, const Matrix& world) {
    MeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    if (failed(geometry.lockVertexBuffer(MESH_LOCK_READONLY, &vertices))) return;
    if (failed(geometry.lockIndexBuffer(MESH_LOCK_READONLY, &indices))) {
        geometry.unlockVertexBuffer();
        return;
    }
    uint32_t vertexCount = geometry.getNumVertices();
    uint32_t faces = geometry.getNumFaces();
    for (uint32_t f = 0; f < faces && filedCount_ < triangleCount_; ++f) {
        ++filedCount_;
        Vec3 p[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            uint16_t i = indices[3 * f + static_cast<uint32_t>(k)];
            if (i >= vertexCount) {
                valid = false;
                break;
            }
            p[k] = vec3TransformCoord(Vec3{vertices[i].x, vertices[i].y, vertices[i].z}, world);
            valid = valid && finite(p[k]);
        }
        // Seen from above, clockwise faces have a positive cross product of
        // their edges in x/z; the others (and faces without area) hold no point.
        float turn = (p[1].z - p[0].z) * (p[2].x - p[0].x) - (p[1].x - p[0].x) * (p[2].z - p[0].z);
        if (!valid || !(turn > 0) || !usable_) {
            ++unusableCount_;
            continue;
        }
        Triangle t;
        t.plane = planeFromPoints(p[0], p[1], p[2]);
        if (t.plane.b < 0) t.plane = planeFromPointNormal(p[0], Vec3{-t.plane.a, -t.plane.b, -t.plane.c});
        t.edges[0] = edgePlane(p[0], p[1]);
        t.edges[1] = edgePlane(p[1], p[2]);
        t.edges[2] = edgePlane(p[2], p[0]);
        t.lowY = std::min({p[0].y, p[1].y, p[2].y});
        t.highY = std::max({p[0].y, p[1].y, p[2].y});

        float lowX = std::min({p[0].x, p[1].x, p[2].x}), highX = std::max({p[0].x, p[1].x, p[2].x});
        float lowZ = std::min({p[0].z, p[1].z, p[2].z}), highZ = std::max({p[0].z, p[1].z, p[2].z});
        if (highX < minX_ || lowX > maxX_ || highZ < minZ_ || lowZ > maxZ_) continue;
        int c0 = std::max(cellColumn(std::max(lowX, minX_)), 0);
        int c1 = std::min(cellColumn(std::min(highX, maxX_)), kCells - 1);
        int r0 = std::max(cellRow(std::max(lowZ, minZ_)), 0);
        int r1 = std::min(cellRow(std::min(highZ, maxZ_)), kCells - 1);
        int index = static_cast<int>(triangles_.size());
        triangles_.push_back(t);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (touchesCell(t, p, c, r)) file(c * kCells + r, index);
    }
    geometry.unlockIndexBuffer();
    geometry.unlockVertexBuffer();
}

const TerrainHeightGrid::Triangle* TerrainHeightGrid::triangleAt(float x, float z) const {
    if (!usable_ || !(minX_ < x && x < maxX_ && minZ_ < z && z < maxZ_)) return nullptr;
    int c = std::clamp(cellColumn(x), 0, kCells - 1);
    int r = std::clamp(cellRow(z), 0, kCells - 1);
    for (int32_t i : cells_[static_cast<size_t>(c * kCells + r)]) {
        const Triangle& t = triangles_[static_cast<size_t>(i)];
        if (holds(t, x, z)) return &t;
    }
    return nullptr;
}

Plane TerrainHeightGrid::planeAt(float x, float z) const {
    const Triangle* t = triangleAt(x, z);
    return t ? t->plane : Plane{0, 1, 0, 0};
}

float TerrainHeightGrid::planeHeight(float x, float z, const Plane& plane) {
    if (plane.b == 0) return 0;
    return -(plane.a * x + plane.c * z + plane.d) / plane.b;
}

float TerrainHeightGrid::heightAt(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return 0;
    x = wrapX(x);
    z = wrapZ(z);
    const Triangle* t = triangleAt(x, z);
    return t ? std::clamp(planeHeight(x, z, t->plane), t->lowY, t->highY) : 0.0f;
}

float TerrainHeightGrid::heightAndPlaneAt(Vec3& normal, float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) {
        normal = Vec3{0, 1, 0};
        return 0;
    }
    x = wrapX(x);
    z = wrapZ(z);
    const Triangle* t = triangleAt(x, z);
    if (!t) {
        normal = Vec3{0, 1, 0};
        return 0;
    }
    normal = Vec3{t->plane.a, t->plane.b, t->plane.c};
    return std::clamp(planeHeight(x, z, t->plane), t->lowY, t->highY);
}

float TerrainHeightGrid::wrapX(float x) const {
    if (!tiling_ || !usable_) return x;
    return minX_ + std::fmod(x - minX_ + width_, width_);
}

float TerrainHeightGrid::wrapZ(float z) const {
    if (!tiling_ || !usable_) return z;
    return minZ_ + std::fmod(z - minZ_ + depth_, depth_);
}

bool TerrainHeightGrid::loadBumpHeights(int width, int height, std::span<const uint8_t> reds, float scale,
                                        std::string& error) {
    int shift = 0;
    while (shift < 11 && (1 << shift) < width) ++shift;
    bool powerOfTwo = width >= 2 && width <= kMaxBumpSide && (1 << shift) == width;
    if (!powerOfTwo || height != width) {
        error = "the bump image is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; it must be square with a side of 2, 4, 8 ... 1024";
        return false;
    }
    size_t side = static_cast<size_t>(width);
    if (reds.size() < side * side) {
        error = "the bump image holds fewer pixels than its size";
        return false;
    }
    bumps_.assign(side * side, 0.0f);
    for (size_t i = 0; i < side * side; ++i) bumps_[i] = (static_cast<float>(reds[i]) / 255.0f - 0.5f) * scale;
    bumpSize_ = width;
    bumpShift_ = shift;
    return true;
}

float TerrainHeightGrid::bumpOffset(float x, float z) const {
    if (bumps_.empty()) return 0;
    float u = x - std::floor(x), v = z - std::floor(z);
    if (!std::isfinite(u) || !std::isfinite(v)) return 0;
    float s = static_cast<float>(bumpSize_ - 1);
    int row = std::clamp(static_cast<int>(s * v + 0.5f), 0, bumpSize_ - 1);
    int column = std::clamp(static_cast<int>(s * u + 0.5f), 0, bumpSize_ - 1);
    return bumps_[static_cast<size_t>((row << bumpShift_) + column)];
}

bool TerrainHeightGrid::bodyContacts(ContactArrays& out, CollisionBody& body) const {
    int32_t before = out.count;
    for (int32_t i = 0; i < body.count() && out.count <= 8; ++i) {
        const CollisionShape& shape = body.worldShape(i);
        const Vec3& c = shape.centre();
        float r = shape.radius();
        float cx = wrapX(c.x), cz = wrapZ(c.z);
        // The bump raises the surface under the centre as it does under the corners.
        Plane plane = planeAt(cx, cz);
        plane.d -= bumpOffset(cx, cz) * plane.b;
        float s = plane.a * cx + plane.b * c.y + plane.c * cz + plane.d;
        if (!(s < r)) continue;
        if (shape.type() == ShapeType::Box) {
            const auto& box = static_cast<const GenericShape&>(shape);
            for (const Vec3& p : box.corners()) {
                float px = wrapX(p.x), pz = wrapZ(p.z);
                Vec3 normal;
                float h = heightAndPlaneAt(normal, px, pz) + bumpOffset(px, pz);
                if (p.y < h) out.append(p, normal, h - p.y);
            }
        } else if (shape.type() == ShapeType::Sphere) {
            Vec3 n{plane.a, plane.b, plane.c};
            out.append(c - n * r, n, r - s);
        }
    }
    return out.count > before;
}
