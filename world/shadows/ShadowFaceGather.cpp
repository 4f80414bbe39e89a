#include "world/shadows/ShadowFaceGather.h"

#include <algorithm>

#include "platform/math/Maths.h"

ShadowFaceGather::ShadowFaceGather()
    : positions_(static_cast<size_t>(kMaxVertices)), taken_(static_cast<size_t>(kMaxFaces), 0) {}

void ShadowFaceGather::reset() {
    std::fill(taken_.begin(), taken_.begin() + takenCount_, uint8_t{0});
    takenCount_ = 0;
    count_ = 0;
    gathered_ = false;
}

bool ShadowFaceGather::passes(const ShadowFaceQuery& q, int face) {
    size_t base = static_cast<size_t>(face) * 3;
    Vec3 p[3];
    for (size_t k = 0; k < 3; ++k) {
        uint16_t i = q.indices[base + k];
        if (i >= q.vertices.size()) return false;
        const MeshVertex& v = q.vertices[i];
        p[k] = Vec3{v.x, v.y, v.z};
    }
    Vec3 n = vec3Cross(p[2] - p[1], p[1] - p[0]);
    if (vec3Dot(n, q.lightDirection) > 0) return false;
    if (!(vec3Dot(n, q.casterCentre - p[0]) < 0)) return false;
    if (q.clip && q.prism) {
        for (const Plane& plane : *q.prism)
            if (planeDotCoord(plane, p[0]) > 0 && planeDotCoord(plane, p[1]) > 0 && planeDotCoord(plane, p[2]) > 0)
                return false;
    }
    return true;
}

namespace {

int usableFaces(const ShadowFaceQuery& q) {
    return std::min(q.faceCount, static_cast<int>(q.indices.size() / 3));
}

}  // namespace

int ShadowFaceGather::addFaces(const ShadowFaceQuery& q) {
    int first = count_;
    if (q.faceCount >= kMaxFaces) return first;
    int faces = usableFaces(q);
    takenCount_ = std::max(takenCount_, faces);
    for (int f = 0; f < faces && count_ < kMaxVertices; ++f) {
        if (taken_[static_cast<size_t>(f)]) {
            gathered_ = true;
            continue;
        }
        if (!passes(q, f)) continue;
        size_t base = static_cast<size_t>(f) * 3;
        for (size_t k = 0; k < 3; ++k) {
            const MeshVertex& v = q.vertices[q.indices[base + k]];
            positions_[static_cast<size_t>(count_++)] = Vec3{v.x, v.y, v.z};
        }
        taken_[static_cast<size_t>(f)] = 1;
        gathered_ = true;
    }
    return first;
}

bool ShadowFaceGather::anyFace(const ShadowFaceQuery& q) {
    if (q.faceCount >= kMaxFaces) return false;
    int faces = usableFaces(q);
    for (int f = 0; f < faces; ++f)
        if (passes(q, f)) return true;
    return false;
}
