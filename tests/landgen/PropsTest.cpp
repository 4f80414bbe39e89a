#include <gtest/gtest.h>

#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Props.h"

using namespace landgen;

namespace {

Vec3 at(const MeshArrays& m, uint32_t face, int corner) {
    const MeshVertex& v = m.vertices[m.indices[face * 3 + corner]];
    return {v.x, v.y, v.z};
}

// The front of a face, clockwise seen from it, as the renderer culls.
Vec3 front(const MeshArrays& m, uint32_t f) {
    Vec3 a = at(m, f, 0), b = at(m, f, 1), c = at(m, f, 2);
    return cross(sub(b, a), sub(c, a));
}

Vec3 centreOf(const MeshArrays& m) {
    Vec3 lo = {1e9f, 1e9f, 1e9f}, hi = {-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    return scale(add(lo, hi), 0.5f);
}

}  // namespace

// Closed, outward-bulging meshes show their fronts outside, and their stored
// normals agree with the winding.
TEST(Props, ClosedMeshesFaceOutwards) {
    struct Case {
        const char* name;
        MeshArrays mesh;
    };
    const Case cases[] = {{"hangar", hangarMesh()}, {"rock", rockMesh(71)}, {"bullet", bulletMesh()}};
    for (const Case& c : cases) {
        Vec3 centre = centreOf(c.mesh);
        ASSERT_GT(c.mesh.faceCount(), 0u) << c.name;
        for (uint32_t f = 0; f < c.mesh.faceCount(); ++f) {
            Vec3 n = front(c.mesh, f);
            Vec3 mid = scale(add(add(at(c.mesh, f, 0), at(c.mesh, f, 1)), at(c.mesh, f, 2)), 1.0f / 3);
            EXPECT_GT(dot(n, sub(mid, centre)), 0) << c.name << " face " << f;
            const MeshVertex& v = c.mesh.vertices[c.mesh.indices[f * 3]];
            EXPECT_GT(dot(n, Vec3{v.nx, v.ny, v.nz}), 0) << c.name << " face " << f;
        }
    }
}

TEST(Props, FlatPiecesFaceUp) {
    const MeshArrays meshes[] = {runwayMesh(), helipadMesh(40), pondMesh(80, 80)};
    for (const MeshArrays& m : meshes)
        for (uint32_t f = 0; f < m.faceCount(); ++f) EXPECT_GT(front(m, f).y, 0) << "face " << f;
}
