#pragma once
// Plain records shared by the geometry, the mesh file readers and writers and
// the engine's mesh: one vertex layout, one material record, and the arrays
// a mesh is made of.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/math/MathTypes.h"

// 32 bytes: position, normal, one texture coordinate pair (format 0x112).
struct MeshVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(MeshVertex) == 32, "mesh vertices are 32 bytes");

// Position | normal | one texture coordinate set.
inline constexpr uint32_t kMeshVertexFormat = GFXFVF_XYZ | GFXFVF_NORMAL | GFXFVF_TEX1;
static_assert(kMeshVertexFormat == 0x112);

// Colours and shininess of a surface: the device's material record.
using SurfaceMaterial = GfxMaterial;

// One material of a mesh: its surface and the texture file it names (none for
// an untextured subset).
struct MeshMaterial {
    SurfaceMaterial material;
    std::optional<std::string> textureFileName;
};

// A whole mesh as plain arrays: 16-bit indices, three per face, and one
// attribute (material) id per face.
struct MeshArrays {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    std::vector<MeshMaterial> materials;

    uint32_t faceCount() const { return static_cast<uint32_t>(indices.size() / 3); }
};

// 16-bit indices address at most this many vertices.
inline constexpr uint32_t kMaxMeshVertices = 65536;
