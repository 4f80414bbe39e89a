#include "tools/landgen/MeshBuilder.h"

#include <cmath>
#include <utility>

namespace landgen {

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalise(Vec3 a) {
    float l = std::sqrt(dot(a, a));
    return l > 0 ? scale(a, 1 / l) : Vec3{0, 1, 0};
}

void MeshBuilder::material(const std::string& texture, ColorF diffuse, float power) {
    MeshMaterial m;
    m.material.diffuse = diffuse;
    m.material.ambient = diffuse;
    m.material.specular = {0.1f, 0.1f, 0.1f, 1};
    m.material.emissive = {0, 0, 0, 0};
    m.material.power = power;
    if (!texture.empty() && texture != "NULL") m.textureFileName = texture;
    currentMaterial_ = static_cast<uint32_t>(mesh_.materials.size());
    mesh_.materials.push_back(m);
}

int MeshBuilder::vertex(Vec3 p, Vec3 n, float u, float v) {
    MeshVertex mv;
    mv.x = p.x;
    mv.y = p.y;
    mv.z = p.z;
    mv.nx = n.x;
    mv.ny = n.y;
    mv.nz = n.z;
    mv.u = u;
    mv.v = v;
    mesh_.vertices.push_back(mv);
    return static_cast<int>(mesh_.vertices.size()) - 1;
}

void MeshBuilder::triangle(int a, int b, int c) {
    if (mesh_.materials.empty()) material("NULL");
    mesh_.indices.push_back(static_cast<uint16_t>(a));
    mesh_.indices.push_back(static_cast<uint16_t>(b));
    mesh_.indices.push_back(static_cast<uint16_t>(c));
    mesh_.attributes.push_back(currentMaterial_);
}

void MeshBuilder::faceToward(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, Vec3 outward) {
    Vec3 n = cross(sub(b, a), sub(c, a));
    if (dot(n, outward) < 0) {
        std::swap(b, c);
        std::swap(tb, tc);
        n = scale(n, -1);
    }
    n = normalise(n);
    int ia = vertex(a, n, ta.x, ta.y), ib = vertex(b, n, tb.x, tb.y), ic = vertex(c, n, tc.x, tc.y);
    triangle(ia, ib, ic);
}

void MeshBuilder::quadToward(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td, Vec3 outward) {
    Vec3 n = cross(sub(b, a), sub(c, a));
    if (dot(n, outward) < 0)
        quad(d, c, b, a, td, tc, tb, ta);
    else
        quad(a, b, c, d, ta, tb, tc, td);
}

void MeshBuilder::triangleToward(int a, int b, int c, Vec3 outward) {
    const MeshVertex& va = mesh_.vertices[a];
    const MeshVertex& vb = mesh_.vertices[b];
    const MeshVertex& vc = mesh_.vertices[c];
    Vec3 pa{va.x, va.y, va.z}, pb{vb.x, vb.y, vb.z}, pc{vc.x, vc.y, vc.z};
    if (dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0)
        triangle(a, c, b);
    else
        triangle(a, b, c);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td) {
    // Clockwise from the front: (b - a) x (c - a) is the front normal.
    Vec3 n = normalise(cross(sub(b, a), sub(c, a)));
    int ia = vertex(a, n, ta.x, ta.y), ib = vertex(b, n, tb.x, tb.y);
    int ic = vertex(c, n, tc.x, tc.y), id = vertex(d, n, td.x, td.y);
    triangle(ia, ib, ic);
    triangle(ia, ic, id);
}

void MeshBuilder::boxCorners(const Vec3 k[8], Vec2 t0, Vec2 t1) {
    Vec2 a{t0.x, t0.y}, b{t1.x, t0.y}, c{t1.x, t1.y}, d{t0.x, t1.y};
    // Corner order X,Y,z  X,y,z  x,y,z  x,Y,z  X,Y,Z  X,y,Z  x,y,Z  x,Y,Z.
    quad(k[3], k[0], k[1], k[2], a, b, c, d);  // -z face
    quad(k[4], k[7], k[6], k[5], a, b, c, d);  // +z
    quad(k[7], k[4], k[0], k[3], a, b, c, d);  // +y, seen from above
    quad(k[0], k[4], k[5], k[1], a, b, c, d);  // +x
    quad(k[2], k[1], k[5], k[6], a, b, c, d);  // -y
    quad(k[7], k[3], k[2], k[6], a, b, c, d);  // -x
}

void MeshBuilder::box(Vec3 lo, Vec3 hi, Vec2 uv0, Vec2 uv1) {
    const Vec3 k[8] = {{hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z},
                       {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}};
    boxCorners(k, uv0, uv1);
}

void MeshBuilder::smoothNormals() {
    std::vector<Vec3> sum(mesh_.vertices.size());
    for (size_t f = 0; f + 2 < mesh_.indices.size(); f += 3) {
        const MeshVertex& a = mesh_.vertices[mesh_.indices[f]];
        const MeshVertex& b = mesh_.vertices[mesh_.indices[f + 1]];
        const MeshVertex& c = mesh_.vertices[mesh_.indices[f + 2]];
        Vec3 pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, pc{c.x, c.y, c.z};
        Vec3 n = cross(sub(pb, pa), sub(pc, pa));
        for (int k = 0; k < 3; ++k) sum[mesh_.indices[f + k]] = add(sum[mesh_.indices[f + k]], n);
    }
    for (size_t i = 0; i < sum.size(); ++i) {
        Vec3 n = normalise(sum[i]);
        mesh_.vertices[i].nx = n.x;
        mesh_.vertices[i].ny = n.y;
        mesh_.vertices[i].nz = n.z;
    }
}

}  // namespace landgen
