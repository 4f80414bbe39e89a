#pragma once
// Builds meshes on the processor for the .kwx and .x writers. Faces are
// wound clockwise seen from their front, as the renderer's default culling
// and the terrain height grid expect.
#include <string>

#include "platform/math/MathTypes.h"
#include "platform/mesh/MeshTypes.h"

namespace landgen {

class MeshBuilder {
public:
    // Adds a material; later faces use it. "NULL" or empty: untextured.
    void material(const std::string& texture, ColorF diffuse = {1, 1, 1, 1}, float power = 20);

    int vertex(Vec3 p, Vec3 n, float u, float v);
    // Corners in clockwise order seen from the front, with their uvs.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td);
    void triangle(int a, int b, int c);
    // A flat triangle or quad turned so that its front faces along `outward`.
    void faceToward(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc, Vec3 outward);
    void quadToward(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td, Vec3 outward);
    // Shared vertices: the triangle's order is swapped when its front would
    // not face along `outward`.
    void triangleToward(int a, int b, int c, Vec3 outward);
    // An axis-aligned box; each face maps the uv rectangle (u0, v0)-(u1, v1).
    void box(Vec3 lo, Vec3 hi, Vec2 uv0, Vec2 uv1);
    // A box of eight corners in the collision-shape corner order.
    void boxCorners(const Vec3 corners[8], Vec2 uv0, Vec2 uv1);

    // Unit normals summed from the faces around each vertex.
    void smoothNormals();

    const MeshArrays& arrays() const { return mesh_; }
    MeshArrays& arrays() { return mesh_; }

private:
    MeshArrays mesh_;
    uint32_t currentMaterial_ = 0;
};

Vec3 add(Vec3 a, Vec3 b);
Vec3 sub(Vec3 a, Vec3 b);
Vec3 scale(Vec3 a, float s);
Vec3 cross(Vec3 a, Vec3 b);
float dot(Vec3 a, Vec3 b);
Vec3 normalise(Vec3 a);

}  // namespace landgen
