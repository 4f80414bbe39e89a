#include "world/objects/TerrainSplatSquare.h"

#include "world/shadows/BakedShadows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/objects/TerrainLevels.h"

namespace {

int truncated(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : 0; }

}  // namespace

TexelRect texelRectOf(float uMin, float uMax, float vMin, float vMax, int width, int height) {
    TexelRect r;
    if (width <= 0 || height <= 0) return r;
    r.column0 = std::clamp(truncated(static_cast<float>(width) * uMin), 0, width - 1);
    r.column1 = std::clamp(truncated(static_cast<float>(width) * uMax + 0.5f), 0, width - 1);
    r.row0 = std::clamp(truncated(static_cast<float>(height) * vMin), 0, height - 1);
    r.row1 = std::clamp(truncated(static_cast<float>(height) * vMax + 0.5f), 0, height - 1);
    return r;
}

bool texelBytesDiffer(const TexelBytes& map, const TexelRect& rect, uint8_t value, int offset, int stride) {
    if (!map.bits || offset < 0 || stride <= 0 || offset >= stride || map.pitch < map.width * stride) return false;
    for (int row = rect.row0; row <= rect.row1; ++row) {
        const uint8_t* line = map.bits + static_cast<size_t>(row) * static_cast<size_t>(map.pitch) + offset;
        for (int column = rect.column0; column <= rect.column1; ++column)
            if (line[static_cast<size_t>(column) * static_cast<size_t>(stride)] != value) return true;
    }
    return false;
}

TerrainSplatSquare::TerrainSplatSquare() {
    type_ = ObjectType::TER_SPLAT;
    dynamic_ = false;
    collidable_ = false;
    receivesShadows_ = true;
    castsShadows_ = false;
    progressiveDetail_ = false;
}

TerrainSplatSquare::~TerrainSplatSquare() = default;

void TerrainSplatSquare::cullToView(RenderContext& context) {
    if (viewDecided_) return;
    SceneObject::cullToView(context);
    if (!visible_ || !mesh_) return;
    const Vec3& lo = mesh_->getBoxMin();
    const Vec3& hi = mesh_->getBoxMax();
    const Vec3 t{world_.m[3][0], world_.m[3][1], world_.m[3][2]};
    const float boxMin[3] = {lo.x + t.x, lo.y + t.y, lo.z + t.z};
    const float boxMax[3] = {hi.x + t.x, hi.y + t.y, hi.z + t.z};
    if (context.isBoxOutsideFrustum(boxMin, boxMax)) visible_ = false;
}

void TerrainSplatSquare::onSceneLoaded() {
    SceneObject::onSceneLoaded();
    bakedshadows::prepare(*this, shadowSets_);
}

void TerrainSplatSquare::bakeShadows() { bakedshadows::bake(*this, shadowSets_); }
void TerrainSplatSquare::drawBakedShadows(RenderContext& context) { bakedshadows::draw(*this, shadowSets_, context); }

TexelRect TerrainSplatSquare::textureRect(int width, int height) const {
    if (!mesh_) return TexelRect{};
    std::span<const MeshVertex> vertices = mesh_->getGeometry().vertexData();
    if (vertices.empty()) return TexelRect{};
    float uMin = vertices[0].u, uMax = uMin, vMin = vertices[0].v, vMax = vMin;
    for (const MeshVertex& v : vertices) {
        uMin = std::min(uMin, v.u);
        uMax = std::max(uMax, v.u);
        vMin = std::min(vMin, v.v);
        vMax = std::max(vMax, v.v);
    }
    return texelRectOf(uMin, uMax, vMin, vMax, width, height);
}

bool TerrainSplatSquare::coverageDiffers(const TexelBytes* map, uint8_t value, int offset, int stride) const {
    if (!map || !map->bits || !mesh_) return false;
    return texelBytesDiffer(*map, textureRect(map->width, map->height), value, offset, stride);
}

