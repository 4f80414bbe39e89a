#pragma once
// The pictures of an aircraft folder: the livery its meshes wear, the smoke
// puffs of its emitters, and views of the whole model painted by a small
// rasteriser on the processor (the thumbnail and larger previews).
#include <string>

#include "platform/image/Image.h"
#include "tools/aircraftgen/Design.h"

namespace aircraftgen {

Image paintLivery(const Design& design);

enum class Smoke { Black, Fire, Extra, Rocket };
Image paintSmoke(Smoke kind);

// The model seen from three-quarters ahead, over the game's dusk backdrop
// (or transparent); `yawDeg` turns the view round the model.
Image paintView(const Design& design, int size, float yawDeg, float pitchDeg, bool backdrop);

}  // namespace aircraftgen
