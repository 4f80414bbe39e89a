#include "engine/render/Mesh.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/render/KwxFile.h"
#include "engine/render/RenderContext.h"
#include "platform/mesh/DeviceMesh.h"
#include "platform/mesh/XFile.h"
#include "platform/system/Paths.h"

namespace {

bool hasKwxExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot - 1 != 3) return false;
    const char* want = "kwx";
    for (size_t i = 0; i < 3; ++i) {
        char c = name[dot + 1 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

// Mesh names are data names: inside the current folder, any letter case.
bool resolveDataName(const std::string& fileName, const std::string& folder, std::string& path) {
    std::optional<std::string> resolved = paths::resolveInside(fileName, folder);
    if (!resolved) {
        std::fprintf(stderr, "mesh: refused %s: the name leaves the data folder\n", fileName.c_str());
        return false;
    }
    path = *resolved;
    return true;
}

Result reportFailure(Result r, const std::string& error) {
    if (failed(r) && !error.empty()) std::fprintf(stderr, "mesh: %s\n", error.c_str());
    return r;
}

}  // namespace

Mesh::Mesh(RenderContext& context_, std::unique_ptr<MeshGeometry> geometry_)
    : context(context_), geometry(std::move(geometry_)) {
    vertexCount = static_cast<int32_t>(geometry->getNumVertices());
    faceCount = static_cast<int32_t>(geometry->getNumFaces());
    computeBounds();
}

Mesh::~Mesh() { releaseTextures(); }

void Mesh::releaseTextures() {
    for (GfxTexture* texture : textures)
        if (texture) context.releaseTexture(texture);
    textures.clear();
}

Result Mesh::load(RenderContext& context, const std::string& fileName, Mesh** out, const std::string& folder) {
    return hasKwxExtension(fileName) ? loadKwx(context, fileName, out, folder)
                                     : loadX(context, fileName, out, folder);
}

Result Mesh::loadX(RenderContext& context, const std::string& fileName, Mesh** out, const std::string& folder) {
    std::string path, error;
    if (!resolveDataName(fileName, folder, path)) return RC_FAIL;
    MeshArrays arrays;
    Result r = loadXFile(path, arrays, error);
    if (failed(r)) return reportFailure(r, error);
    return fromArrays(context, arrays, out, folder);
}

Result Mesh::loadKwx(RenderContext& context, const std::string& fileName, Mesh** out, const std::string& folder) {
    std::string path, error;
    if (!resolveDataName(fileName, folder, path)) return RC_FAIL;
    MeshArrays arrays;
    Result r = loadKwxFile(path, arrays, error);
    if (failed(r)) return reportFailure(r, error);
    return fromArrays(context, arrays, out, folder);
}

Result Mesh::createFromArrays(RenderContext& context, const MeshVertex* vertices, const uint16_t* indices,
                              int32_t vertexCount, int32_t indexCount, const MeshMaterial* materials,
                              int32_t materialCount, Mesh** out) {
    // Three indices per face, each naming one of the vertices: anything else
    // would be read past the arrays.
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) return GFXERR_INVALIDCALL;
    MeshArrays arrays;
    arrays.vertices.assign(vertices, vertices + vertexCount);
    arrays.indices.assign(indices, indices + indexCount);
    arrays.attributes.assign(static_cast<size_t>(indexCount / 3), 0);
    if (materialCount >= 1 && materials) arrays.materials.assign(materials, materials + materialCount);
    return fromArrays(context, arrays, out);
}

Result Mesh::fromArrays(RenderContext& context, const MeshArrays& arrays, Mesh** out, const std::string& folder) {
    std::unique_ptr<MeshGeometry> geometry;
    // Without a device the geometry stays on the processor and draws nothing.
    Result r = context.getDevice() ? DeviceMesh::createFromArrays(context.getDevice(), arrays, geometry)
                                   : MeshGeometry::createFromArrays(arrays, geometry);
    if (failed(r)) return r;
    if (arrays.materials.empty()) return RC_FAIL;
    Mesh* mesh = new Mesh(context, std::move(geometry));
    mesh->setMaterials(arrays.materials.data(), static_cast<int32_t>(arrays.materials.size()), context, folder);
    *out = mesh;
    return RC_OK;
}