std::shared_ptr<Mesh> TerrainSplatSquare::buildLayerMesh(const TexelBytes& map, uint8_t value, int offset, int stride,
                                                          RenderContext& context) const {
    if (!mesh_ || !map.bits) return nullptr;
    const MeshGeometry& geometry = mesh_->getGeometry();
    std::span<const MeshVertex> vertices = geometry.vertexData();
    std::span<const uint16_t> indices = geometry.indexData();
    std::vector<MeshVertex> picked;
    std::vector<uint16_t> pickedIndices;
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const MeshVertex* corner[3];
        bool inRange = true;
        for (int k = 0; k < 3; ++k) {
            uint16_t index = indices[f + static_cast<size_t>(k)];
            inRange = inRange && index < vertices.size();
            corner[k] = inRange ? &vertices[index] : nullptr;
        }
        if (!inRange) continue;
        float uMin = std::min({corner[0]->u, corner[1]->u, corner[2]->u});
        float uMax = std::max({corner[0]->u, corner[1]->u, corner[2]->u});
        float vMin = std::min({corner[0]->v, corner[1]->v, corner[2]->v});
        float vMax = std::max({corner[0]->v, corner[1]->v, corner[2]->v});
        if (!texelBytesDiffer(map, texelRectOf(uMin, uMax, vMin, vMax, map.width, map.height), value, offset, stride))
            continue;
        // 16-bit indices: a layer mesh holds at most 21845 unshared triangles.
        if (picked.size() + 3 > 65535) break;
        for (int k = 0; k < 3; ++k) {
            pickedIndices.push_back(static_cast<uint16_t>(picked.size()));
            picked.push_back(*corner[k]);
        }
    }
    if (picked.empty()) return nullptr;
    // One plain material: layer meshes are drawn as geometry under the pass's
    // own textures.
    MeshMaterial material;
    if (mesh_->getMaterialCount() > 0) material.material = mesh_->getMaterials()[0].material;
    Mesh* made = nullptr;
    if (failed(Mesh::createFromArrays(context, picked.data(), pickedIndices.data(), static_cast<int32_t>(picked.size()),
                                      static_cast<int32_t>(pickedIndices.size()), &material, 1, &made)) ||
        !made)
        return nullptr;
    std::shared_ptr<Mesh> mesh(made);
    mesh->getGeometry().computeNormals();
    return mesh;
}

void TerrainSplatSquare::buildLevels(RenderContext& context) {
    levels_.clear();
    levelErrors_.clear();
    drawnLevel_ = 0;
    if (!mesh_ || mesh_->getMaterialCount() > 1) return;
    const MeshGeometry& geometry = mesh_->getGeometry();
    std::span<const MeshVertex> vertices = geometry.vertexData();
    const int side = terrainlevels::regularGridSide(vertices);
    const int winding = terrainlevels::windingOf(geometry.indexData(), side);
    if (side == 0 || winding == 0) return;
    // The base pass draws materials only, under its own texture.
    MeshMaterial material;
    if (mesh_->getMaterialCount() > 0) material.material = mesh_->getMaterials()[0].material;
    for (int step = 2; 2 * step <= side - 1; step *= 2) {
        std::vector<uint16_t> grid = terrainlevels::levelTriangles(side, step, winding);
        if (grid.empty()) break;
        // Only the vertices the level uses, in their grid order.
        std::vector<int> slot(vertices.size(), -1);
        std::vector<MeshVertex> kept;
        for (uint16_t i : grid)
            if (slot[i] < 0) slot[i] = 0;
        for (size_t i = 0; i < vertices.size(); ++i)
            if (slot[i] == 0) {
                slot[i] = static_cast<int>(kept.size());
                kept.push_back(vertices[i]);
            }
        std::vector<uint16_t> indices;
        indices.reserve(grid.size());
        for (uint16_t i : grid) indices.push_back(static_cast<uint16_t>(slot[i]));
        Mesh* made = nullptr;
        if (failed(Mesh::createFromArrays(context, kept.data(), indices.data(), static_cast<int32_t>(kept.size()),
                                          static_cast<int32_t>(indices.size()), &material, 1, &made)) ||
            !made)
            break;
        levels_.emplace_back(made);
        levelErrors_.push_back(terrainlevels::levelError(vertices, side, grid));
    }
}

Mesh* TerrainSplatSquare::drawnGeometry() const {
    return drawnLevel_ > 0 ? levels_[static_cast<size_t>(drawnLevel_ - 1)].get() : mesh_;
}

std::unique_ptr<TerrainSplatSquare> TerrainSplatSquare::makeTilingCopy(const Vec3& offset) const {
    auto copy = std::make_unique<TerrainSplatSquare>();
    copy->alphaBlend_ = alphaBlend_;
    copy->alphaTest_ = alphaTest_;
    copy->lit_ = lit_;
    copy->twoSided_ = twoSided_;
    copy->specular_ = specular_;
    copy->meshName_ = meshName_;
    copy->orientation_ = orientation_;
    copy->position_ = position_ + offset;
    copy->scale_ = scale_;
    copy->scene_ = scene_;
    copy->setMesh(mesh_);
    copy->updateWorldMatrix();
    copy->layerMeshes_ = layerMeshes_;
    copy->shadowLayerMesh_ = shadowLayerMesh_;
    copy->layerUnused_ = layerUnused_;
    copy->shadowLayerUsed_ = shadowLayerUsed_;
    copy->levels_ = levels_;
    copy->levelErrors_ = levelErrors_;
    copy->savedToFile_ = false;
    copy->isTilingCopy_ = true;
    return copy;
}
