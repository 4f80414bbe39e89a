#pragma once
// The shadows a terrain square bakes once per level of detail: the
// silhouettes of the static casters over it, seen from the sun through a
// square of 2.05 times the square's own radius, and their projection onto
// the square's mesh. A level is baked at its first draw and never again
// (its rasterizer's "current" flag marks it).
#include <optional>

#include "world/shadows/ShadowSets.h"

class RenderContext;
class SceneObject;

namespace bakedshadows {

// After the scene is loaded: a square that receives shadows and lies in
// some caster's prism gets both sets of the scene's (held) shadow size and
// darkness, and its radius as its shadow radius. False when it gets none.
bool prepare(SceneObject& square, ShadowSets& sets);

// Every level not yet baked. With k = the scene's blur bias + level: k 0
// blurs 5 x 5, k 1 blurs 3 x 3, k 2 or more copies the mask, and a
// negative k leaves the texture as it was.
void bake(SceneObject& square, ShadowSets& sets);

// The mask of one level: every bake caster whose prism reaches the square,
// seen from the sun through the square's own shadow square.
void bakeMask(const SceneObject& square, ShadowRasterizer& rasterizer);
// How level `level` is written with blur bias `bias`; none leaves it as it was.
std::optional<ShadowWrite> bakedWrite(int bias, int level);

// Bakes what is missing, then at LOD 0, 1 or 2 draws the square's mesh once
// more with the texture of its LOD projected from the sun.
void draw(SceneObject& square, ShadowSets& sets, RenderContext& context);

}  // namespace bakedshadows
