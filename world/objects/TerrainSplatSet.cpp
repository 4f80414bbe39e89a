#include "world/objects/TerrainSplatSet.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/gfx/Gfx.h"
#include "platform/math/Maths.h"
#include "world/objects/TerrainLevels.h"

namespace {

// Level 0 of a texture locked for the processor while the object lives.
class LockedLevel {
public:
    explicit LockedLevel(Texture* texture) : texture_(texture) {
        if (texture_ && succeeded(texture_->lockLevel(0))) {
            bytes_.bits = static_cast<const uint8_t*>(texture_->getBits());
            bytes_.width = texture_->getWidth();
            bytes_.height = texture_->getHeight();
            bytes_.pitch = texture_->getPitch();
        }
    }
    ~LockedLevel() {
        if (bytes_.bits) texture_->unlockLevel(0);
    }
    LockedLevel(const LockedLevel&) = delete;
    LockedLevel& operator=(const LockedLevel&) = delete;
    const TexelBytes* bytes() const { return bytes_.bits ? &bytes_ : nullptr; }

private:
    Texture* texture_;
    TexelBytes bytes_;
};

// Coverage maps are A8L8: the alpha is the second byte of each texel.
constexpr int kCoverageOffset = 1, kCoverageStride = 2;
// The shadow map is A8R8G8B8 with the shade in alpha, the fourth byte.
constexpr int kShadeOffset = 3, kShadeStride = 4;

void setStage(GfxDevice* device, uint32_t stage, GfxTextureStageStateType type, uint32_t value) {
    device->setTextureStageState(stage, type, value);
}

void setTextureScale(GfxDevice* device, GfxTransformStateType stage, float scale) {
    Matrix m = matrixScaling(scale, scale, 1);
    device->setTransform(stage, &m);
}

GfxBaseTexture* deviceTexture(Texture* texture) { return texture ? texture->getD3DTexture() : nullptr; }

TerrainSplatSquare* splatSquare(SceneObject* object) {
    return object && object->mesh() && object->type() == ObjectType::TER_SPLAT ? static_cast<TerrainSplatSquare*>(object)
                                                                                : nullptr;
}

// Pixels on the viewport's height for one unit seen face on at distance one.
float pixelsPerUnit(GfxDevice& device) {
    Matrix projection;
    GfxViewport viewport{};
    if (failed(device.getTransform(GFXTS_PROJECTION, &projection)) || failed(device.getViewport(&viewport))) return 0;
    return std::fabs(projection.m[1][1]) * 0.5f * static_cast<float>(viewport.height);
}

// Stage states a stage's sampler reads.
constexpr GfxTextureStageStateType kSamplerStates[] = {GFXTSS_ADDRESSU,  GFXTSS_ADDRESSV,      GFXTSS_ADDRESSW,
                                                       GFXTSS_BORDERCOLOR, GFXTSS_MAGFILTER,  GFXTSS_MINFILTER,
                                                       GFXTSS_MIPFILTER, GFXTSS_MIPMAPLODBIAS, GFXTSS_MAXMIPLEVEL,
                                                       GFXTSS_MAXANISOTROPY};

bool worldBoxHolds(const SceneObject& square, const Vec3& eye, float margin) {
    const Mesh* mesh = square.mesh();
    if (!mesh) return false;
    const Matrix& w = square.worldMatrix();
    const Vec3 t{w.m[3][0], w.m[3][1], w.m[3][2]};
    const Vec3& lo = mesh->getBoxMin();
    const Vec3& hi = mesh->getBoxMax();
    return lo.x + t.x - margin <= eye.x && eye.x <= hi.x + t.x + margin && lo.y + t.y - margin <= eye.y &&
           eye.y <= hi.y + t.y + margin && lo.z + t.z - margin <= eye.z && eye.z <= hi.z + t.z + margin;
}

}  // namespace

TerrainSplatSet::TerrainSplatSet() = default;
TerrainSplatSet::~TerrainSplatSet() = default;

void TerrainSplatSet::addSquare(TerrainSplatSquare* square) {
    if (square) squares_.push_back(square);
}

void TerrainSplatSet::removeSquare(const SceneObject* square) {
    squares_.erase(std::remove(squares_.begin(), squares_.end(), square), squares_.end());
}

void TerrainSplatSet::setLayerCount(int count) { layerCount_ = std::clamp(count, 0, kLayerCapacity); }

