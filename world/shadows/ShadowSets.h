#pragma once
// The shadow state an object owns: its rasterizers and its textures, both
// or neither. An aircraft's main part gets them to cast; a terrain square
// gets them to hold its baked shadows.
#include <memory>

#include "world/shadows/ShadowRasterizerSet.h"
#include "world/shadows/ShadowTextureSet.h"

class RenderContext;
class SceneObject;

struct ShadowSets {
    ShadowSets();
    ~ShadowSets();
    ShadowSets(ShadowSets&&) noexcept;
    ShadowSets& operator=(ShadowSets&&) noexcept;

    std::unique_ptr<ShadowRasterizerSet> rasterizers;
    std::unique_ptr<ShadowTextureSet> textures;

    bool ready() const { return rasterizers && textures; }
};

// How the shadow code finds another object's sets (the scene's casters).
using ShadowSetsOf = ShadowSets* (*)(SceneObject& object);

// Sizes a scene file may ask for; others are held to these with a message.
inline constexpr int kMinShadowSize = 32;
inline constexpr int kMaxShadowSize = 512;
int heldShadowSize(int size);

// Both sets of `size` with `darkness` when the size is positive and the
// scene can draw shadows; neither when either cannot be made. True when the
// object has both afterwards.
bool giveShadowSets(ShadowSets& sets, RenderContext& context, int size, int darkness, bool shadowsPossible);
