#pragma once
// One square of splat terrain (TER_SPLAT): a scene object whose mesh's
// texture coordinates address the whole terrain, (0, 0) to (1, 1) over the
// base texture, the coverage maps and the shadow map. For every layer it
// keeps a reduced mesh of the triangles that layer covers, and one of the
// triangles the shadow map shades, so a pass draws no triangle in vain.
//
// Tiling copies share the reduced meshes of the square they copy; the
// meshes live as long as the last square holding them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "world/scene/SceneObject.h"

class Mesh;
class RenderContext;

// A locked map level, or bytes a test made: rows of `pitch` bytes.
struct TexelBytes {
    const uint8_t* bits = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// Columns and rows of a map under texture coordinates, both ends included,
// clamped to the map.
struct TexelRect {
    int column0 = 0, column1 = -1, row0 = 0, row1 = -1;
};
TexelRect texelRectOf(float uMin, float uMax, float vMin, float vMax, int width, int height);
// True at the first byte at row * pitch + offset + stride * column within the
// rectangle that differs from `value`.
bool texelBytesDiffer(const TexelBytes& map, const TexelRect& rect, uint8_t value, int offset, int stride);

// How the terrain's passes meet over a square in one view: each pass apart;
// base and shadow map in one pass; base and the merged layers in one pass
// (the rest apart); base, merged layers and shadow map in one pass.
enum class TerrainPasses : uint8_t { Apart, BaseAndShadow, BaseAndLayers, BaseLayersAndShadow };

class TerrainSplatSquare : public SceneObject {
public:
    static constexpr int kLayerCapacity = 6;

    TerrainSplatSquare();
    ~TerrainSplatSquare() override;

    void cullToView(RenderContext& context) override;
    void onSceneLoaded() override;
    void bakeShadows() override;
    void drawBakedShadows(RenderContext& context) override;

    // The rectangle under the whole mesh.
    TexelRect textureRect(int width, int height) const;
    // False without a map; else whether any byte under the square differs.
    bool coverageDiffers(const TexelBytes* map, uint8_t value, int offset, int stride) const;
    // The triangles of the mesh one of whose texels differs from `value`,
    // each with its own three vertices; null when none does.
    std::shared_ptr<Mesh> buildLayerMesh(const TexelBytes& map, uint8_t value, int offset, int stride,
                                         RenderContext& context) const;

    // Coarser levels of the mesh when it is a regular grid (see
    // TerrainLevels.h): level k + 1 keeps every 2^(k + 1)-th line, with its
    // largest height error. None otherwise.
    void buildLevels(RenderContext& context);
    int levelCount() const { return static_cast<int>(levels_.size()); }
    std::span<const float> levelErrors() const { return levelErrors_; }
    // The level the terrain draws this square at in the current view (0: the
    // mesh itself); every pass over the square draws that geometry.
    void setDrawnLevel(int level) { drawnLevel_ = std::clamp(level, 0, levelCount()); }
    int drawnLevel() const { return drawnLevel_; }
    void setDrawnPasses(TerrainPasses passes) { drawnPasses_ = passes; }
    TerrainPasses drawnPasses() const { return drawnPasses_; }
    Mesh* drawnGeometry() const override;

    // A copy placed at `offset` from this square, sharing its mesh, layer
    // meshes, levels and flags; not saved to file and never reflected.
    std::unique_ptr<TerrainSplatSquare> makeTilingCopy(const Vec3& offset) const;

    Mesh* layerMesh(int layer) const { return layerMeshes_[static_cast<size_t>(layer)].get(); }
    void setLayerMesh(int layer, std::shared_ptr<Mesh> mesh) { layerMeshes_[static_cast<size_t>(layer)] = std::move(mesh); }
    Mesh* shadowLayerMesh() const { return shadowLayerMesh_.get(); }
    void setShadowLayerMesh(std::shared_ptr<Mesh> mesh) { shadowLayerMesh_ = std::move(mesh); }
    bool layerUnused(int layer) const { return layerUnused_[static_cast<size_t>(layer)]; }
    void setLayerUnused(int layer, bool unused) { layerUnused_[static_cast<size_t>(layer)] = unused; }
    bool shadowLayerUsed() const { return shadowLayerUsed_; }
    void setShadowLayerUsed(bool used) { shadowLayerUsed_ = used; }
    bool isTilingCopy() const { return isTilingCopy_; }

private:
    std::array<std::shared_ptr<Mesh>, kLayerCapacity> layerMeshes_;
    std::shared_ptr<Mesh> shadowLayerMesh_;
    std::array<bool, kLayerCapacity> layerUnused_{};
    bool shadowLayerUsed_ = true;
    bool isTilingCopy_ = false;
    std::vector<std::shared_ptr<Mesh>> levels_;
    std::vector<float> levelErrors_;
    int drawnLevel_ = 0;
    TerrainPasses drawnPasses_ = TerrainPasses::Apart;
};