void TerrainSplatSet::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCapacity) layerNames_[static_cast<size_t>(layer)] = std::move(name);
}

void TerrainSplatSet::setLayerTexture(int layer, std::unique_ptr<Texture> texture) {
    if (layer >= 0 && layer < kLayerCapacity) layerTextures_[static_cast<size_t>(layer)] = std::move(texture);
}

void TerrainSplatSet::setCoverageMap(int layer, std::unique_ptr<Texture> texture) {
    if (layer >= 0 && layer < kLayerCapacity) coverageMaps_[static_cast<size_t>(layer)] = std::move(texture);
}

void TerrainSplatSet::setBaseTexture(std::unique_ptr<Texture> texture) { baseTexture_ = std::move(texture); }
void TerrainSplatSet::setDetailTexture(std::unique_ptr<Texture> texture) { detailTexture_ = std::move(texture); }

// ---------------------------------------------------------------- after loading

void TerrainSplatSet::prepare(RenderContext& context) {
    computeLayerUsage();
    prepareDetailTexture();
    buildLayerMeshes(context);
    for (TerrainSplatSquare* square : squares_)
        if (!square->isTilingCopy()) square->buildLevels(context);
}

void TerrainSplatSet::computeLayerUsage() {
    std::array<std::unique_ptr<LockedLevel>, kLayerCapacity> locks;
    Coverage coverage{};
    for (int j = 0; j < kLayerCapacity; ++j) {
        locks[static_cast<size_t>(j)] = std::make_unique<LockedLevel>(coverageMaps_[static_cast<size_t>(j)].get());
        coverage[static_cast<size_t>(j)] = locks[static_cast<size_t>(j)]->bytes();
    }
    LockedLevel shadow(shadowMap_);
    computeLayerUsage(squares_, coverage, shadow.bytes());
}

void TerrainSplatSet::computeLayerUsage(std::span<TerrainSplatSquare* const> squares, const Coverage& coverage,
                                        const TexelBytes* shadow) {
    for (TerrainSplatSquare* square : squares) {
        for (int j = 0; j < kLayerCapacity; ++j)
            square->setLayerUnused(j, !square->coverageDiffers(coverage[static_cast<size_t>(j)], 0, kCoverageOffset,
                                                               kCoverageStride));
        square->setShadowLayerUsed(square->coverageDiffers(shadow, 0, kShadeOffset, kShadeStride));
    }
}

void TerrainSplatSet::buildLayerMeshes(RenderContext& context) {
    std::array<std::unique_ptr<LockedLevel>, kLayerCapacity> locks;
    Coverage coverage{};
    for (int j = 0; j < kLayerCapacity; ++j) {
        locks[static_cast<size_t>(j)] = std::make_unique<LockedLevel>(coverageMaps_[static_cast<size_t>(j)].get());
        coverage[static_cast<size_t>(j)] = locks[static_cast<size_t>(j)]->bytes();
    }
    LockedLevel shadow(shadowMap_);
    buildLayerMeshes(squares_, coverage, shadow.bytes(), context);
}

void TerrainSplatSet::buildLayerMeshes(std::span<TerrainSplatSquare* const> squares, const Coverage& coverage,
                                       const TexelBytes* shadow, RenderContext& context) {
    for (TerrainSplatSquare* square : squares) {
        // Copies hold the meshes of the square they copy.
        if (square->isTilingCopy()) continue;
        for (int j = 0; j < kLayerCapacity; ++j) {
            const TexelBytes* map = coverage[static_cast<size_t>(j)];
            if (!map || square->layerUnused(j)) continue;
            square->setLayerMesh(j, nullptr);
            square->setLayerMesh(j, square->buildLayerMesh(*map, 0, kCoverageOffset, kCoverageStride, context));
        }
        if (shadow && square->shadowLayerUsed()) {
            square->setShadowLayerMesh(nullptr);
            square->setShadowLayerMesh(square->buildLayerMesh(*shadow, 0, kShadeOffset, kShadeStride, context));
        }
    }
}

