#pragma once
// The receiver side of a shadow, on the processor: the faces of a receiver's
// mesh that can lie in a caster's shadow prism, gathered as plain positions
// for one draw. A face counts when it is turned to the sun, the caster lies
// on its front, and (with clipping) no prism plane has all three corners
// outside. Each face is taken at most once between two draws; meshes of
// kMaxFaces faces or more receive nothing.
//
// All inputs are in the receiver's mesh space.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshTypes.h"
#include "world/shadows/ShadowGeometry.h"

struct ShadowFaceQuery {
    std::span<const MeshVertex> vertices;
    std::span<const uint16_t> indices;
    int faceCount = 0;
    Vec3 lightDirection;  // towards the sun, not normalised
    Vec3 casterCentre;
    const ShadowPrism* prism = nullptr;
    bool clip = true;
};

class ShadowFaceGather {
public:
    static constexpr int kMaxFaces = 8192;
    static constexpr int kMaxVertices = 3 * kMaxFaces;

    ShadowFaceGather();

    // Adds the passing faces not yet taken; nothing for kMaxFaces faces or
    // more. Returns the index of the first vertex added (the count before).
    int addFaces(const ShadowFaceQuery& query);
    // The same tests without gathering: true at the first face that passes.
    static bool anyFace(const ShadowFaceQuery& query);

    // Positions gathered since the last reset, three per face.
    std::span<const Vec3> positions() const { return {positions_.data(), static_cast<size_t>(count_)}; }
    int vertexCount() const { return count_; }
    bool gathered() const { return gathered_; }
    // After a draw: no vertices, every face free again.
    void reset();

private:
    static bool passes(const ShadowFaceQuery& query, int face);

    std::vector<Vec3> positions_;
    std::vector<uint8_t> taken_;
    int takenCount_ = 0;  // faces of the current mesh the flags cover
    int count_ = 0;
    bool gathered_ = false;
};
