#include "world/shadows/ShadowRasterizerSet.h"

#include <algorithm>

int shadowLevelSize(int size, int lod) { return std::max(size >> lod, ShadowRasterizer::kMinSize); }

ShadowRasterizerSet::ShadowRasterizerSet(int size) {
    for (int lod = 0; lod < kLevels; ++lod)
        rasterizers_[static_cast<size_t>(lod)] = std::make_unique<ShadowRasterizer>(shadowLevelSize(size, lod));
}

void ShadowRasterizerSet::setDarkness(int darkness) {
    for (auto& r : rasterizers_) r->setDarkness(darkness);
}

std::unique_ptr<ShadowRasterizerSet> createShadowRasterizerSet(int size) {
    if (size <= 0) return nullptr;
    return std::make_unique<ShadowRasterizerSet>(size);
}
