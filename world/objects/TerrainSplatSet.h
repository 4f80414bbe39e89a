#pragma once
// The splat terrain of a scene: one base texture stretched over the whole
// terrain, up to six tiled layer textures each blended in where its A8L8
// coverage map's alpha says so (its luminance shades the layer), a close
// range detail texture that fades out through its mip levels, and the
// terrain shadow map. It draws every visible square in four passes, each
// pass with the square's reduced mesh for it.
//
// The set holds the squares without owning them (the scene does); it owns
// its textures. Work that needs no device (layer usage, layer meshes, the
// range tests) takes plain texel bytes, so it runs in tests as in the game.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "world/objects/TerrainSplatSquare.h"

class RenderContext;
class Texture;

class TerrainSplatSet {
public:
    static constexpr int kLayerCapacity = TerrainSplatSquare::kLayerCapacity;
    using Coverage = std::array<const TexelBytes*, kLayerCapacity>;

    TerrainSplatSet();
    virtual ~TerrainSplatSet();
    TerrainSplatSet(const TerrainSplatSet&) = delete;
    TerrainSplatSet& operator=(const TerrainSplatSet&) = delete;

    // --- Squares -----------------------------------------------------------
    void addSquare(TerrainSplatSquare* square);
    // A square leaving the scene leaves the set.
    void removeSquare(const SceneObject* square);
    int squareCount() const { return static_cast<int>(squares_.size()); }
    TerrainSplatSquare* square(int index) const { return squares_[static_cast<size_t>(index)]; }

    // --- Content, filled by the scene reader ------------------------------
    // Layers named in the file; at most kLayerCapacity are kept.
    void setLayerCount(int count);
    int layerCount() const { return layerCount_; }
    void setLayerName(int layer, std::string name);
    const std::string& layerName(int layer) const { return layerNames_[static_cast<size_t>(layer)]; }
    void setLayerTexture(int layer, std::unique_ptr<Texture> texture);
    void setCoverageMap(int layer, std::unique_ptr<Texture> texture);
    Texture* layerTexture(int layer) const { return layerTextures_[static_cast<size_t>(layer)].get(); }
    Texture* coverageMap(int layer) const { return coverageMaps_[static_cast<size_t>(layer)].get(); }
    void setBaseTexture(std::unique_ptr<Texture> texture);
    void setDetailTexture(std::unique_ptr<Texture> texture);
    Texture* baseTexture() const { return baseTexture_.get(); }
    Texture* detailTexture() const { return detailTexture_.get(); }
    // The scene's terrain shadow map, not owned.
    void setShadowMap(Texture* texture) { shadowMap_ = texture; }
    Texture* shadowMap() const { return shadowMap_; }

    // The layer distance is kept squared.
    void setLayerDistance(float distance) { layerDistanceSquared_ = distance * distance; }
    float layerDistanceSquared() const { return layerDistanceSquared_; }
    void setDetailDistance(float d) { detailDistance_ = d; }
    // The scene's linear fog: distant squares, half hidden in it, may take
    // coarser levels (terrainlevels::fogTolerance). End <= start: no fog.
    void setFogRange(float start, float end) {
        fogStart_ = start;
        fogEnd_ = end;
    }
    float detailDistance() const { return detailDistance_; }
    void setLayerTextureScale(float s) { layerTextureScale_ = s; }
    float layerTextureScale() const { return layerTextureScale_; }
    void setDetailTextureScale(float s) { detailTextureScale_ = s; }
    float detailTextureScale() const { return detailTextureScale_; }
    void setDetailFadeLevel(uint32_t level) { detailFadeLevel_ = level; }
    uint32_t detailFadeLevel() const { return detailFadeLevel_; }
    void setLinearLayerMip(bool on) { linearLayerMip_ = on; }

    // The environment-map views switch the layer pass off while they draw.
    bool basePassOn = true, layerPassOn = true, detailPassOn = true, shadowPassOn = true;

