#pragma once
// Light on the relief: the shading baked into the unlit terrain images and
// the shade the relief casts toward the sun.
#include "platform/math/MathTypes.h"
#include "tools/landgen/Field.h"

namespace landgen {

// Unit normal of the relief at grid sample (i, j).
Vec3 normalAt(const Field& height, int i, int j);

// 0..1 light of each sample: the sun's angle, a sky term that darkens
// hollows, and an ambient floor.
Field hillshade(const Field& height, Vec3 towardSun, float ambient);

// 1 where the sun is hidden by the relief, on a grid of `size` samples,
// softened over a few samples.
Field castShade(const Field& height, Vec3 towardSun, int size);

}  // namespace landgen
