#include "world/scene/EnvironmentMaps.h"

#include <algorithm>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/scene/Scene.h"

namespace {

template <class T>
void releaseInto(T*& resource) {
    if (resource) resource->release();
    resource = nullptr;
}

constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

struct EnvironmentMaps::Saved {
    GfxSurface* target = nullptr;
    GfxSurface* depth = nullptr;
    GfxViewport viewport;
    Matrix projection;
    Matrix view;
    float drawDistance = 0;
    bool layerPass = true;
    bool wasRendering = false;
    bool callerInScene = false;
};

EnvironmentMaps::EnvironmentMaps(Scene& scene, bool& renderingEnvironment)
    : scene_(scene), renderingEnvironment_(renderingEnvironment) {}

EnvironmentMaps::~EnvironmentMaps() { release(); }

void EnvironmentMaps::adoptViewTexture(std::unique_ptr<Texture> texture) {
    releaseInto(viewTexture_);
    releaseInto(viewTarget_);
    releaseInto(viewDepth_);
    paintedView_ = std::move(texture);
    viewSize_ = paintedView_ ? paintedView_->getWidth() : 0;
}

GfxTexture* EnvironmentMaps::viewTexture() const {
    return paintedView_ ? paintedView_->getD3DTexture() : viewTexture_;
}

void EnvironmentMaps::release() {
    releaseInto(cube_);
    releaseInto(cubeDepth_);
    releaseInto(viewTexture_);
    releaseInto(viewTarget_);
    releaseInto(viewDepth_);
    paintedView_.reset();
    cubeSize_ = viewSize_ = 0;
}

namespace {

struct DeviceFormats {
    GfxDevice* device = nullptr;
    GfxSystem* system = nullptr;
    GfxFormat format = GFXFMT_UNKNOWN;
    uint32_t adapter = 0;
};

bool formatsOf(Scene& scene, DeviceFormats& out) {
    RenderContext& context = scene.context();
    GraphicsDevice* graphics = context.getGraphicsDevice();
    out.device = context.getDevice();
    if (!out.device || !graphics || !graphics->getDirect3D()) return false;
    out.system = graphics->getDirect3D();
    out.format = graphics->getBackBufferFormat();
    out.adapter = graphics->getAdapter();
    return !failed(out.system->checkDeviceFormat(out.adapter, GFXDEVTYPE_HAL, out.format, GFXUSAGE_RENDERTARGET,
                                                 GFXRTYPE_TEXTURE, out.format)) &&
           !failed(out.system->checkDeviceFormat(out.adapter, GFXDEVTYPE_HAL, out.format, GFXUSAGE_DEPTHSTENCIL,
                                                 GFXRTYPE_SURFACE, GFXFMT_D16)) &&
           !failed(out.system->checkDepthStencilMatch(out.adapter, GFXDEVTYPE_HAL, out.format, out.format,
                                                      GFXFMT_D16));
}

}  // namespace

bool EnvironmentMaps::createCubeTargets() {
    releaseInto(cube_);
    releaseInto(cubeDepth_);
    cubeSize_ = 0;
    DeviceFormats f;
    if (scene_.options().envMapMode != 2 || !formatsOf(scene_, f)) return false;
    GraphicsDevice* graphics = scene_.context().getGraphicsDevice();
    if (!(graphics->getCaps().textureCaps & GFXPTEXTURECAPS_CUBEMAP) ||
        failed(f.system->checkDeviceFormat(f.adapter, GFXDEVTYPE_HAL, f.format, GFXUSAGE_RENDERTARGET,
                                           GFXRTYPE_CUBETEXTURE, f.format)))
        return false;
    int size = scene_.options().reflectionSize == kLargeReflectionSize ? kLargeCubeSize : kCubeSize;
    uint32_t side = static_cast<uint32_t>(size);
    if (failed(f.device->createCubeTexture(side, 1, GFXUSAGE_RENDERTARGET, f.format, GFXPOOL_DEFAULT, &cube_)) ||
        failed(f.device->createDepthStencilSurface(side, side, GFXFMT_D16, 0, &cubeDepth_))) {
        releaseInto(cube_);
        releaseInto(cubeDepth_);
        return false;
    }
    cubeSize_ = size;
    return true;
}

bool EnvironmentMaps::createViewTargets() {
    releaseInto(viewTexture_);
    releaseInto(viewTarget_);
    releaseInto(viewDepth_);
    paintedView_.reset();
    viewSize_ = 0;
    DeviceFormats f;
    if (scene_.options().envMapMode != 1 || !formatsOf(scene_, f)) return false;
    int size = scene_.options().reflectionSize == kLargeReflectionSize ? kLargeViewSize : kViewSize;
    uint32_t side = static_cast<uint32_t>(size);
    if (failed(f.device->createTexture(side, side, 1, GFXUSAGE_RENDERTARGET, f.format, GFXPOOL_DEFAULT,
                                       &viewTexture_)) ||
        failed(f.device->createRenderTarget(side, side, f.format, 0, false, &viewTarget_)) ||
        failed(f.device->createDepthStencilSurface(side, side, GFXFMT_D16, 0, &viewDepth_))) {
        releaseInto(viewTexture_);
        releaseInto(viewTarget_);
        releaseInto(viewDepth_);
        return false;
    }
    viewSize_ = size;
    return true;
}

Vec3 EnvironmentMaps::faceDirection(int face) {
    static const Vec3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    return directions[std::clamp(face, 0, 5)];
}

Vec3 EnvironmentMaps::faceUp(int face) {
    if (face == GFXCUBEMAP_FACE_POSITIVE_Y) return Vec3{0, 0, -1};
    if (face == GFXCUBEMAP_FACE_NEGATIVE_Y) return Vec3{0, 0, 1};
    return Vec3{0, 1, 0};
}

Vec3 EnvironmentMaps::raised(const Vec3& point) const {
    Vec3 p = point;
    float surface = scene_.surfaceHeight(p.x, p.z);
    if (surface + kClearance > p.y) p.y = surface + kClearance;
    return p;
}

void EnvironmentMaps::begin(Saved& saved, float fovDegrees) {
    RenderContext& context = scene_.context();
    GfxDevice& device = *context.getDevice();
    // Each face is a scene of its own: end the caller's for the while.
    saved.callerInScene = !failed(device.endScene());
    device.getRenderTarget(&saved.target);
    device.getDepthStencilSurface(&saved.depth);
    device.getViewport(&saved.viewport);
    device.getTransform(GFXTS_PROJECTION, &saved.projection);
    device.getTransform(GFXTS_VIEW, &saved.view);
    saved.drawDistance = scene_.view().drawDistance;
    saved.layerPass = scene_.splatSet().layerPassOn;
    saved.wasRendering = renderingEnvironment_;

    context.setProjectionTransform(
        matrixPerspectiveFovLH(fovDegrees * kRadiansPerDegree, 1.0f, kNearPlane, scene_.view().farPlane));
    scene_.splatSet().layerPassOn = false;
    scene_.view().drawDistance = saved.drawDistance * 0.5f;
    renderingEnvironment_ = true;
}

void EnvironmentMaps::end(Saved& saved) {
    RenderContext& context = scene_.context();
    GfxDevice& device = *context.getDevice();
    renderingEnvironment_ = saved.wasRendering;
    scene_.view().drawDistance = saved.drawDistance;
    scene_.splatSet().layerPassOn = saved.layerPass;
    device.setRenderTarget(saved.target, saved.depth);
    device.setViewport(&saved.viewport);
    device.setTransform(GFXTS_PROJECTION, &saved.projection);
    device.setTransform(GFXTS_VIEW, &saved.view);
    releaseInto(saved.target);
    releaseInto(saved.depth);
    if (saved.callerInScene) device.beginScene();
}

void EnvironmentMaps::renderCube(const Vec3& point) {
    if (!cube_ || !cubeDepth_) return;
    GfxDevice& device = *scene_.context().getDevice();
    Saved saved;
    begin(saved, 90);
    const Vec3 eye = raised(point);
    GfxViewport viewport;
    viewport.width = viewport.height = static_cast<uint32_t>(cubeSize_);
    for (int face = 0; face < 6; ++face) {
        GfxSurface* surface = nullptr;
        if (failed(cube_->getCubeMapSurface(static_cast<GfxCubeMapFace>(face), 0, &surface)) || !surface) continue;
        device.setRenderTarget(surface, cubeDepth_);
        device.setViewport(&viewport);
        device.clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
        device.beginScene();
        const Vec3 target = eye + faceDirection(face);
        const Vec3 up = faceUp(face);
        scene_.render(matrixLookAtLH(eye, target, up), eye, target, up);
        device.endScene();
        releaseInto(surface);
    }
    end(saved);
}

void EnvironmentMaps::renderView(const Vec3& point, const Vec3& target, const Vec3& up) {
    if (!viewTexture_ || !viewTarget_ || !viewDepth_) return;
    GfxDevice& device = *scene_.context().getDevice();
    Saved saved;
    begin(saved, kViewFovDegrees);
    const Vec3 eye = raised(point);
    device.setRenderTarget(viewTarget_, viewDepth_);
    GfxViewport viewport;
    viewport.width = viewport.height = static_cast<uint32_t>(viewSize_);
    device.setViewport(&viewport);
    device.clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    device.beginScene();
    scene_.render(matrixLookAtLH(eye, target, up), eye, target, up);
    device.endScene();
    end(saved);
    GfxSurface* level0 = nullptr;
    if (!failed(viewTexture_->getSurfaceLevel(0, &level0)) && level0)
        device.copyRects(viewTarget_, nullptr, 0, level0, nullptr);
    releaseInto(level0);
}
