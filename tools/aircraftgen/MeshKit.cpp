#include "tools/aircraftgen/MeshKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace aircraftgen {

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 mul(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 unit(Vec3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 1e-12f ? mul(a, 1 / l) : Vec3{0, 0, 0};
}

namespace {

constexpr float kPi = 3.14159265f;

float signedPow(float v, float e) { return v < 0 ? -std::pow(-v, e) : std::pow(v, e); }

}  // namespace

void MeshKit::material(const std::string& texture, ColorF diffuse, float power, ColorF specular, ColorF emissive) {
    MeshMaterial m;
    m.material.diffuse = diffuse;
    m.material.ambient = {diffuse.r * 0.6f, diffuse.g * 0.6f, diffuse.b * 0.6f, diffuse.a};
    m.material.specular = specular;
    m.material.emissive = emissive;
    m.material.power = power;
    if (!texture.empty()) m.textureFileName = texture;
    current_ = static_cast<uint32_t>(mesh_.materials.size());
    mesh_.materials.push_back(m);
}

int MeshKit::vertex(Vec3 p, Vec3 hint, Vec2 uv) {
    MeshVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.u = uv.x;
    v.v = uv.y;
    mesh_.vertices.push_back(v);
    hints_.push_back(hint);
    groups_.push_back(group_);
    return static_cast<int>(mesh_.vertices.size()) - 1;
}

void MeshKit::triangle(int a, int b, int c) {
    if (mesh_.materials.empty()) material("", {0.8f, 0.8f, 0.8f, 1});
    auto pos = [&](int i) {
        const MeshVertex& v = mesh_.vertices[size_t(i)];
        return Vec3{v.x, v.y, v.z};
    };
    Vec3 n = cross(sub(pos(b), pos(a)), sub(pos(c), pos(a)));
    if (dot(n, n) < 1e-20f) return;
    Vec3 hint = add(add(hints_[size_t(a)], hints_[size_t(b)]), hints_[size_t(c)]);
    if (dot(n, hint) < 0) std::swap(b, c);
    for (int i : {a, b, c}) mesh_.indices.push_back(static_cast<uint16_t>(i));
    mesh_.attributes.push_back(current_);
}

void MeshKit::quad(int a, int b, int c, int d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void MeshKit::loft(const std::vector<Section>& sections, int around, UvRect uv) {
    crease();
    size_t first = mesh_.vertices.size();
    float z0 = sections.front().z, z1 = sections.back().z;
    for (const Section& s : sections) {
        for (int k = 0; k <= around; ++k) {
            float t = float(k) / float(around);
            float a = t * 2 * kPi;
            float e = 2 / s.power;
            float sx = signedPow(std::sin(a), e), sy = signedPow(std::cos(a), e);
            Vec3 p{s.cx + s.halfW * sx, s.cy + s.halfH * sy, s.z};
            Vec3 hint{sx / std::max(s.halfW, 1e-4f), sy / std::max(s.halfH, 1e-4f), 0};
            vertex(p, unit(hint), uv.at((z0 - s.z) / (z0 - z1), t));
        }
    }
    int ring = around + 1;
    for (size_t i = 0; i + 1 < sections.size(); ++i)
        for (int k = 0; k < around; ++k) {
            int a = int(first) + int(i) * ring + k;
            quad(a, a + 1, a + 1 + ring, a + ring);
        }
    // End caps: a fan round the centre of each end ring, flat.
    for (int end = 0; end < 2; ++end) {
        const Section& s = end == 0 ? sections.front() : sections.back();
        if (s.halfW < 1e-4f && s.halfH < 1e-4f) continue;
        crease();
        Vec3 out{0, 0, end == 0 ? (z0 < z1 ? -1.0f : 1.0f) : (z0 < z1 ? 1.0f : -1.0f)};
        int base = int(first) + (end == 0 ? 0 : int(sections.size() - 1) * ring);
        int centre = vertex({s.cx, s.cy, s.z}, out, uv.at(end == 0 ? 0.0f : 1.0f, 0.25f));
        std::vector<int> rim;
        for (int k = 0; k <= around; ++k) {
            const MeshVertex& v = mesh_.vertices[size_t(base + k)];
            rim.push_back(vertex({v.x, v.y, v.z}, out, {v.u, v.v}));
        }
        for (int k = 0; k < around; ++k) triangle(centre, rim[size_t(k)], rim[size_t(k + 1)]);
    }
    crease();
}

void MeshKit::panel(const Panel& p, UvRect uv) {
    crease();
    // Upper surface from the trailing edge forward, then the lower surface
    // back: one closed ring per span station, cosine-spaced along the chord.
    std::vector<float> xs;
    for (int i = 0; i <= p.chordPoints; ++i) {
        float t = float(i) / float(p.chordPoints);
        xs.push_back(0.5f * (1 - std::cos(t * kPi)));
    }
    struct ProfilePoint {
        float x, up;
        int side;
    };
    std::vector<ProfilePoint> ring;
    for (int i = p.chordPoints; i >= 0; --i) ring.push_back({xs[size_t(i)], 0, 1});
    for (int i = 1; i <= p.chordPoints; ++i) ring.push_back({xs[size_t(i)], 0, -1});
    size_t first = mesh_.vertices.size();
    int n = int(ring.size());
    for (int s = 0; s <= p.spanPoints; ++s) {
        float f = float(s) / float(p.spanPoints);
        float x = p.x0 + (p.x1 - p.x0) * f;
        float chord = p.c0 + (p.c1 - p.c0) * f;
        float along = std::fabs(x - p.x0);
        for (int k = 0; k < n; ++k) {
            float c = ring[size_t(k)].x;
            float t = p.thickness;
            float half = 5 * t * (0.2969f * std::sqrt(c) - 0.126f * c - 0.3516f * c * c + 0.2843f * c * c * c - 0.1036f * c * c * c * c);
            float camber = p.camber * 4 * c * (1 - c);
            float yMid = p.y + p.rise * along + camber * chord;
            float y = yMid + ring[size_t(k)].side * half * chord;
            float z = p.lead * chord - c * chord - p.sweepBack * along;
            Vec3 hint{0, float(ring[size_t(k)].side), 0};
            if (c < 0.02f) hint = {0, hint.y * 0.3f, 1};
            if (c > 0.98f) hint = {0, hint.y * 0.3f, -1};
            vertex({x, y, z}, unit(hint), uv.at(f, c));
        }
    }
    for (int s = 0; s < p.spanPoints; ++s)
        for (int k = 0; k < n - 1; ++k) {
            int a = int(first) + s * n + k;
            quad(a, a + 1, a + 1 + n, a + n);
        }
    // Flat end ribs.
    for (int end = 0; end < 2; ++end) {
        crease();
        float dir = (p.x1 > p.x0) == (end == 1) ? 1.0f : -1.0f;
        int base = int(first) + (end == 0 ? 0 : p.spanPoints * n);
        std::vector<int> rib;
        for (int k = 0; k < n; ++k) {
            const MeshVertex& v = mesh_.vertices[size_t(base + k)];
            rib.push_back(vertex({v.x, v.y, v.z}, {dir, 0, 0}, {v.u, v.v}));
        }
        // Upper point k pairs with lower point n-1-k.
        for (int k = 0; k < p.chordPoints; ++k)
            quad(rib[size_t(k)], rib[size_t(k + 1)], rib[size_t(n - 2 - k)], rib[size_t(n - 1 - k)]);
    }
    crease();
}

void MeshKit::tube(const std::vector<Vec3>& path, float radius, int around) {
    crease();
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vec3 a = path[i], b = path[i + 1];
        Vec3 axis = unit(sub(b, a));
        Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 u = unit(cross(axis, ref)), v = cross(axis, u);
        size_t first = mesh_.vertices.size();
        for (int end = 0; end < 2; ++end)
            for (int k = 0; k <= around; ++k) {
                float ang = float(k) / float(around) * 2 * kPi;
                Vec3 n = add(mul(u, std::cos(ang)), mul(v, std::sin(ang)));
                vertex(add(end ? b : a, mul(n, radius)), n, {0.5f, 0.5f});
            }
        for (int k = 0; k < around; ++k) {
            int q = int(first) + k;
            quad(q, q + 1, q + 2 + around, q + 1 + around);
        }
        crease();
    }
}

void MeshKit::wheel(float radius, float width, ColorF tyre, ColorF hub) {
    material("", tyre, 8, {0.1f, 0.1f, 0.1f, 1});
    // The tyre: a torus-like ring round x, rounded across its width.
    const int around = 24, across = 8;
    float tube = width * 0.5f;
    float mid = radius - tube;
    size_t first = mesh_.vertices.size();
    crease();
    for (int i = 0; i <= around; ++i) {
        float a = float(i) / float(around) * 2 * kPi;
        for (int j = 0; j <= across; ++j) {
            float b = float(j) / float(across) * 2 * kPi;
            float r = mid + tube * std::cos(b);
            Vec3 n{std::sin(b), std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)};
            vertex({tube * std::sin(b), r * std::cos(a), r * std::sin(a)}, n, {0.5f, 0.5f});
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            int a = int(first) + i * (across + 1) + j;
            quad(a, a + 1, a + across + 2, a + across + 1);
        }
    // The hub: a short drum inside the tyre.
    material("", hub, 40);
    std::vector<Section> drum;
    float hw = width * 0.42f, hr = mid * 1.02f;
    drum.push_back({-hw, 0, 0, hr * 0.3f, hr * 0.3f, 2});
    drum.push_back({-hw * 0.8f, 0, 0, hr, hr, 2});
    drum.push_back({hw * 0.8f, 0, 0, hr, hr, 2});
    drum.push_back({hw, 0, 0, hr * 0.3f, hr * 0.3f, 2});
    size_t from = mesh_.vertices.size();
    loft(drum, 16, {});
    transform(from, [](Vec3 p) { return Vec3{p.z, p.y, -p.x}; }, [](Vec3 n) { return Vec3{n.z, n.y, -n.x}; });
}

void MeshKit::disc(float radius, float y, int segments, UvRect uv) {
    for (int side = 0; side < 2; ++side) {
        crease();
        Vec3 n{0, side ? -1.0f : 1.0f, 0};
        int centre = vertex({0, y, 0}, n, uv.at(0.5f, 0.5f));
        std::vector<int> rim;
        for (int k = 0; k <= segments; ++k) {
            float a = float(k) / float(segments) * 2 * kPi;
            rim.push_back(vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                                 uv.at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a))));
        }
        for (int k = 0; k < segments; ++k) triangle(centre, rim[size_t(k)], rim[size_t(k + 1)]);
    }
    crease();
}

