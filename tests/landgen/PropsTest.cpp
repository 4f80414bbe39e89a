#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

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

// The middle of the closed piece each face belongs to: faces meeting at a
// corner position are one piece (a hangar and its lean-to are two).
std::vector<Vec3> pieceCentres(const MeshArrays& m) {
    std::vector<uint32_t> parent(m.faceCount());
    for (uint32_t f = 0; f < m.faceCount(); ++f) parent[f] = f;
    std::function<uint32_t(uint32_t)> root = [&](uint32_t f) { return parent[f] == f ? f : parent[f] = root(parent[f]); };
    std::map<std::tuple<long, long, long>, uint32_t> firstAt;
    for (uint32_t f = 0; f < m.faceCount(); ++f)
        for (int k = 0; k < 3; ++k) {
            Vec3 p = at(m, f, k);
            auto key = std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
            auto [it, fresh] = firstAt.emplace(key, f);
            if (!fresh) parent[root(f)] = root(it->second);
        }
    std::map<uint32_t, std::pair<Vec3, Vec3>> bounds;
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        auto [it, fresh] = bounds.emplace(root(f), std::make_pair(at(m, f, 0), at(m, f, 0)));
        for (int k = 0; k < 3; ++k) {
            Vec3 p = at(m, f, k);
            Vec3& lo = it->second.first;
            Vec3& hi = it->second.second;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    std::vector<Vec3> centres(m.faceCount());
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        const auto& b = bounds[root(f)];
        centres[f] = scale(add(b.first, b.second), 0.5f);
    }
    return centres;
}

}  // namespace

// Closed, outward-bulging pieces show their fronts outside, and their stored
// normals agree with the winding.
TEST(Props, ClosedMeshesFaceOutwards) {
    struct Case {
        const char* name;
        MeshArrays mesh;
    };
    const Case cases[] = {{"hangar", hangarMesh()}, {"rock", rockMesh(71)}, {"bullet", bulletMesh()}};
    for (const Case& c : cases) {
        ASSERT_GT(c.mesh.faceCount(), 0u) << c.name;
        const std::vector<Vec3> centres = pieceCentres(c.mesh);
        for (uint32_t f = 0; f < c.mesh.faceCount(); ++f) {
            Vec3 n = front(c.mesh, f);
            Vec3 mid = scale(add(add(at(c.mesh, f, 0), at(c.mesh, f, 1)), at(c.mesh, f, 2)), 1.0f / 3);
            EXPECT_GT(dot(n, sub(mid, centres[f])), 0) << c.name << " face " << f;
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