bool TerrainSplatSet::setLevelAlpha(Texture& texture, int level, uint8_t alpha) {
    GfxFormat format = texture.getFormat();
    if (format != GFXFMT_A8R8G8B8 && format != GFXFMT_X8R8G8B8) return false;
    if (failed(texture.lockLevel(level))) return false;
    auto* bits = static_cast<uint8_t*>(texture.getBits());
    int width = std::max(1, texture.getWidth() >> level), height = std::max(1, texture.getHeight() >> level);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(texture.getPitch());
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x) * 4 + 3] = alpha;
    }
    texture.unlockLevel(level);
    return true;
}

void TerrainSplatSet::prepareDetailTexture() {
    if (!detailTexture_) return;
    for (int level = static_cast<int>(detailFadeLevel_); level < detailTexture_->getLevelCount(); ++level)
        setLevelAlpha(*detailTexture_, level, 0);
}

// ---------------------------------------------------------------- drawing

bool TerrainSplatSet::detailInRange(const SceneObject& square, const Vec3& eye) const {
    return worldBoxHolds(square, eye, detailDistance_);
}

bool TerrainSplatSet::layersOver(const TerrainSplatSquare& square) const {
    if (!layerPassOn || !layerInRange(square)) return false;
    for (int j = 0; j < kLayerCapacity; ++j)
        if (layerTextures_[static_cast<size_t>(j)] && coverageMaps_[static_cast<size_t>(j)] && !square.layerUnused(j) &&
            square.layerMesh(j))
            return true;
    return false;
}

int TerrainSplatSet::levelFor(const TerrainSplatSquare& square, const Vec3& eye, float perUnit) const {
    const Mesh* mesh = square.mesh();
    if (!levelsOn || !mesh || square.levelCount() == 0 || layersOver(square) ||
        (detailTexture_ && detailPassOn && detailInRange(square, eye)))
        return 0;
    const Matrix& w = square.worldMatrix();
    const Vec3& lo = mesh->getBoxMin();
    const Vec3& hi = mesh->getBoxMax();
    const float boxMin[3] = {lo.x + w.m[3][0], lo.y + w.m[3][1], lo.z + w.m[3][2]};
    const float boxMax[3] = {hi.x + w.m[3][0], hi.y + w.m[3][1], hi.z + w.m[3][2]};
    const float point[3] = {eye.x, eye.y, eye.z};
    // Heights are scaled by the square's matrix.
    const float scale = std::max({std::fabs(w.m[1][0]), std::fabs(w.m[1][1]), std::fabs(w.m[1][2])});
    const float distance = terrainlevels::boxDistance(boxMin, boxMax, point);
    return terrainlevels::chooseLevel(square.levelErrors(), distance, perUnit * scale,
                                      terrainlevels::fogTolerance(kLevelTolerancePixels, distance, fogStart_, fogEnd_));
}

void TerrainSplatSet::chooseLevels(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye) {
    const float perUnit = pixelsPerUnit(*context.getDevice());
    for (SceneObject* object : squares)
        if (TerrainSplatSquare* square = splatSquare(object)) square->setDrawnLevel(levelFor(*square, eye, perUnit));
}

TerrainPasses passesOf(const SceneObject* object) {
    const TerrainSplatSquare* square = splatSquare(const_cast<SceneObject*>(object));
    return square ? square->drawnPasses() : TerrainPasses::Apart;
}

bool layersMerged(TerrainPasses p) { return p == TerrainPasses::BaseAndLayers || p == TerrainPasses::BaseLayersAndShadow; }
bool shadowMerged(TerrainPasses p) { return p == TerrainPasses::BaseAndShadow || p == TerrainPasses::BaseLayersAndShadow; }

void TerrainSplatSet::planPasses(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye) {
    mergedLayers_ = 0;
    GfxCaps caps{};
    const uint32_t stages =
        succeeded(context.getDevice()->getDeviceCaps(&caps)) ? std::min(caps.maxTextureBlendStages, kGfxMaxTextureStages) : 0;
    const bool merging = levelsOn && basePassOn && stages >= 2;
    int usable = 0;
    for (int j = 0; j < kLayerCapacity; ++j)
        if (layerTextures_[static_cast<size_t>(j)] && coverageMaps_[static_cast<size_t>(j)]) ++usable;
    // The base, three stages a layer and a last stage (the shadow map, or the
    // copy of the result into current).
    if (merging && layerPassOn && stages >= 5) mergedLayers_ = std::min(usable, static_cast<int>((stages - 2) / 3));
    const bool shadow = merging && shadowPassOn && shadowMap_;
    for (SceneObject* object : squares) {
        TerrainSplatSquare* square = splatSquare(object);
        if (!square) continue;
        TerrainPasses passes = TerrainPasses::Apart;
        // The shadow map comes last: after every layer and the detail texture.
        const bool detail = detailTexture_ && detailPassOn && detailInRange(*square, eye);
        const bool layers = layersOver(*square);
        // Where the map has no shade its alpha is 0 and mixing it in changes
        // nothing: one program serves shaded and plain squares alike.
        const bool shade = shadow && !detail;
        if (layers && mergedLayers_ > 0 && square->drawnLevel() == 0)
            passes = shade && mergedLayers_ == usable ? TerrainPasses::BaseLayersAndShadow : TerrainPasses::BaseAndLayers;
        else if (!layers && shade)
            passes = TerrainPasses::BaseAndShadow;
        square->setDrawnPasses(passes);
    }
}

