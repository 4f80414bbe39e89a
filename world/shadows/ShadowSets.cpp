#include "world/shadows/ShadowSets.h"

#include <algorithm>
#include <cstdio>

ShadowSets::ShadowSets() = default;
ShadowSets::~ShadowSets() = default;
ShadowSets::ShadowSets(ShadowSets&&) noexcept = default;
ShadowSets& ShadowSets::operator=(ShadowSets&&) noexcept = default;

int heldShadowSize(int size) {
    int held = std::clamp(size, kMinShadowSize, kMaxShadowSize);
    if (held != size)
        std::fprintf(stderr, "shadow size %d is outside %d..%d; using %d\n", size, kMinShadowSize, kMaxShadowSize,
                     held);
    return held;
}

bool giveShadowSets(ShadowSets& sets, RenderContext& context, int size, int darkness, bool shadowsPossible) {
    sets.rasterizers.reset();
    sets.textures.reset();
    if (size <= 0 || !shadowsPossible) return false;
    std::unique_ptr<ShadowRasterizerSet> rasterizers = createShadowRasterizerSet(size);
    std::unique_ptr<ShadowTextureSet> textures = createShadowTextureSet(context, size);
    if (!rasterizers || !textures) return false;
    rasterizers->setDarkness(darkness);
    sets.rasterizers = std::move(rasterizers);
    sets.textures = std::move(textures);
    return true;
}
