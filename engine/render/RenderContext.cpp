#include "engine/render/RenderContext.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"

RenderContext* theRenderContext = nullptr;

namespace {

const GfxViewport kNoViewport{};

// The file a texture name stands for: a data name inside the current
// folder, or a program-made path.
bool cacheKey(const char* name, std::string& key) {
    std::optional<std::string> resolved = paths::resolveLoadName(name);
    if (!resolved) return false;
    key = *resolved;
    return true;
}

}  // namespace

RenderContext::RenderContext(GraphicsDevice* graphicsDevice_)
    : device(graphicsDevice_ ? graphicsDevice_->getD3DDevice() : nullptr), graphicsDevice(graphicsDevice_) {
    loader = [this](const std::string& path, GfxFormat format, Texture** out) {
        return loadTextureAsFormat(device, path.c_str(), format, out);
    };
    setDefaultStates();
}

RenderContext::~RenderContext() {
    for (int i = 0; i < cache.cachedTextureCount; ++i) {
        if (device && cache.cachedTextures[i]) {
            // A texture still set on a stage must not outlive its entry there.
            for (uint32_t s = 0; s < kGfxMaxTextureStages; ++s) {
                GfxBaseTexture* bound = nullptr;
                device->getTexture(s, &bound);
                if (bound == cache.cachedTextures[i]->getD3DTexture()) device->setTexture(s, nullptr);
                if (bound) bound->release();
            }
        }
        delete cache.cachedTextures[i];
        cache.cachedTextures[i] = nullptr;
    }
    cache.cachedTextureCount = 0;
}

