#include "world/scene/WaterReflection.h"

#include <algorithm>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/scene/CullingNode.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneObject.h"
#include "world/scene/WaterSurface.h"

namespace {

template <class T>
void releaseInto(T*& resource) {
    if (resource) resource->release();
    resource = nullptr;
}

}  // namespace

WaterReflection::WaterReflection(Scene& scene) : scene_(scene) {}

WaterReflection::~WaterReflection() { releaseTargets(); }

void WaterReflection::releaseTargets() {
    releaseInto(texture_);
    releaseInto(target_);
    releaseInto(depth_);
    size_ = 0;
}

bool WaterReflection::createTargets() {
    releaseTargets();
    RenderContext& context = scene_.context();
    GfxDevice* device = context.getDevice();
    GraphicsDevice* graphics = context.getGraphicsDevice();
    int size = scene_.options().reflectionSize;
    if (!device || !graphics || !graphics->getDirect3D() || size < 1) return false;
    GfxSystem& system = *graphics->getDirect3D();
    GfxFormat format = graphics->getBackBufferFormat();
    uint32_t adapter = graphics->getAdapter();
    if (!(graphics->getCaps().textureCaps & GFXPTEXTURECAPS_PROJECTED)) return false;
    if (failed(system.checkDeviceFormat(adapter, GFXDEVTYPE_HAL, format, GFXUSAGE_RENDERTARGET, GFXRTYPE_TEXTURE,
                                        format)) ||
        failed(system.checkDeviceFormat(adapter, GFXDEVTYPE_HAL, format, GFXUSAGE_DEPTHSTENCIL, GFXRTYPE_SURFACE,
                                        GFXFMT_D24S8)) ||
        failed(system.checkDepthStencilMatch(adapter, GFXDEVTYPE_HAL, format, format, GFXFMT_D24S8)))
        return false;
    uint32_t side = static_cast<uint32_t>(size);
    if (failed(device->createTexture(side, side, 1, GFXUSAGE_RENDERTARGET, format, GFXPOOL_DEFAULT, &texture_)) ||
        failed(device->createRenderTarget(side, side, format, 0, false, &target_)) ||
        failed(device->createDepthStencilSurface(side, side, GFXFMT_D24S8, 0, &depth_))) {
        releaseTargets();
        return false;
    }
    size_ = size;
    return true;
}

bool WaterReflection::render() {
    SceneObject* first = scene_.waterCount() > 0 ? scene_.waterObject(0) : nullptr;
    WaterSurface* water = first ? first->waterSurface() : nullptr;
    if (!available() || !water || !(scene_.eye().y > water->level())) {
        handOut(nullptr, 0);
        return false;
    }
    float level = water->level();
    Plane plane{0, 1, 0, -level};
    Matrix mirror = matrixReflect(plane);
    cullAndList(mirror, plane);
    bool drawn = drawPass(mirror, plane);
    handOut(drawn ? texture_ : nullptr, level);
    return drawn;
}

void WaterReflection::handOut(GfxBaseTexture* texture, float level) {
    // Only water at the first water's level lies in the mirror plane.
    for (int i = 0; i < scene_.waterCount(); ++i)
        if (WaterSurface* w = scene_.waterObject(i)->waterSurface())
            w->setReflectionTexture(texture && w->level() == level ? texture : nullptr);
}

