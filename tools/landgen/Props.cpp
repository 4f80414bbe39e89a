#include "tools/landgen/Props.h"

#include <cmath>
#include <vector>

#include "tools/landgen/MeshBuilder.h"
#include "tools/landgen/Noise.h"

namespace landgen {

namespace {

constexpr float kPi = 3.14159265f;

Vec2 uv(float u, float v) { return {u, v}; }

}  // namespace

MeshArrays hangarMesh() {
    MeshBuilder b;
    b.material("hangar.jpg", {1, 1, 1, 1}, 30);
    const float halfLength = 18, halfWidth = 15, wall = 4.5f, arch = 8.5f;
    std::vector<Vec2> profile;  // (z, y)
    profile.push_back({-halfWidth, -0.5f});
    for (int k = 0; k <= 16; ++k) {
        float a = kPi * k / 16;
        profile.push_back({-halfWidth * std::cos(a), wall + arch * std::sin(a)});
    }
    profile.push_back({halfWidth, -0.5f});
    float along = 0;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vec2 p = profile[k], q = profile[k + 1];
        float len = std::hypot(q.x - p.x, q.y - p.y);
        Vec3 a{-halfLength, p.y, p.x}, bb{halfLength, p.y, p.x}, c{halfLength, q.y, q.x}, d{-halfLength, q.y, q.x};
        Vec3 mid{0, (p.y + q.y) / 2 - wall, (p.x + q.x) / 2};
        float u0 = along / 12, u1 = (along + len) / 12;
        b.quadToward(a, bb, c, d, uv(u0, 0), uv(u0, 0.48f), uv(u1, 0.48f), uv(u1, 0), mid);
        along += len;
    }
    // End walls as fans from the floor's middle; the front carries the door.
    for (int end = 0; end < 2; ++end) {
        float x = end == 0 ? -halfLength : halfLength;
        Vec3 outward{end == 0 ? -1.0f : 1.0f, 0, 0};
        Vec3 centre{x, -0.5f, 0};
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            Vec2 p = profile[k], q = profile[k + 1];
            auto tex = [&](Vec2 s) {
                float u = (s.x + halfWidth) / (2 * halfWidth);
                float v = 1 - (s.y + 0.5f) / (wall + arch + 0.5f);
                return end == 0 ? uv(u, 0.5f + 0.5f * v) : uv(u * 2, 0.48f * v);
            };
            b.faceToward(centre, {x, p.y, p.x}, {x, q.y, q.x}, tex({0, -0.5f}), tex(p), tex(q), outward);
        }
    }
    // A lean-to workshop along one side by the doors, clad like the end wall.
    b.box({-halfLength, -0.5f, halfWidth - 1}, {-halfLength + 11, 3.8f, halfWidth + 4.5f}, uv(0.02f, 0.9f), uv(0.1f, 0.97f));
    return b.arrays();
}

MeshArrays houseMesh() {
    MeshBuilder b;
    b.material("house.jpg", {1, 1, 1, 1}, 10);
    const float hx = 4, hz = 3, eave = 4, ridge = 6.5f, below = -2.5f;
    // Walls.
    b.quadToward({-hx, eave, -hz}, {hx, eave, -hz}, {hx, below, -hz}, {-hx, below, -hz}, uv(0, 0), uv(0.5f, 0), uv(0.5f, 0.5f), uv(0, 0.5f), {0, 0, -1});
    b.quadToward({-hx, eave, hz}, {hx, eave, hz}, {hx, below, hz}, {-hx, below, hz}, uv(0, 0), uv(0.5f, 0), uv(0.5f, 0.5f), uv(0, 0.5f), {0, 0, 1});
    b.quadToward({-hx, eave, -hz}, {-hx, eave, hz}, {-hx, below, hz}, {-hx, below, -hz}, uv(0, 0), uv(0.5f, 0), uv(0.5f, 0.5f), uv(0, 0.5f), {-1, 0, 0});
    b.quadToward({hx, eave, -hz}, {hx, eave, hz}, {hx, below, hz}, {hx, below, -hz}, uv(0, 0), uv(0.5f, 0), uv(0.5f, 0.5f), uv(0, 0.5f), {1, 0, 0});
    // Gables.
    b.faceToward({-hx, eave, -hz}, {-hx, eave, hz}, {-hx, ridge, 0}, uv(0, 0.3f), uv(0.5f, 0.3f), uv(0.25f, 0), {-1, 0, 0});
    b.faceToward({hx, eave, -hz}, {hx, eave, hz}, {hx, ridge, 0}, uv(0, 0.3f), uv(0.5f, 0.3f), uv(0.25f, 0), {1, 0, 0});
    // Roof with a small overhang.
    const float o = 0.4f;
    b.quadToward({-hx - o, eave - 0.25f, -hz - o}, {hx + o, eave - 0.25f, -hz - o}, {hx + o, ridge, 0}, {-hx - o, ridge, 0}, uv(0.5f, 0.5f), uv(1, 0.5f), uv(1, 0), uv(0.5f, 0), {0, 1, -1});
    b.quadToward({-hx - o, eave - 0.25f, hz + o}, {hx + o, eave - 0.25f, hz + o}, {hx + o, ridge, 0}, {-hx - o, ridge, 0}, uv(0.5f, 0.5f), uv(1, 0.5f), uv(1, 0), uv(0.5f, 0), {0, 1, 1});
    // Chimney.
    b.box({kChimneyTopX - 0.45f, 4.5f, kChimneyTopZ - 0.45f}, {kChimneyTopX + 0.45f, kChimneyTopY - 0.1f, kChimneyTopZ + 0.45f}, uv(0, 0.5f), uv(0.5f, 1));
    return b.arrays();
}