void Mesh::setMaterials(const MeshMaterial* records, int32_t count, RenderContext& context_,
                        const std::string& folder) {
    // A second call gives the first call's textures back before taking new ones.
    releaseTextures();
    materials.clear();
    materialCount = 0;
    if (count <= 0 || !records) return;
    materials.assign(records, records + count);
    textures.assign(static_cast<size_t>(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        SurfaceMaterial& m = materials[i].material;
        m.ambient = m.diffuse;
        m.emissive = ColorF{0, 0, 0, 0};
        const std::optional<std::string>& name = materials[i].textureFileName;
        if (!name || !paths::staysInside(*name)) continue;
        if (folder == ".") {
            textures[i] = context_.getTexture(name->c_str());
        } else if (std::optional<std::string> path = paths::resolveInside(*name, folder)) {
            textures[i] = context_.getTexture(path->c_str());
        }
    }
    materialCount = count;
}

void Mesh::computeBounds() {
    computeBoundingBox();
    computeBoundingRadius();
}

void Mesh::computeBoundingBox() {
    MeshVertex* v = nullptr;
    if (failed(geometry->lockVertexBuffer(MESH_LOCK_READONLY, &v))) return;
    boxMax = {-1000000, -1000000, -1000000};
    boxMin = {1000000, 1000000, 1000000};
    for (int32_t i = 0; i < vertexCount; ++i) {
        if (v[i].x > boxMax.x) boxMax.x = v[i].x;
        if (v[i].y > boxMax.y) boxMax.y = v[i].y;
        if (v[i].z > boxMax.z) boxMax.z = v[i].z;
        if (v[i].x < boxMin.x) boxMin.x = v[i].x;
        if (v[i].y < boxMin.y) boxMin.y = v[i].y;
        if (v[i].z < boxMin.z) boxMin.z = v[i].z;
    }
    centre = {(boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2, (boxMin.z + boxMax.z) / 2};
    geometry->unlockVertexBuffer();
}

void Mesh::computeBoundingRadius() {
    MeshVertex* v = nullptr;
    if (failed(geometry->lockVertexBuffer(MESH_LOCK_READONLY, &v))) return;
    // Measured afresh, so a mesh whose vertices moved inwards shrinks too.
    float largest = 0;
    for (int32_t i = 0; i < vertexCount; ++i) {
        float dx = v[i].x - centre.x, dy = v[i].y - centre.y, dz = v[i].z - centre.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > largest) largest = d;
    }
    boundingRadius = largest;
    geometry->unlockVertexBuffer();
}

Result Mesh::copyIndexBuffer(std::vector<uint16_t>& out) {
    uint16_t* indices = nullptr;
    Result r = geometry->lockIndexBuffer(MESH_LOCK_READONLY, &indices);
    if (failed(r)) return r;
    out.assign(indices, indices + 3 * static_cast<size_t>(faceCount));
    geometry->unlockIndexBuffer();
    return RC_OK;
}

Result Mesh::drawSubset(int32_t subset) {
    if (subset < 0) return GFXERR_INVALIDCALL;
    return geometry->drawSubset(static_cast<uint32_t>(subset));
}

Result Mesh::toArrays(MeshArrays& out) {
    MeshVertex* v = nullptr;
    uint16_t* i = nullptr;
    uint32_t* a = nullptr;
    Result r = geometry->lockVertexBuffer(MESH_LOCK_READONLY, &v);
    if (failed(r)) return r;
    r = geometry->lockIndexBuffer(MESH_LOCK_READONLY, &i);
    if (failed(r)) {
        geometry->unlockVertexBuffer();
        return r;
    }
    r = geometry->lockAttributeBuffer(MESH_LOCK_READONLY, &a);
    if (failed(r)) {
        geometry->unlockIndexBuffer();
        geometry->unlockVertexBuffer();
        return r;
    }
    out.vertices.assign(v, v + vertexCount);
    out.indices.assign(i, i + 3 * static_cast<size_t>(faceCount));
    out.attributes.assign(a, a + faceCount);
    out.materials = materials;
    geometry->unlockAttributeBuffer();
    geometry->unlockIndexBuffer();
    geometry->unlockVertexBuffer();
    return RC_OK;
}

Result Mesh::save(const std::string& fileName) { return hasKwxExtension(fileName) ? saveKwx(fileName) : saveX(fileName); }

Result Mesh::saveX(const std::string& fileName) {
    MeshArrays arrays;
    Result r = toArrays(arrays);
    if (failed(r)) return r;
    std::string error;
    return reportFailure(saveXFile(paths::resolve(fileName), arrays, error), error);
}

Result Mesh::saveKwx(const std::string& fileName) {
    MeshArrays arrays;
    Result r = toArrays(arrays);
    if (failed(r)) return r;
    std::string error;
    return reportFailure(saveKwxFile(paths::resolve(fileName), arrays, error), error);
}