void TerrainSplatSet::draw(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye) {
    layerDrawCount_ = 0;
    GfxDevice* device = context.getDevice();
    if (!device) return;
    chooseLevels(squares, context, eye);
    planPasses(squares, context, eye);
    context.disableLighting();
    for (uint32_t stage = 0; stage < 2; ++stage) {
        setStage(device, stage, GFXTSS_TEXCOORDINDEX, 0);
        setStage(device, stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
    }
    context.disableAlphaBlend();
    if (basePassOn) basePass(squares, context);
    context.enableAlphaBlend();
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    if (layerPassOn) layerPass(squares, context);
    if (detailTexture_ && detailPassOn) detailPass(squares, context, eye);
    if (shadowPassOn && shadowMap_) shadowPass(squares, context);
    context.disableAlphaBlend();

    for (uint32_t stage = 0; stage < 2; ++stage) {
        context.setTexture(stage, nullptr);
        setStage(device, stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
        setStage(device, stage, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    }
    setStage(device, 0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    setStage(device, 0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
    setStage(device, 0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    setStage(device, 0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
    setStage(device, 0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    setStage(device, 1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    setStage(device, 1, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
    context.enableLighting();
    context.setZWriteEnable(1);
    context.setZFunc(GFXCMP_LESSEQUAL);
}

void TerrainSplatSet::basePass(std::span<SceneObject* const> squares, RenderContext& context) {
    GfxDevice* device = context.getDevice();
    context.setMaterialDiffuse(1, 1, 1, 1);
    context.setMaterialAmbient(1, 1, 1, 1);
    setStage(device, 0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    setStage(device, 1, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    context.setZWriteEnable(1);
    context.setZFunc(GFXCMP_LESSEQUAL);
    Matrix identity = matrixIdentity();
    device->setTransform(GFXTS_TEXTURE0, &identity);
    device->setTransform(GFXTS_TEXTURE1, &identity);
    context.setTexture(0, deviceTexture(baseTexture_.get()));
    context.setTexture(1, nullptr);
    setStage(device, 0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    setStage(device, 0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    setStage(device, 1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    bool anyShadow = false, anyLayers = false;
    for (SceneObject* object : squares) {
        if (!object || !object->mesh()) continue;
        const TerrainPasses passes = passesOf(object);
        anyShadow = anyShadow || shadowMerged(passes);
        anyLayers = anyLayers || layersMerged(passes);
        if (passes != TerrainPasses::Apart) continue;
        context.setWorldTransform(object->worldMatrix());
        context.drawMeshMaterialsOnly(*object->drawnGeometry());
    }
    if (anyShadow || anyLayers) mergedPass(squares, context, anyShadow);
    // The blended passes lay over the base without writing depth.
    context.setZWriteEnable(0);
}

int TerrainSplatSet::mergedLayersOver(const TerrainSplatSquare& square) const {
    int count = 0;
    for (int j = 0, merged = 0; j < kLayerCapacity && merged < mergedLayers_; ++j) {
        if (!layerTextures_[static_cast<size_t>(j)] || !coverageMaps_[static_cast<size_t>(j)]) continue;
        ++merged;
        count += !square.layerUnused(j) && square.layerMesh(j);
    }
    return count;
}

void TerrainSplatSet::mergedPass(std::span<SceneObject* const> squares, RenderContext& context, bool anyShadow) {
    GfxDevice* device = context.getDevice();
    // Stage 0 the base into temp; per layer: the layer texture into current
    // (colour, alpha times diffuse), the coverage map times current, then
    // temp := mix(temp, current, current alpha), the layer pass's blend; the
    // last stage the shadow map mixed over temp by its alpha, as the shadow
    // pass blends it, or temp itself.
    constexpr uint32_t kStages = kGfxMaxTextureStages;
    uint32_t saved[kStages][std::size(kSamplerStates)] = {};
    uint32_t layerSampler[std::size(kSamplerStates)] = {}, coverageSampler[std::size(kSamplerStates)] = {};
    for (size_t i = 0; i < std::size(kSamplerStates); ++i) {
        device->getTextureStageState(0, kSamplerStates[i], &layerSampler[i]);
        device->getTextureStageState(1, kSamplerStates[i], &coverageSampler[i]);
        for (uint32_t stage = 1; stage < kStages; ++stage)
            device->getTextureStageState(stage, kSamplerStates[i], &saved[stage][i]);
    }
    uint32_t savedCoordinates[kStages] = {}, savedFlags[kStages] = {};
    Matrix savedTransforms[kStages];
    for (uint32_t stage = 1; stage < kStages; ++stage) {
        device->getTextureStageState(stage, GFXTSS_TEXCOORDINDEX, &savedCoordinates[stage]);
        device->getTextureStageState(stage, GFXTSS_TEXTURETRANSFORMFLAGS, &savedFlags[stage]);
        device->getTransform(static_cast<GfxTransformStateType>(GFXTS_TEXTURE0 + stage), &savedTransforms[stage]);
    }
    const uint32_t layerMip = linearLayerMip_ ? GFXTEXF_LINEAR : GFXTEXF_POINT;
    auto sampler = [&](uint32_t stage, const uint32_t* states, uint32_t mip) {
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) setStage(device, stage, kSamplerStates[i], states[i]);
        setStage(device, stage, GFXTSS_MIPFILTER, mip);
    };
    auto coordinates = [&](uint32_t stage, float scale) {
        setStage(device, stage, GFXTSS_TEXCOORDINDEX, 0);
        setStage(device, stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
        setTextureScale(device, static_cast<GfxTransformStateType>(GFXTS_TEXTURE0 + stage), scale);
    };
    auto ops = [&](uint32_t stage, uint32_t colorOp, uint32_t c1, uint32_t c2, uint32_t alphaOp, uint32_t a1, uint32_t a2,
                   uint32_t result) {
        setStage(device, stage, GFXTSS_COLOROP, colorOp);
        setStage(device, stage, GFXTSS_COLORARG1, c1);
        setStage(device, stage, GFXTSS_COLORARG2, c2);
        setStage(device, stage, GFXTSS_ALPHAOP, alphaOp);
        setStage(device, stage, GFXTSS_ALPHAARG1, a1);
        setStage(device, stage, GFXTSS_ALPHAARG2, a2);
        setStage(device, stage, GFXTSS_RESULTARG, result);
    };

    setStage(device, 0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    ops(0, GFXTOP_SELECTARG1, GFXTA_TEXTURE, GFXTA_DIFFUSE, GFXTOP_SELECTARG1, GFXTA_TEXTURE, GFXTA_DIFFUSE, GFXTA_TEMP);
    uint32_t stage = 1;
    for (int j = 0, merged = 0; j < kLayerCapacity && merged < mergedLayers_; ++j) {
        Texture* texture = layerTextures_[static_cast<size_t>(j)].get();
        Texture* coverage = coverageMaps_[static_cast<size_t>(j)].get();
        if (!texture || !coverage) continue;
        ++merged;
        context.setTexture(stage, deviceTexture(texture));
        sampler(stage, layerSampler, layerMip);
        coordinates(stage, layerTextureScale_);
        ops(stage, GFXTOP_SELECTARG1, GFXTA_TEXTURE, GFXTA_DIFFUSE, GFXTOP_MODULATE, GFXTA_TEXTURE, GFXTA_DIFFUSE,
            GFXTA_CURRENT);
        ++stage;
        context.setTexture(stage, deviceTexture(coverage));
        sampler(stage, coverageSampler, layerMip);
        coordinates(stage, 1);
        ops(stage, GFXTOP_MODULATE, GFXTA_TEXTURE, GFXTA_CURRENT, GFXTOP_MODULATE, GFXTA_TEXTURE, GFXTA_CURRENT,
            GFXTA_CURRENT);
        ++stage;
        context.setTexture(stage, nullptr);
        ops(stage, GFXTOP_BLENDCURRENTALPHA, GFXTA_CURRENT, GFXTA_TEMP, GFXTOP_SELECTARG1, GFXTA_CURRENT, GFXTA_CURRENT,
            GFXTA_TEMP);
        ++stage;
    }
    const uint32_t last = stage;
    // Squares without layers over them take the base and the shadow map
    // only: two stages.
    for (TerrainPasses pass : {TerrainPasses::BaseAndLayers, TerrainPasses::BaseLayersAndShadow,
                               TerrainPasses::BaseAndShadow}) {
        const uint32_t at = pass == TerrainPasses::BaseAndShadow ? 1 : last;
        if (shadowMerged(pass)) {
            if (!anyShadow) continue;
            context.setTexture(at, deviceTexture(shadowMap_));
            sampler(at, layerSampler, GFXTEXF_POINT);
            coordinates(at, 1);
            ops(at, GFXTOP_BLENDTEXTUREALPHA, GFXTA_TEXTURE, GFXTA_TEMP, GFXTOP_SELECTARG1, GFXTA_TEMP, GFXTA_TEMP,
                GFXTA_CURRENT);
        } else {
            context.setTexture(at, nullptr);
            ops(at, GFXTOP_SELECTARG1, GFXTA_TEMP, GFXTA_TEMP, GFXTOP_SELECTARG1, GFXTA_TEMP, GFXTA_TEMP,
                GFXTA_CURRENT);
        }
        if (at + 1 < kStages) setStage(device, at + 1, GFXTSS_COLOROP, GFXTOP_DISABLE);
        for (SceneObject* object : squares) {
            if (!object || passesOf(object) != pass) continue;
            context.setWorldTransform(object->worldMatrix());
            context.drawMeshMaterialsOnly(*object->drawnGeometry());
            if (layersMerged(pass)) layerDrawCount_ += mergedLayersOver(*static_cast<TerrainSplatSquare*>(object));
        }
    }

    for (uint32_t s = 1; s < kStages; ++s) {
        context.setTexture(s, nullptr);
        for (size_t i = 0; i < std::size(kSamplerStates); ++i) setStage(device, s, kSamplerStates[i], saved[s][i]);
        setStage(device, s, GFXTSS_RESULTARG, GFXTA_CURRENT);
        setStage(device, s, GFXTSS_COLOROP, GFXTOP_DISABLE);
        setStage(device, s, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
        setStage(device, s, GFXTSS_TEXCOORDINDEX, savedCoordinates[s]);
        setStage(device, s, GFXTSS_TEXTURETRANSFORMFLAGS, savedFlags[s]);
        device->setTransform(static_cast<GfxTransformStateType>(GFXTS_TEXTURE0 + s), &savedTransforms[s]);
    }
    setStage(device, 0, GFXTSS_RESULTARG, GFXTA_CURRENT);
    setStage(device, 0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    context.setTexture(0, deviceTexture(baseTexture_.get()));
}

void TerrainSplatSet::layerPass(std::span<SceneObject* const> squares, RenderContext& context) {
    GfxDevice* device = context.getDevice();
    setTextureScale(device, GFXTS_TEXTURE0, layerTextureScale_);
    Matrix identity = matrixIdentity();
    device->setTransform(GFXTS_TEXTURE1, &identity);
    uint32_t mip = linearLayerMip_ ? GFXTEXF_LINEAR : GFXTEXF_POINT;
    setStage(device, 0, GFXTSS_MIPFILTER, mip);
    setStage(device, 1, GFXTSS_MIPFILTER, mip);
    int usable = 0;
    for (int j = 0; j < kLayerCapacity; ++j) {
        Texture* texture = layerTextures_[static_cast<size_t>(j)].get();
        Texture* coverage = coverageMaps_[static_cast<size_t>(j)].get();
        if (!texture || !coverage) continue;
        const bool merged = usable++ < mergedLayers_;
        context.setTexture(0, deviceTexture(texture));
        setStage(device, 0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        setStage(device, 0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
        setStage(device, 0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        setStage(device, 0, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
        setStage(device, 0, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        context.setTexture(1, deviceTexture(coverage));
        setStage(device, 1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        setStage(device, 1, GFXTSS_COLORARG2, GFXTA_CURRENT);
        setStage(device, 1, GFXTSS_COLOROP, GFXTOP_MODULATE);
        setStage(device, 1, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        setStage(device, 1, GFXTSS_ALPHAARG2, GFXTA_CURRENT);
        setStage(device, 1, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        for (SceneObject* object : squares) {
            if (!object || !object->mesh() || object->type() != ObjectType::TER_SPLAT) continue;
            auto* square = static_cast<TerrainSplatSquare*>(object);
            Mesh* layer = square->layerMesh(j);
            if (square->layerUnused(j) || !layer || !layerInRange(*square)) continue;
            if (merged && layersMerged(square->drawnPasses())) continue;
            context.setWorldTransform(square->worldMatrix());
            context.drawMeshGeometry(*layer);
            ++layerDrawCount_;
        }
    }
    context.setTexture(1, nullptr);
    setStage(device, 1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    setStage(device, 1, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
}

void TerrainSplatSet::detailPass(std::span<SceneObject* const> squares, RenderContext& context, const Vec3& eye) {
    GfxDevice* device = context.getDevice();
    setTextureScale(device, GFXTS_TEXTURE0, detailTextureScale_);
    context.setTexture(0, deviceTexture(detailTexture_.get()));
    context.setTexture(1, nullptr);
    setStage(device, 0, GFXTSS_MIPFILTER, GFXTEXF_LINEAR);
    setStage(device, 1, GFXTSS_MIPFILTER, GFXTEXF_LINEAR);
    for (SceneObject* square : squares) {
        if (!square || !square->mesh() || !detailInRange(*square, eye)) continue;
        context.setWorldTransform(square->worldMatrix());
        context.drawMeshGeometry(*square->mesh());
    }
    setStage(device, 0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    setStage(device, 1, GFXTSS_MIPFILTER, GFXTEXF_POINT);
}

void TerrainSplatSet::shadowPass(std::span<SceneObject* const> squares, RenderContext& context) {
    GfxDevice* device = context.getDevice();
    Matrix identity = matrixIdentity();
    device->setTransform(GFXTS_TEXTURE0, &identity);
    device->setTransform(GFXTS_TEXTURE1, &identity);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    context.setTexture(0, deviceTexture(shadowMap_));
    context.setTexture(1, nullptr);
    setStage(device, 0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    for (SceneObject* object : squares) {
        if (!object || !object->mesh() || object->type() != ObjectType::TER_SPLAT) continue;
        auto* square = static_cast<TerrainSplatSquare*>(object);
        if (!square->shadowLayerUsed() || !square->shadowLayerMesh() || shadowMerged(square->drawnPasses())) continue;
        context.setWorldTransform(square->worldMatrix());
        context.drawMeshGeometry(*square->shadowLayerMesh());
    }
}

void TerrainSplatSet::drawReflected(std::span<SceneObject* const> squares, RenderContext& context,
                                    const Matrix& mirror) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    context.disableLighting();
    for (uint32_t stage = 0; stage < 2; ++stage) {
        setStage(device, stage, GFXTSS_TEXCOORDINDEX, 0);
        setStage(device, stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
        setStage(device, stage, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    }
    context.disableAlphaBlend();
    context.setMaterialDiffuse(1, 1, 1, 1);
    context.setMaterialAmbient(1, 1, 1, 1);
    context.setZWriteEnable(1);
    context.setZFunc(GFXCMP_LESSEQUAL);
    Matrix identity = matrixIdentity();
    device->setTransform(GFXTS_TEXTURE0, &identity);
    device->setTransform(GFXTS_TEXTURE1, &identity);
    context.setTexture(0, deviceTexture(baseTexture_.get()));
    context.setTexture(1, nullptr);
    setStage(device, 0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    setStage(device, 0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    for (SceneObject* square : squares) {
        if (!square || !square->mesh()) continue;
        context.setWorldTransform(square->worldMatrix() * mirror);
        context.drawMeshMaterialsOnly(*square->mesh());
    }
    context.setTexture(0, nullptr);
    for (uint32_t stage = 0; stage < 2; ++stage) setStage(device, stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
    context.enableLighting();
    setStage(device, 0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
    setStage(device, 0, GFXTSS_COLOROP, GFXTOP_MODULATE);
}
