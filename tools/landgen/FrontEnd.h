#pragma once
// The landscape's pictures for the selection screen: an oblique view of the
// land, a map of each course and the thumbnail, drawn on the processor.
#include <cstddef>
#include <vector>

#include "platform/image/Image.h"
#include "tools/landgen/Art.h"
#include "tools/landgen/Courses.h"
#include "tools/landgen/Relief.h"

namespace landgen {

struct WaterPatch {
    float x, z, halfX, halfZ, level;
};

struct PreviewTree {
    Vec3 base;
    float height, width;
    Rgb colour;
    // A cone (conifer) or a round crown.
    bool conical;
};

// 512 x 384, looking over the land from high above its south-west.
Image previewPicture(const Relief& relief, const Image& ground, const SkyLook& sky, Rgb fog,
                     const std::vector<WaterPatch>& water, const std::vector<PreviewTree>& trees);
// 256 x 256, north up: the land, the water, the gate path and the start.
Image courseMap(const Relief& relief, const Image& ground, const std::vector<Gate>& gates,
                const std::vector<WaterPatch>& water);
Image thumbnail(const Image& preview);

}  // namespace landgen
