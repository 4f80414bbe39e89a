#pragma once
// The four A8L8 textures a caster's or a baked square's shadow mask is
// written into, one level each, sizes s, s/2, s/4 and s/8 (each at least 32);
// index = LOD. Textures are written on the processor and never mipmapped.
#include <array>
#include <memory>

#include "engine/render/Texture.h"
#include "world/shadows/ShadowRasterizer.h"

class RenderContext;

class ShadowTextureSet {
public:
    static constexpr int kLevels = 4;

    explicit ShadowTextureSet(std::array<std::unique_ptr<Texture>, kLevels> textures);
    ~ShadowTextureSet();

    Texture& texture(int lod) const { return *textures_[static_cast<size_t>(lod)]; }

private:
    std::array<std::unique_ptr<Texture>, kLevels> textures_;
};

// True when the adapter takes A8L8 textures in the back-buffer format.
bool shadowTexturesAccepted(RenderContext& context);

// None without a device, without A8L8 textures, for a size of 0 or less, or
// when a texture cannot be made.
std::unique_ptr<ShadowTextureSet> createShadowTextureSet(RenderContext& context, int size);

// How a mask goes into a texture.
enum class ShadowWrite { Copy, Blur3, Blur5 };
// Locks level 0, writes the mask, unlocks; false when the texture cannot be
// locked or is smaller than the mask.
bool writeShadowTexture(ShadowRasterizer& rasterizer, Texture& texture, ShadowWrite how);