MeshArrays rockMesh(uint32_t seed) {
    MeshBuilder b;
    b.material("rock.jpg", {1, 1, 1, 1}, 8);
    // An icosahedron split twice, pushed about by noise and squashed.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<int> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                          3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (Vec3& p : v) p = normalise(p);
    for (int level = 0; level < 2; ++level) {
        std::vector<int> next;
        auto mid = [&](int a, int c) {
            v.push_back(normalise(scale(add(v[a], v[c]), 0.5f)));
            return static_cast<int>(v.size()) - 1;
        };
        for (size_t k = 0; k < f.size(); k += 3) {
            int a = f[k], bb = f[k + 1], c = f[k + 2];
            int ab = mid(a, bb), bc = mid(bb, c), ca = mid(c, a);
            for (int i : {a, ab, ca, bb, bc, ab, c, ca, bc, ab, bc, ca}) next.push_back(i);
        }
        f = next;
    }
    Rng rng(seed);
    float sx = rng.range(0.9f, 1.4f), sy = rng.range(0.55f, 0.8f), sz = rng.range(0.8f, 1.2f);
    for (const Vec3& p : v) {
        float n = gradientNoise(p.x * 1.7f + 4, p.z * 1.7f + 4 + p.y, 64, seed) + 0.4f * gradientNoise(p.x * 4 + 9, p.y * 4 + p.z, 64, seed + 1);
        float r = 1 + 0.22f * n;
        Vec3 q{p.x * r * sx, p.y * r * sy + 0.35f * sy, p.z * r * sz};
        b.vertex(q, p, (q.x + q.z) * 0.35f, q.y * 0.35f);
    }
    for (size_t k = 0; k < f.size(); k += 3) {
        Vec3 c = scale(add(add(v[f[k]], v[f[k + 1]]), v[f[k + 2]]), 1.0f / 3);
        b.triangleToward(f[k], f[k + 1], f[k + 2], c);
    }
    b.smoothNormals();
    return b.arrays();
}

MeshArrays treeMesh(float width, float height, const std::string& texture) {
    MeshBuilder b;
    b.material(texture, {1, 1, 1, 1}, 0);
    float w = width / 2;
    b.quadToward({-w, height, 0}, {w, height, 0}, {w, 0, 0}, {-w, 0, 0}, uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1), {0, 0, -1});
    b.quadToward({0, height, -w}, {0, height, w}, {0, 0, w}, {0, 0, -w}, uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1), {-1, 0, 0});
    for (MeshVertex& v : b.arrays().vertices) {
        v.nx = 0;
        v.ny = 1;
        v.nz = 0;
    }
    return b.arrays();
}

MeshArrays millMesh(float hubHeight) {
    MeshBuilder b;
    b.material("mill.jpg", {1, 1, 1, 1}, 40);
    const int sides = 12;
    const float towerZ = 2.4f, bottom = -hubHeight - 1.0f, top = -1.2f;
    for (int k = 0; k < sides; ++k) {
        float a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
        Vec3 p0{1.7f * std::cos(a0), bottom, towerZ + 1.7f * std::sin(a0)};
        Vec3 p1{1.7f * std::cos(a1), bottom, towerZ + 1.7f * std::sin(a1)};
        Vec3 q0{0.9f * std::cos(a0), top, towerZ + 0.9f * std::sin(a0)};
        Vec3 q1{0.9f * std::cos(a1), top, towerZ + 0.9f * std::sin(a1)};
        Vec3 out{std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)};
        b.quadToward(q0, q1, p1, p0, uv(0, 0), uv(1, 0), uv(1, 8), uv(0, 8), out);
    }
    b.box({-1.3f, -1.5f, 0.4f}, {1.3f, 1.3f, 6.0f}, uv(0, 0), uv(1, 1));
    b.box({-0.7f, -0.7f, -0.6f}, {0.7f, 0.7f, 0.4f}, uv(0, 0), uv(1, 1));
    return b.arrays();
}

