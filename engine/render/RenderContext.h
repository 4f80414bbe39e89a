#pragma once
// The drawing state the 3D code works through: transforms, five viewport
// slots, the current material, lights, fog, depth and blend switches, mesh
// drawing subset by subset, the view frustum and the texture cache that mesh
// materials share. One per GraphicsDevice, replaced together with it; render
// code uses getDevice() directly for every call no wrapper covers.
//
// A context made without a graphics device (null) serves code that runs with
// no window: meshes made through it hold their geometry and bounds only, no
// textures are loaded, and every drawing call answers GFXERR_INVALIDCALL.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"
#include "platform/system/ResultCodes.h"

class GraphicsDevice;
class Texture;

inline constexpr int kViewportSlots = 5;
inline constexpr int kTextureCacheSize = 1024;

// Named, reference-counted textures. Entries 0 .. count - 1 are in use.
struct TextureCache {
    Texture* cachedTextures[kTextureCacheSize] = {};
    int32_t textureRefCounts[kTextureCacheSize] = {};
    std::string textureNames[kTextureCacheSize];  // as requested
    std::string textureKeys[kTextureCacheSize];   // the resolved file path
    int32_t cachedTextureCount = 0;
};

class RenderContext {
public:
    explicit RenderContext(GraphicsDevice* graphicsDevice);
    virtual ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    GfxDevice* getDevice() const { return device; }
    GraphicsDevice* getGraphicsDevice() const { return graphicsDevice; }

    Result setDefaultStates();
    // Width / height of the back buffer; 1 when either side is not positive.
    static float aspectOf(int width, int height) {
        return (width > 0 && height > 0) ? float(width) / float(height) : 1.0f;
    }

    Result setWorldTransform(const Matrix& m);
    Result setViewTransform(const Matrix& m);
    Result setProjectionTransform(const Matrix& m);
    Result beginScene();
    Result endScene();
    // Slots 0..4; another slot changes nothing.
    Result setViewport(int slot, uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ);
    const GfxViewport& getViewportSlot(int slot) const;
    Result setAmbientLight(uint32_t colour);
    Result enableLighting();
    Result disableLighting();
    Result setDirectionalLight(uint32_t index, float dx, float dy, float dz, float r, float g, float b, float a);
    Result setLightSpecular(uint32_t index, float r, float g, float b, float a);
    Result enableLight(uint32_t index);
    Result disableLight(uint32_t index);
    Result setMaterialDiffuse(float r, float g, float b, float a);
    Result setMaterialAmbient(float r, float g, float b, float a);
    Result setMaterialSpecular(float r, float g, float b, float a);
    Result setMaterialEmissive(float r, float g, float b, float a);
    const GfxMaterial& getMaterial() const { return material; }
    Result setTexture(uint32_t stage, GfxBaseTexture* texture);
    Result setLinearFog(float start, float end);
    Result setFogColour(uint32_t colour);
    Result enableFog();
    Result disableFog();
    Result setZBias(uint32_t value);
    Result setCullMode(GfxCull mode);
    Result setZEnable(uint32_t value);
    Result setZWriteEnable(uint32_t value);
    Result setZFunc(GfxCmpFunc func);
    Result enableAlphaBlend();
    Result disableAlphaBlend();

    // Mesh drawing, subset by subset in material order. `MeshT` offers
    // getMaterialCount(), getMaterials()[i].material (colours and power),
    // getTextures()[i] (a texture or none) and drawSubset(i).
    template <class MeshT>
    int drawMesh(MeshT& mesh);
    template <class MeshT>
    int drawMeshTexturesOnly(MeshT& mesh);
    template <class MeshT>
    int drawMeshMaterialsOnly(MeshT& mesh);
    template <class MeshT>
    int drawMeshGeometry(MeshT& mesh);
    template <class MeshT>
    int drawMeshTranslucent(MeshT& mesh, float alpha);

    // The cache: a name is looked up by the file it resolves to, ignoring
    // case; the format only counts for the first load.
    GfxTexture* getTexture(const char* fileName);
    GfxTexture* getTextureAsFormat(const char* fileName, GfxFormat format);
    void releaseTexture(GfxTexture* texture);
    const TextureCache& getTextureCache() const { return cache; }
    // Loads one texture for the cache; the default reads the file with
    // loadTextureAsFormat.
    using TextureLoader = std::function<Result(const std::string& path, GfxFormat format, Texture** out)>;
    void setTextureLoader(TextureLoader textureLoader) { loader = std::move(textureLoader); }

    void updateFrustumToDistance(float distance);
    bool isSphereOutsideFrustum(float x, float y, float z, float radius) const;
    bool isBoxOutsideFrustum(const float minCorner[3], const float maxCorner[3]) const;
    bool isSphereInsideFrustum(float x, float y, float z, float radius) const;
    const Plane* getFrustumPlanes() const { return frustumPlanes; }

private:
    template <class M>
    static GfxMaterial toGfx(const M& m) {
        GfxMaterial g;
        g.diffuse = m.diffuse;
        g.ambient = m.ambient;
        g.specular = m.specular;
        g.emissive = m.emissive;
        g.power = m.power;
        return g;
    }
    Result applyMaterial();

    GfxDevice* device;
    GraphicsDevice* graphicsDevice;
    GfxViewport viewports[kViewportSlots];
    GfxMaterial material;
    TextureCache cache;
    Plane frustumPlanes[6];  // left, right, top, bottom, near, far
    TextureLoader loader;
};

extern RenderContext* theRenderContext;

template <class MeshT>
int RenderContext::drawMesh(MeshT& mesh) {
    if (!device) return 0;
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) {
        GfxMaterial m = toGfx(mesh.getMaterials()[i].material);
        device->setMaterial(&m);
        setTexture(0, mesh.getTextures()[i]);
        mesh.drawSubset(i);
    }
    return 0;
}

template <class MeshT>
int RenderContext::drawMeshTexturesOnly(MeshT& mesh) {
    if (!device) return 0;
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) {
        setTexture(0, mesh.getTextures()[i]);
        mesh.drawSubset(i);
    }
    return 0;
}

template <class MeshT>
int RenderContext::drawMeshMaterialsOnly(MeshT& mesh) {
    if (!device) return 0;
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) {
        GfxMaterial m = toGfx(mesh.getMaterials()[i].material);
        device->setMaterial(&m);
        mesh.drawSubset(i);
    }
    return 0;
}

template <class MeshT>
int RenderContext::drawMeshGeometry(MeshT& mesh) {
    if (!device) return 0;
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) mesh.drawSubset(i);
    return 0;
}

template <class MeshT>
int RenderContext::drawMeshTranslucent(MeshT& mesh, float alpha) {
    if (!device) return 0;
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) {
        GfxMaterial m = toGfx(mesh.getMaterials()[i].material);
        device->setMaterial(&m);
        // The context's material takes the record's colours with the given alpha.
        setMaterialDiffuse(m.diffuse.r, m.diffuse.g, m.diffuse.b, alpha);
        setMaterialAmbient(m.ambient.r, m.ambient.g, m.ambient.b, alpha);
        setTexture(0, mesh.getTextures()[i]);
        mesh.drawSubset(i);
    }
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    return 0;
}
