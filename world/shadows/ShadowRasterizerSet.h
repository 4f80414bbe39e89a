#pragma once
// The four rasterizers of one caster or receiver, one per level of detail,
// sized s, s/2, s/4 and s/8 (each at least ShadowRasterizer::kMinSize), with
// a "current" flag per level: a level's texture is redrawn only while its
// flag is clear. Moving casters clear their flags whenever they move.
#include <array>
#include <memory>

#include "world/shadows/ShadowRasterizer.h"

class ShadowRasterizerSet {
public:
    static constexpr int kLevels = 4;

    explicit ShadowRasterizerSet(int size);

    ShadowRasterizer& rasterizer(int lod) { return *rasterizers_[static_cast<size_t>(lod)]; }
    const ShadowRasterizer& rasterizer(int lod) const { return *rasterizers_[static_cast<size_t>(lod)]; }
    void setDarkness(int darkness);

    bool current(int lod) const { return current_[static_cast<size_t>(lod)]; }
    void setCurrent(int lod, bool on) { current_[static_cast<size_t>(lod)] = on; }
    void clearCurrent() { current_.fill(false); }

private:
    std::array<std::unique_ptr<ShadowRasterizer>, kLevels> rasterizers_;
    std::array<bool, kLevels> current_{};
};

// None for a size of 0 or less.
std::unique_ptr<ShadowRasterizerSet> createShadowRasterizerSet(int size);

// The side of level `lod` of a set of size s: s >> lod, at least 32.
int shadowLevelSize(int size, int lod);
