#pragma once
// Small meshes built in code for the mesh tests.
#include <string>

#include "platform/mesh/MeshTypes.h"

inline MeshVertex vertexAt(float x, float y, float z, float u = 0, float v = 0) {
    MeshVertex m;
    m.x = x;
    m.y = y;
    m.z = z;
    m.u = u;
    m.v = v;
    return m;
}

inline std::string meshDataPath(const std::string& name) { return std::string(SD_TEST_DATA_DIR) + "/mesh/" + name; }

// A square of two triangles in the plane z = `z`, facing -z, with one material.
inline MeshArrays squareMesh(float z = 0) {
    MeshArrays m;
    m.vertices = {vertexAt(0, 0, z, 0, 1), vertexAt(0, 1, z, 0, 0), vertexAt(1, 1, z, 1, 0), vertexAt(1, 0, z, 1, 1)};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.attributes = {0, 0};
    MeshMaterial material;
    material.material.diffuse = {1, 1, 1, 1};
    m.materials = {material};
    return m;
}
