#pragma once
// A look at a generated landscape from any point, drawn on the processor
// the way the terrain passes compose it: the base texture, each layer's
// tiled texture times its light where its coverage says, the detail texture
// near the eye and the cast shade, under the scene's fog. For checking what
// was made; the game draws with its own renderer.
#include <string>

#include "platform/image/Image.h"

namespace landgen {

// `y` is the eye's height above the ground. False with a reason when the landscape's files cannot be read.
bool viewGround(const std::string& landscapeFolder, float x, float y, float z, float yawDegrees, float pitchDegrees, Image& out,
                std::string& error);

}  // namespace landgen