MeshArrays millRotorMesh(float radius) {
    MeshBuilder b;
    b.material("mill.jpg", {1, 1, 1, 1}, 40);
    b.box({-0.8f, -0.8f, -1.6f}, {0.8f, 0.8f, -0.6f}, uv(0, 0), uv(1, 1));
    for (int blade = 0; blade < 3; ++blade) {
        float a = 2 * kPi * blade / 3 + kPi / 2;
        Vec3 along{std::cos(a), std::sin(a), 0}, across{-std::sin(a), std::cos(a), 0};
        auto at = [&](float r, float c, float z) { return add(add(scale(along, r), scale(across, c)), Vec3{0, 0, z}); };
        // Corners in the box order of a collision shape: "X" is the tip side.
        const float r0 = 0.7f, r1 = radius;
        const float c0 = 0.8f, c1 = 0.3f, z0 = -1.25f, z1 = -0.95f;
        const Vec3 k[8] = {at(r1, c1, z0), at(r1, -c1, z0), at(r0, -c0, z0), at(r0, c0, z0),
                           at(r1, c1, z1), at(r1, -c1, z1), at(r0, -c0, z1), at(r0, c0, z1)};
        // Each face pointed away from the blade's middle.
        Vec3 centre = at((r0 + r1) / 2, 0, (z0 + z1) / 2);
        const int faces[6][4] = {{3, 0, 1, 2}, {4, 7, 6, 5}, {7, 4, 0, 3}, {0, 4, 5, 1}, {2, 1, 5, 6}, {7, 3, 2, 6}};
        for (const auto& q : faces) {
            Vec3 mid = scale(add(add(k[q[0]], k[q[1]]), add(k[q[2]], k[q[3]])), 0.25f);
            b.quadToward(k[q[0]], k[q[1]], k[q[2]], k[q[3]], uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1), sub(mid, centre));
        }
    }
    return b.arrays();
}

MeshArrays gateMesh() {
    MeshBuilder b;
    b.material("gate.tga", {1, 1, 1, 1}, 10);
    const float bar = 1.2f, hz = 0.5f;
    b.box({-12, -8, -hz}, {-12 + bar, 8, hz}, uv(0, 0), uv(1, 4));
    b.box({12 - bar, -8, -hz}, {12, 8, hz}, uv(0, 0), uv(1, 4));
    b.box({-12 + bar, 8 - bar, -hz}, {12 - bar, 8, hz}, uv(0, 0), uv(6, 1));
    b.box({-12 + bar, -8, -hz}, {12 - bar, -8 + bar, hz}, uv(0, 0), uv(6, 1));
    return b.arrays();
}

MeshArrays runwayMesh() {
    MeshBuilder b;
    b.material("runway.jpg", {1, 1, 1, 1}, 0);
    const int across = 2, along = 32;
    const float y = 0.04f;
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            float x0 = -40 + 80.0f * i / across, x1 = -40 + 80.0f * (i + 1) / across;
            float z0 = -320 + 640.0f * j / along, z1 = -320 + 640.0f * (j + 1) / along;
            auto t = [](float x, float z) { return uv((x + 40) / 80, (320 - z) / 640); };
            b.quadToward({x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, t(x0, z1), t(x1, z1), t(x1, z0), t(x0, z0), {0, 1, 0});
        }
    return b.arrays();
}

MeshArrays helipadMesh(float size) {
    MeshBuilder b;
    b.material("helipad.jpg", {1, 1, 1, 1}, 0);
    float h = size / 2, y = 0.04f;
    b.quadToward({-h, y, h}, {h, y, h}, {h, y, -h}, {-h, y, -h}, uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1), {0, 1, 0});
    return b.arrays();
}

MeshArrays pondMesh(float sizeX, float sizeZ) {
    MeshBuilder b;
    b.material("stream.kwi", {1, 1, 1, 0.8f}, 60);
    const int n = 8;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float x0 = -sizeX / 2 + sizeX * i / n, x1 = -sizeX / 2 + sizeX * (i + 1) / n;
            float z0 = -sizeZ / 2 + sizeZ * j / n, z1 = -sizeZ / 2 + sizeZ * (j + 1) / n;
            auto t = [&](float x, float z) { return uv((x / sizeX + 0.5f) * 4, (0.5f - z / sizeZ) * 4); };
            b.quadToward({x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0}, t(x0, z1), t(x1, z1), t(x1, z0), t(x0, z0), {0, 1, 0});
        }
    return b.arrays();
}

MeshArrays bulletMesh() {
    MeshBuilder b;
    b.material("NULL", {1.0f, 0.85f, 0.4f, 1}, 10);
    b.arrays().materials[0].material.emissive = {1.0f, 0.8f, 0.3f, 1};
    b.box({-0.02f, -0.02f, -0.15f}, {0.02f, 0.02f, 0.15f}, uv(0, 0), uv(1, 1));
    return b.arrays();
}

}  // namespace landgen