void MeshKit::box(Vec3 lo, Vec3 hi, UvRect uv) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    Vec3 c = mul(add(lo, hi), 0.5f), h = mul(sub(hi, lo), 0.5f);
    for (const Vec3& n : normals) {
        crease();
        // Two axes across the face.
        Vec3 a = std::fabs(n.x) > 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 b = cross(n, a);
        auto corner = [&](float s, float t) {
            Vec3 d = add(add(n, mul(a, s)), mul(b, t));
            return Vec3{c.x + d.x * h.x, c.y + d.y * h.y, c.z + d.z * h.z};
        };
        int q0 = vertex(corner(-1, -1), n, uv.at(0, 0)), q1 = vertex(corner(1, -1), n, uv.at(1, 0));
        int q2 = vertex(corner(1, 1), n, uv.at(1, 1)), q3 = vertex(corner(-1, 1), n, uv.at(0, 1));
        quad(q0, q1, q2, q3);
    }
    crease();
}

void MeshKit::transform(size_t from, const std::function<Vec3(Vec3)>& point, const std::function<Vec3(Vec3)>& normal) {
    for (size_t i = from; i < mesh_.vertices.size(); ++i) {
        MeshVertex& v = mesh_.vertices[i];
        Vec3 p = point({v.x, v.y, v.z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        hints_[i] = normal(hints_[i]);
    }
}

MeshArrays MeshKit::finish() const {
    MeshArrays out = mesh_;
    // Only rotations are applied to finished faces, so their winding still
    // agrees with the hints.
    using Key = std::tuple<int, int, int, int>;
    auto key = [&](size_t i) {
        const MeshVertex& v = out.vertices[i];
        return Key{int(std::lround(v.x * 1e5f)), int(std::lround(v.y * 1e5f)), int(std::lround(v.z * 1e5f)), groups_[i]};
    };
    std::map<Key, Vec3> sums;
    for (size_t f = 0; f < out.indices.size(); f += 3) {
        const MeshVertex& a = out.vertices[out.indices[f]];
        const MeshVertex& b = out.vertices[out.indices[f + 1]];
        const MeshVertex& c = out.vertices[out.indices[f + 2]];
        Vec3 n = cross(Vec3{b.x - a.x, b.y - a.y, b.z - a.z}, Vec3{c.x - a.x, c.y - a.y, c.z - a.z});
        for (int k = 0; k < 3; ++k) {
            Vec3& s = sums[key(out.indices[f + size_t(k)])];
            s = add(s, n);
        }
    }
    for (size_t i = 0; i < out.vertices.size(); ++i) {
        auto it = sums.find(key(i));
        Vec3 n = it != sums.end() ? unit(it->second) : unit(hints_[i]);
        if (dot(n, n) == 0) n = {0, 1, 0};
        out.vertices[i].nx = n.x;
        out.vertices[i].ny = n.y;
        out.vertices[i].nz = n.z;
    }
    return out;
}

void meshBox(const MeshArrays& mesh, Vec3& lo, Vec3& hi) {
    lo = {1e9f, 1e9f, 1e9f};
    hi = {-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : mesh.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
}

}  // namespace aircraftgen
