#include "world/shadows/ShadowTextureSet.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "world/shadows/ShadowRasterizerSet.h"

ShadowTextureSet::ShadowTextureSet(std::array<std::unique_ptr<Texture>, kLevels> textures)
    : textures_(std::move(textures)) {}

ShadowTextureSet::~ShadowTextureSet() = default;

bool shadowTexturesAccepted(RenderContext& context) {
    GraphicsDevice* graphics = context.getGraphicsDevice();
    if (!context.getDevice() || !graphics || !graphics->getDirect3D()) return false;
    return !failed(graphics->getDirect3D()->checkDeviceFormat(graphics->getAdapter(), GFXDEVTYPE_HAL,
                                                             graphics->getBackBufferFormat(), 0, GFXRTYPE_TEXTURE,
                                                             GFXFMT_A8L8));
}

std::unique_ptr<ShadowTextureSet> createShadowTextureSet(RenderContext& context, int size) {
    if (size <= 0 || !shadowTexturesAccepted(context)) return nullptr;
    GfxDevice* device = context.getDevice();
    std::array<std::unique_ptr<Texture>, ShadowTextureSet::kLevels> textures;
    for (int lod = 0; lod < ShadowTextureSet::kLevels; ++lod) {
        uint32_t side = static_cast<uint32_t>(shadowLevelSize(size, lod));
        GfxTexture* t = nullptr;
        if (failed(device->createTexture(side, side, 1, 0, GFXFMT_A8L8, GFXPOOL_MANAGED, &t)) || !t) return nullptr;
        textures[static_cast<size_t>(lod)] = std::make_unique<Texture>(t, device);
    }
    return std::make_unique<ShadowTextureSet>(std::move(textures));
}

bool writeShadowTexture(ShadowRasterizer& rasterizer, Texture& texture, ShadowWrite how) {
    if (texture.getFormat() != GFXFMT_A8L8 || failed(texture.lock())) return false;
    A8L8Level level{static_cast<uint8_t*>(texture.getBits()), texture.getPitch(), texture.getWidth(),
                    texture.getHeight()};
    bool written = false;
    switch (how) {
        case ShadowWrite::Copy: written = rasterizer.copyMask(level); break;
        case ShadowWrite::Blur3: written = rasterizer.blur3(level); break;
        case ShadowWrite::Blur5: written = rasterizer.blur5(level); break;
    }
    texture.unlock();
    return written;
}
