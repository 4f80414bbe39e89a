#include "platform/mesh/MeshGeometry.h"

#include <cmath>
#include <limits>

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 position(const MeshVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

MeshGeometry::MeshGeometry(uint32_t faceCount, uint32_t vertexCount)
    : vertices(vertexCount), indices(size_t{faceCount} * 3), attributes(faceCount) {}

Result MeshGeometry::checkCounts(uint32_t faceCount, uint32_t vertexCount) {
    if (faceCount == 0 || vertexCount == 0 || vertexCount > kMaxMeshVertices) return GFXERR_INVALIDCALL;
    // Three 16-bit indices per face must stay addressable as one array.
    if (faceCount > std::numeric_limits<uint32_t>::max() / 6) return GFXERR_INVALIDCALL;
    return RC_OK;
}

Result MeshGeometry::checkArrays(const MeshArrays& arrays) {
    if (arrays.indices.size() % 3 != 0 || arrays.indices.size() / 3 > std::numeric_limits<uint32_t>::max())
        return GFXERR_INVALIDCALL;
    uint32_t faces = arrays.faceCount();
    if (!arrays.attributes.empty() && arrays.attributes.size() != faces) return GFXERR_INVALIDCALL;
    if (arrays.vertices.size() > kMaxMeshVertices) return GFXERR_INVALIDCALL;
    for (uint16_t index : arrays.indices)
        if (index >= arrays.vertices.size()) return GFXERR_INVALIDCALL;
    return checkCounts(faces, static_cast<uint32_t>(arrays.vertices.size()));
}

void MeshGeometry::assignArrays(const MeshArrays& arrays) {
    vertices = arrays.vertices;
    indices = arrays.indices;
    if (!arrays.attributes.empty()) attributes = arrays.attributes;
}

Result MeshGeometry::create(uint32_t faceCount, uint32_t vertexCount, std::unique_ptr<MeshGeometry>& out) {
    Result r = checkCounts(faceCount, vertexCount);
    if (failed(r)) return r;
    out.reset(new MeshGeometry(faceCount, vertexCount));
    return RC_OK;
}

Result MeshGeometry::createFromArrays(const MeshArrays& arrays, std::unique_ptr<MeshGeometry>& out) {
    Result r = checkArrays(arrays);
    if (failed(r)) return r;
    uint32_t vertexCount = static_cast<uint32_t>(arrays.vertices.size());
    std::unique_ptr<MeshGeometry> made(new MeshGeometry(arrays.faceCount(), vertexCount));
    made->assignArrays(arrays);
    out = std::move(made);
    return RC_OK;
}

Result MeshGeometry::lock(LockState& state, uint32_t flags) {
    if (locksFail) return GFXERR_INVALIDCALL;
    ++state.depth;
    if (!(flags & MESH_LOCK_READONLY)) state.writes = true;
    return RC_OK;
}

Result MeshGeometry::unlock(LockState& state, uint32_t& changes) {
    if (state.depth == 0) return GFXERR_INVALIDCALL;
    if (--state.depth == 0 && state.writes) {
        state.writes = false;
        ++changes;
    }
    return RC_OK;
}

Result MeshGeometry::lockVertexBuffer(uint32_t flags, MeshVertex** data) {
    Result r = lock(vertexLock, flags);
    if (data) *data = succeeded(r) ? vertices.data() : nullptr;
    return r;
}

Result MeshGeometry::unlockVertexBuffer() { return unlock(vertexLock, vertexChanges); }

Result MeshGeometry::lockIndexBuffer(uint32_t flags, uint16_t** data) {
    Result r = lock(indexLock, flags);
    if (data) *data = succeeded(r) ? indices.data() : nullptr;
    return r;
}

Result MeshGeometry::unlockIndexBuffer() { return unlock(indexLock, indexChanges); }

Result MeshGeometry::lockAttributeBuffer(uint32_t flags, uint32_t** data) {
    Result r = lock(attributeLock, flags);
    if (data) *data = succeeded(r) ? attributes.data() : nullptr;
    return r;
}

Result MeshGeometry::unlockAttributeBuffer() { return unlock(attributeLock, attributeChanges); }

void computeVertexNormals(std::span<MeshVertex> vertices, std::span<const uint16_t> indices) {
    std::vector<Vec3> sums(vertices.size());
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        uint16_t i0 = indices[f], i1 = indices[f + 1], i2 = indices[f + 2];
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
        Vec3 p0 = position(vertices[i0]);
        Vec3 n = cross(sub(position(vertices[i1]), p0), sub(position(vertices[i2]), p0));
        float length = std::sqrt(dot(n, n));
        if (!(length > 0) || !std::isfinite(length)) continue;
        n = {n.x / length, n.y / length, n.z / length};
        for (uint16_t i : {i0, i1, i2}) {
            sums[i].x += n.x;
            sums[i].y += n.y;
            sums[i].z += n.z;
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 s = sums[i];
        float length = std::sqrt(dot(s, s));
        if (length > 0) s = {s.x / length, s.y / length, s.z / length};
        vertices[i].nx = s.x;
        vertices[i].ny = s.y;
        vertices[i].nz = s.z;
    }
}

Result MeshGeometry::computeNormals() {
    computeVertexNormals(vertices, indices);
    ++vertexChanges;
    return RC_OK;
}

bool MeshGeometry::intersect(const Vec3& origin, const Vec3& direction, MeshHit* nearest, uint32_t* hitCount) const {
    uint32_t hits = 0;
    MeshHit best;
    best.distance = std::numeric_limits<float>::infinity();
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        uint16_t i0 = indices[f], i1 = indices[f + 1], i2 = indices[f + 2];
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
        Vec3 p0 = position(vertices[i0]);
        Vec3 e1 = sub(position(vertices[i1]), p0);
        Vec3 e2 = sub(position(vertices[i2]), p0);
        Vec3 p = cross(direction, e2);
        float det = dot(e1, p);
        if (det == 0 || !std::isfinite(det)) continue;
        float inv = 1.0f / det;
        Vec3 t = sub(origin, p0);
        float u = dot(t, p) * inv;
        if (u < 0 || u > 1) continue;
        Vec3 q = cross(t, e1);
        float v = dot(direction, q) * inv;
        if (v < 0 || u + v > 1) continue;
        float distance = dot(e2, q) * inv;
        if (distance < 0) continue;
        ++hits;
        if (distance < best.distance) best = {static_cast<uint32_t>(f / 3), u, v, distance};
    }
    if (hitCount) *hitCount = hits;
    if (hits && nearest) *nearest = best;
    return hits > 0;
}

void MeshGeometry::computeBoundingBox(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3{};
        return;
    }
    min = max = position(vertices[0]);
    for (const MeshVertex& v : vertices) {
        min = {std::fmin(min.x, v.x), std::fmin(min.y, v.y), std::fmin(min.z, v.z)};
        max = {std::fmax(max.x, v.x), std::fmax(max.y, v.y), std::fmax(max.z, v.z)};
    }
}

Result MeshGeometry::drawSubset(uint32_t) { return GFXERR_INVALIDCALL; }
