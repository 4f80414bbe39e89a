#pragma once
// Scenes without a graphics device: a render context made with none, meshes
// from arrays, and terrain squares whose heights come from a function.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/mesh/MeshGeometry.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneObject.h"

inline MeshMaterial plainMaterial() {
    MeshMaterial m;
    m.material.diffuse = ColorF{1, 1, 1, 1};
    return m;
}

// A square of `cells` x `cells` cells from (x0, z0), `size` wide, heights
// from `height`; cell corners A (x0,z0), B (x0,z1), C (x1,z0), D (x1,z1) give
// the faces (A,B,C) and (C,B,D), or the reverse winding when `reversed`.
inline std::unique_ptr<Mesh> makeTerrainMesh(RenderContext& context, int cells, float x0, float z0, float size,
                                             const std::function<float(float, float)>& height,
                                             bool reversed = false) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    float step = size / static_cast<float>(cells);
    int side = cells + 1;
    for (int i = 0; i < side; ++i)
        for (int k = 0; k < side; ++k) {
            MeshVertex v;
            v.x = x0 + static_cast<float>(i) * step;
            v.z = z0 + static_cast<float>(k) * step;
            v.y = height(v.x, v.z);
            v.u = v.x / size;
            v.v = v.z / size;
            vertices.push_back(v);
        }
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            auto at = [side](int a, int b) { return static_cast<uint16_t>(a * side + b); };
            uint16_t A = at(i, k), B = at(i, k + 1), C = at(i + 1, k), D = at(i + 1, k + 1);
            if (reversed)
                indices.insert(indices.end(), {C, D, B, A, C, B});
            else
                indices.insert(indices.end(), {A, B, C, C, B, D});
        }
    computeVertexNormals(vertices, indices);
    MeshMaterial material = plainMaterial();
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                           static_cast<int32_t>(indices.size()), &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

// A closed box from lo to hi, faces clockwise seen from outside.
inline std::unique_ptr<Mesh> makeBoxMesh(RenderContext& context, Vec3 lo, Vec3 hi) {
    std::vector<MeshVertex> vertices;
    for (int k = 0; k < 8; ++k) {
        MeshVertex v;
        v.x = (k & 1) ? hi.x : lo.x;
        v.y = (k & 2) ? hi.y : lo.y;
        v.z = (k & 4) ? hi.z : lo.z;
        vertices.push_back(v);
    }
    std::vector<uint16_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    computeVertexNormals(vertices, indices);
    MeshMaterial material = plainMaterial();
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, vertices.data(), indices.data(), 8, static_cast<int32_t>(indices.size()),
                           &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

// The mesh stays with the fixture; the object only refers to it.
inline std::unique_ptr<SceneObject> makeObject(Mesh* mesh, ObjectType type = ObjectType::STANDARD,
                                               Vec3 position = {}) {
    auto o = std::make_unique<SceneObject>(mesh);
    o->setType(type);
    o->setPosition(position);
    o->updateWorldMatrix();
    return o;
}