Result RenderContext::setDefaultStates() {
    if (!device) return GFXERR_INVALIDCALL;
    setWorldTransform(matrixIdentity());
    setViewTransform(matrixLookAtLH({0, 0, 1}, {0, 0, 0}, {0, 1, 0}));
    int w = graphicsDevice->getBackBufferWidth(), h = graphicsDevice->getBackBufferHeight();
    setProjectionTransform(matrixPerspectiveFovLH(0.7853982f, aspectOf(w, h), 0.25f, 50000.0f));

    setMaterialAmbient(1, 1, 1, 1);
    setMaterialDiffuse(1, 1, 1, 1);
    setMaterialSpecular(1, 1, 1, 1);
    setMaterialEmissive(0, 0, 0, 0);

    setAmbientLight(0xFFFFFFFF);
    setDirectionalLight(0, 0, 0, 1, 1, 1, 1, 1);
    enableLight(0);

    for (uint32_t s = 0; s < kGfxMaxTextureStages; ++s) {
        device->setTextureStageState(s, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(s, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(s, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
        device->setTextureStageState(s, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
        device->setTextureStageState(s, GFXTSS_TEXCOORDINDEX, 0);
        device->setTextureStageState(s, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
        device->setTextureStageState(s, GFXTSS_MIPFILTER, GFXTEXF_POINT);
        device->setTextureStageState(s, GFXTSS_MAXMIPLEVEL, 0);
        device->setTextureStageState(s, GFXTSS_MIPMAPLODBIAS, gfxFloatBits(0.0f));
        device->setTextureStageState(s, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(s, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
        device->setTextureStageState(s, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->setTextureStageState(s, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        device->setTextureStageState(s, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
        device->setTextureStageState(s, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
    }

    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    device->setRenderState(GFXRS_ALPHAREF, 0);
    device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_ALWAYS);
    device->setRenderState(GFXRS_LIGHTING, 1);
    device->setVertexShader(GFXFVF_XYZ | GFXFVF_NORMAL | GFXFVF_TEX1);
    device->setRenderState(GFXRS_DITHERENABLE, 0);
    device->setRenderState(GFXRS_NORMALIZENORMALS, 0);
    device->setRenderState(GFXRS_STENCILENABLE, 0);
    device->setRenderState(GFXRS_FILLMODE, GFXFILL_SOLID);
    device->setRenderState(GFXRS_SHADEMODE, GFXSHADE_GOURAUD);
    device->setRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
    device->setRenderState(GFXRS_CLIPPING, 1);
    device->setRenderState(GFXRS_EDGEANTIALIAS, 0);
    device->setRenderState(GFXRS_CLIPPLANEENABLE, 0);
    device->setRenderState(GFXRS_VERTEXBLEND, 0);
    device->setRenderState(GFXRS_INDEXEDVERTEXBLENDENABLE, 0);
    device->setRenderState(GFXRS_FOGENABLE, 0);
    device->setRenderState(GFXRS_BLENDOP, GFXBLENDOP_ADD);
    device->setRenderState(GFXRS_COLORWRITEENABLE, 0xF);
    device->setRenderState(GFXRS_COLORVERTEX, 1);
    return RC_OK;
}

Result RenderContext::setWorldTransform(const Matrix& m) {
    return device ? device->setTransform(GFXTS_WORLD, &m) : GFXERR_INVALIDCALL;
}
Result RenderContext::setViewTransform(const Matrix& m) {
    return device ? device->setTransform(GFXTS_VIEW, &m) : GFXERR_INVALIDCALL;
}
Result RenderContext::setProjectionTransform(const Matrix& m) {
    return device ? device->setTransform(GFXTS_PROJECTION, &m) : GFXERR_INVALIDCALL;
}
Result RenderContext::beginScene() {
    return device ? device->beginScene() : GFXERR_INVALIDCALL;
}
Result RenderContext::endScene() {
    return device ? device->endScene() : GFXERR_INVALIDCALL;
}

Result RenderContext::setViewport(int slot, uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ,
                                  float maxZ) {
    if (slot < 0 || slot >= kViewportSlots) return GFXERR_INVALIDCALL;
    viewports[slot] = GfxViewport{x, y, width, height, minZ, maxZ};
    return device ? device->setViewport(&viewports[slot]) : GFXERR_INVALIDCALL;
}

const GfxViewport& RenderContext::getViewportSlot(int slot) const {
    if (slot < 0 || slot >= kViewportSlots) return kNoViewport;
    return viewports[slot];
}

Result RenderContext::setAmbientLight(uint32_t colour) {
    return device ? device->setRenderState(GFXRS_AMBIENT, colour) : GFXERR_INVALIDCALL;
}
Result RenderContext::enableLighting() {
    return device ? device->setRenderState(GFXRS_LIGHTING, 1) : GFXERR_INVALIDCALL;
}
Result RenderContext::disableLighting() {
    return device ? device->setRenderState(GFXRS_LIGHTING, 0) : GFXERR_INVALIDCALL;
}

Result RenderContext::setDirectionalLight(uint32_t index, float dx, float dy, float dz, float r, float g, float b,
                                          float a) {
    if (!device) return GFXERR_INVALIDCALL;
    GfxLight light;
    light.type = GFXLIGHT_DIRECTIONAL;
    light.diffuse = {r, g, b, a};
    light.direction = {dx, dy, dz};
    return device->setLight(index, &light);
}

Result RenderContext::setLightSpecular(uint32_t index, float r, float g, float b, float a) {
    if (!device) return GFXERR_INVALIDCALL;
    GfxLight light;
    Result res = device->getLight(index, &light);
    if (failed(res)) return res;
    light.specular = {r, g, b, a};
    return device->setLight(index, &light);
}

Result RenderContext::enableLight(uint32_t index) {
    return device ? device->lightEnable(index, true) : GFXERR_INVALIDCALL;
}
Result RenderContext::disableLight(uint32_t index) {
    return device ? device->lightEnable(index, false) : GFXERR_INVALIDCALL;
}

Result RenderContext::applyMaterial() {
    return device ? device->setMaterial(&material) : GFXERR_INVALIDCALL;
}

Result RenderContext::setMaterialDiffuse(float r, float g, float b, float a) {
    material.diffuse = {r, g, b, a};
    return applyMaterial();
}

Result RenderContext::setMaterialAmbient(float r, float g, float b, float a) {
    material.ambient = {r, g, b, a};
    return applyMaterial();
}

Result RenderContext::setMaterialSpecular(float r, float g, float b, float a) {
    material.specular = {r, g, b, a};
    return applyMaterial();
}

Result RenderContext::setMaterialEmissive(float r, float g, float b, float a) {
    material.emissive = {r, g, b, a};
    return applyMaterial();
}

Result RenderContext::setTexture(uint32_t stage, GfxBaseTexture* texture) {
    if (stage >= kGfxMaxTextureStages || !device) return GFXERR_INVALIDCALL;
    return device->setTexture(stage, texture);
}

Result RenderContext::setLinearFog(float start, float end) {
    if (!device) return GFXERR_INVALIDCALL;
    device->setRenderState(GFXRS_FOGTABLEMODE, GFXFOG_LINEAR);
    device->setRenderState(GFXRS_FOGSTART, gfxFloatBits(start));
    device->setRenderState(GFXRS_FOGEND, gfxFloatBits(end));
    return RC_OK;
}

Result RenderContext::setFogColour(uint32_t colour) {
    return device ? device->setRenderState(GFXRS_FOGCOLOR, colour) : GFXERR_INVALIDCALL;
}
Result RenderContext::enableFog() {
    return device ? device->setRenderState(GFXRS_FOGENABLE, 1) : GFXERR_INVALIDCALL;
}
Result RenderContext::disableFog() {
    return device ? device->setRenderState(GFXRS_FOGENABLE, 0) : GFXERR_INVALIDCALL;
}
Result RenderContext::setZBias(uint32_t value) {
    return device ? device->setRenderState(GFXRS_ZBIAS, value) : GFXERR_INVALIDCALL;
}
Result RenderContext::setCullMode(GfxCull mode) {
    return device ? device->setRenderState(GFXRS_CULLMODE, mode) : GFXERR_INVALIDCALL;
}
Result RenderContext::setZEnable(uint32_t value) {
    return device ? device->setRenderState(GFXRS_ZENABLE, value) : GFXERR_INVALIDCALL;
}
Result RenderContext::setZWriteEnable(uint32_t value) {
    return device ? device->setRenderState(GFXRS_ZWRITEENABLE, value) : GFXERR_INVALIDCALL;
}
Result RenderContext::setZFunc(GfxCmpFunc func) {
    return device ? device->setRenderState(GFXRS_ZFUNC, func) : GFXERR_INVALIDCALL;
}
Result RenderContext::enableAlphaBlend() {
    return device ? device->setRenderState(GFXRS_ALPHABLENDENABLE, 1) : GFXERR_INVALIDCALL;
}
Result RenderContext::disableAlphaBlend() {
    return device ? device->setRenderState(GFXRS_ALPHABLENDENABLE, 0) : GFXERR_INVALIDCALL;
}

// ---------------------------------------------------------------- texture cache

GfxTexture* RenderContext::getTexture(const char* fileName) {
    // Without a device meshes keep no textures.
    if (!device) return nullptr;
    return getTextureAsFormat(fileName, defaultTextureFormat(device));
}

GfxTexture* RenderContext::getTextureAsFormat(const char* fileName, GfxFormat format) {
    if (!fileName || !device) return nullptr;
    std::string key;
    if (!cacheKey(fileName, key)) return nullptr;
    for (int i = 0; i < cache.cachedTextureCount; ++i)
        if (strcasecmp(cache.textureKeys[i].c_str(), key.c_str()) == 0) {
            ++cache.textureRefCounts[i];
            return cache.cachedTextures[i]->getD3DTexture();
        }
    if (cache.cachedTextureCount >= kTextureCacheSize) return nullptr;
    Texture* texture = nullptr;
    if (!loader || failed(loader(key, format, &texture)) || !texture) return nullptr;
    int i = cache.cachedTextureCount++;
    cache.cachedTextures[i] = texture;
    cache.textureNames[i] = fileName;
    cache.textureKeys[i] = key;
    cache.textureRefCounts[i] = 1;
    return texture->getD3DTexture();
}

void RenderContext::releaseTexture(GfxTexture* texture) {
    if (!texture) return;
    for (int i = 0; i < cache.cachedTextureCount; ++i) {
        if (cache.cachedTextures[i]->getD3DTexture() != texture) continue;
        if (--cache.textureRefCounts[i] > 0) return;
        delete cache.cachedTextures[i];
        int last = --cache.cachedTextureCount;
        cache.cachedTextures[i] = cache.cachedTextures[last];
        cache.textureNames[i] = std::move(cache.textureNames[last]);
        cache.textureKeys[i] = std::move(cache.textureKeys[last]);
        cache.textureRefCounts[i] = cache.textureRefCounts[last];
        cache.cachedTextures[last] = nullptr;
        cache.textureNames[last].clear();
        cache.textureKeys[last].clear();
        cache.textureRefCounts[last] = 0;
        return;
    }
}

// ---------------------------------------------------------------- frustum

void RenderContext::updateFrustumToDistance(float distance) {
    // Without a device the frustum stays as it was.
    if (!device) return;
    Matrix view, projection;
    device->getTransform(GFXTS_VIEW, &view);
    device->getTransform(GFXTS_PROJECTION, &projection);
    Matrix m = matrixMultiply(view, projection);
    auto col = [&m](int c) { return Vec4{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}; };
    Vec4 c1 = col(0), c2 = col(1), c3 = col(2), c4 = col(3);
    auto plane = [](Vec4 v) { return Plane{v.x, v.y, v.z, v.w}; };
    frustumPlanes[0] = plane(c4 + c1);
    frustumPlanes[1] = plane(c4 - c1);
    frustumPlanes[2] = plane(c4 - c2);
    frustumPlanes[3] = plane(c4 + c2);
    frustumPlanes[4] = plane(c3);
    frustumPlanes[5] = Plane{-c3.x, -c3.y, -c3.z, 0};
    for (Plane& p : frustumPlanes) p = planeNormalize(p);
    // The far plane faces the near plane and lies `distance` beyond it.
    frustumPlanes[5].d = distance - frustumPlanes[4].d;
}

bool RenderContext::isSphereOutsideFrustum(float x, float y, float z, float radius) const {
    for (const Plane& p : frustumPlanes)
        if (p.a * x + p.b * y + p.c * z + p.d < -radius) return true;
    return false;
}

bool RenderContext::isSphereInsideFrustum(float x, float y, float z, float radius) const {
    for (const Plane& p : frustumPlanes)
        if (p.a * x + p.b * y + p.c * z + p.d <= radius) return false;
    return true;
}

bool RenderContext::isBoxOutsideFrustum(const float lo[3], const float hi[3]) const {
    for (const Plane& p : frustumPlanes) {
        bool passed = false;
        for (int corner = 0; corner < 8 && !passed; ++corner) {
            float x = (corner & 1) ? hi[0] : lo[0];
            float y = (corner & 2) ? hi[1] : lo[1];
            float z = (corner & 4) ? hi[2] : lo[2];
            passed = p.a * x + p.b * y + p.c * z + p.d >= 0;
        }
        if (!passed) return true;
    }
    return false;
}