    // --- After loading -----------------------------------------------------
    // Layer usage, detail fade and layer meshes from the textures.
    void prepare(RenderContext& context);
    void computeLayerUsage();
    void prepareDetailTexture();
    void buildLayerMeshes(RenderContext& context);
    // The same over texel bytes. A layer without bytes is unused; shade is
    // where a shadow-map texel's alpha (its fourth byte) is not 0.
    static void computeLayerUsage(std::span<TerrainSplatSquare* const> squares, const Coverage& coverage,
                                  const TexelBytes* shadow);
    static void buildLayerMeshes(std::span<TerrainSplatSquare* const> squares, const Coverage& coverage,
                                 const TexelBytes* shadow, RenderContext& context);
    // Alpha 0 in every texel of the level (32-bit texels).
    static bool setLevelAlpha(Texture& texture, int level, uint8_t alpha);

    // --- Drawing -------------------------------------------------------------
    // Layers are drawn below the layer distance (squared camera distance).
    bool layerInRange(const SceneObject& square) const {
        return square.cameraDistanceSquared() < layerDistanceSquared_;
    }
    // The eye inside the square's box, moved by its world translation and
    // widened by the detail distance.
    bool detailInRange(const SceneObject& square, const Vec3& eye) const;
    // The level a square is drawn at: 0 (its mesh) where a layer or the
    // detail texture is laid over it (their meshes are the full one's
    // triangles), else the coarsest whose height error stays within
    // kLevelTolerancePixels on screen at the square's box distance (more in
    // the fog).
    static constexpr float kLevelTolerancePixels = 3.0f;
    int levelFor(const TerrainSplatSquare& square, const Vec3& eye, float pixelsPerUnit) const;
    // Whether the layer pass draws a layer over the square.
    bool layersOver(const TerrainSplatSquare& square) const;
    // Coarser levels off draws every square whole (the reflections and tests
    // that count triangles).
    bool levelsOn = true;

    // The four passes over the visible squares. Squares drawn at a coarser
    // level take the shadow map in the base pass, as a second stage that
    // blends it as the shadow pass would. Squares with layers over them draw
    // base, layers (as many as the device's stages hold) and, when nothing
    // else lies between, the shadow map in one pass of several texture
    // stages, each stage doing what its pass's blend did; the layers left
    // over and the detail texture follow as passes of their own.
    void draw(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye);
    // The base pass only, each world matrix times the mirror.
    void drawReflected(std::span<SceneObject* const> squares, RenderContext& context, const Matrix& mirror);
    // Layers drawn over squares by the last draw, in their own pass or in the
    // merged one.
    int layerDrawCount() const { return layerDrawCount_; }

private:
    void basePass(std::span<SceneObject* const> squares, RenderContext& context);
    void layerPass(std::span<SceneObject* const> squares, RenderContext& context);
    void detailPass(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye);
    void shadowPass(std::span<SceneObject* const> squares, RenderContext& context);
    void chooseLevels(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye);
    // The passes of each square (its drawnPasses) and how many layers the
    // merged pass holds.
    void planPasses(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye);
    void mergedPass(std::span<SceneObject* const> squares, RenderContext& context, bool anyShadow);
    // The merged layers the layer pass would draw over the square.
    int mergedLayersOver(const TerrainSplatSquare& square) const;

    std::vector<TerrainSplatSquare*> squares_;
    std::array<std::unique_ptr<Texture>, kLayerCapacity> coverageMaps_;
    std::array<std::unique_ptr<Texture>, kLayerCapacity> layerTextures_;
    std::array<std::string, kLayerCapacity> layerNames_;
    int layerCount_ = 0;
    std::unique_ptr<Texture> baseTexture_;
    std::unique_ptr<Texture> detailTexture_;
    Texture* shadowMap_ = nullptr;
    float layerTextureScale_ = 32;
    float detailTextureScale_ = 256;
    float layerDistanceSquared_ = 1000000;
    float detailDistance_ = 100;
    float fogStart_ = 0, fogEnd_ = 0;
    uint32_t detailFadeLevel_ = 1;
    bool linearLayerMip_ = true;
    int layerDrawCount_ = 0;
    int mergedLayers_ = 0;
};