void WaterReflection::cullAndList(const Matrix& mirror, const Plane& plane) {
    RenderContext& context = scene_.context();
    opaque_.clear();
    transparent_.clear();
    // The culling tree marks the static objects; without one every object
    // decides for itself.
    CullingNode* tree = scene_.cullingTree();
    if (tree) tree->markReflected(context, mirror, plane);
    for (int i = 0; i < scene_.objectCount(); ++i) {
        SceneObject* o = scene_.object(i);
        if (!tree || o->dynamic()) o->cullToReflection(context, mirror, plane);
    }
    for (int i = 0; i < scene_.objectCount(); ++i) {
        SceneObject* o = scene_.object(i);
        if (!o->reflectionVisible()) continue;
        if (o->alphaBlend() || o->alphaTest())
            transparent_.push_back(o);
        else
            opaque_.push_back(o);
    }
    auto nearFirst = [](const SceneObject* a, const SceneObject* b) {
        return a->cameraDistanceSquared() < b->cameraDistanceSquared();
    };
    auto farFirst = [](const SceneObject* a, const SceneObject* b) {
        return a->cameraDistanceSquared() > b->cameraDistanceSquared();
    };
    std::stable_sort(opaque_.begin(), opaque_.end(), nearFirst);
    std::stable_sort(transparent_.begin(), transparent_.end(), farFirst);
}

bool WaterReflection::drawPass(const Matrix& mirror, const Plane& plane) {
    if (scene_.renderingEnvironment()) return false;
    bool anyVisible = false;
    for (int i = 0; i < scene_.waterCount(); ++i) anyVisible = anyVisible || scene_.waterObject(i)->visible();
    if (!anyVisible) return false;

    RenderContext& context = scene_.context();
    GfxDevice& device = *context.getDevice();
    GfxSurface* savedTarget = nullptr;
    GfxSurface* savedDepth = nullptr;
    GfxViewport savedViewport;
    device.getRenderTarget(&savedTarget);
    device.getDepthStencilSurface(&savedDepth);
    device.getViewport(&savedViewport);

    device.setRenderTarget(target_, depth_);
    GfxViewport viewport;
    viewport.width = viewport.height = static_cast<uint32_t>(size_);
    device.setViewport(&viewport);
    // Keeps what lies below the water level: the mirrored world above it.
    float clip[4] = {-plane.a, -plane.b, -plane.c, -plane.d};
    device.setClipPlane(0, clip);
    device.setRenderState(GFXRS_CLIPPLANEENABLE, 1);
    context.setZWriteEnable(1);
    device.setRenderState(GFXRS_STENCILENABLE, 0);
    context.disableAlphaBlend();
    device.setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device.setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    context.setCullMode(GFXCULL_CW);
    const SceneLight& light = scene_.light();
    if (light.clearReflectionWithColour)
        device.clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, light.clearColour, 1.0f, 0);
    else
        device.clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    device.setTextureStageState(0, GFXTSS_MAXMIPLEVEL, 1);

    TerrainSplatSet& splats = scene_.splatSet();
    if (splats.squareCount() > 0) {
        // Splat squares draw together through the set; their tiling copies
        // are never reflected.
        splatSquares_.clear();
        for (SceneObject* o : opaque_) {
            if (o->type() != ObjectType::TER_SPLAT) continue;
            auto* square = dynamic_cast<TerrainSplatSquare*>(o);
            if (!square || !square->isTilingCopy()) splatSquares_.push_back(o);
        }
        context.setWorldTransform(mirror);
        splats.drawReflected(splatSquares_, context, mirror);
        for (SceneObject* o : opaque_)
            if (o->type() != ObjectType::TER_SPLAT) o->drawReflected(context, plane);
    } else {
        for (SceneObject* o : opaque_) o->drawReflected(context, plane);
    }
    for (SceneObject* o : transparent_) o->drawReflected(context, plane);

    device.setTextureStageState(0, GFXTSS_MAXMIPLEVEL, 0);
    context.setCullMode(GFXCULL_CCW);
    device.setRenderState(GFXRS_STENCILENABLE, 0);
    device.setRenderState(GFXRS_CLIPPLANEENABLE, 0);
    device.setRenderTarget(savedTarget, savedDepth);
    device.setViewport(&savedViewport);
    releaseInto(savedTarget);
    releaseInto(savedDepth);

    GfxSurface* level0 = nullptr;
    bool copied = false;
    if (!failed(texture_->getSurfaceLevel(0, &level0)) && level0)
        copied = !failed(device.copyRects(target_, nullptr, 0, level0, nullptr));
    releaseInto(level0);
    return copied;
}
