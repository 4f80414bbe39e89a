#pragma once
// The painted images of a landscape besides the terrain's own: sky, sun,
// clouds, water, particles, trees and the textures of the scenery meshes.
// All are painted from seeded periodic noise, so tiling images repeat
// without a seam and every run paints the same pixels.
#include <cstddef>
#include <string>

#include "platform/image/Image.h"
#include "platform/math/MathTypes.h"
#include "tools/picturekit/PictureKit.h"

namespace landgen {

using picturekit::Rgb;

struct SkyLook {
    Rgb zenith, horizon, ground;
    Rgb sunColour;
    // Unit vector toward the sun.
    Vec3 towardSun;
    // 0..1: how much high cloud streaks the sky.
    float cirrus = 0.3f;
    // 0..1: how much fair-weather cloud stands low over the horizon.
    float cumulus = 1.0f;
};

Rgb skyColour(const SkyLook& sky, Vec3 direction);
// The sky with its low clouds, as the sky box and the preview show it.
Rgb skyWithClouds(const SkyLook& sky, Vec3 direction);

// The dome's radial image for a dome of that radius and height: the centre
// is the zenith, the circle of radius 0.5 the horizon.
Image domeTexture(const SkyLook& sky, float radius, float height);
// Face 0..5 of the sky box in the order +y, -y, +z, -z, -x, +x.
Image skyBoxFace(const SkyLook& sky, int face, int size);
Image sunTexture();
Image cloudTexture(float cover, Rgb light, Rgb shade, uint32_t seed);
Image waterTexture(Rgb deep, Rgb light);
// A soft round puff of `colour`; `grain` roughens its edge.
Image puffTexture(int size, Rgb colour, float grain, uint32_t seed);
Image snowflakeTexture();

enum class TreeKind { Spruce, Pine, Oak, Juniper, Saguaro };
// The tree's picture with a clear background (for the crossed quads); the
// width and height of the picture in pixels follow the tree's shape.
Image treeTexture(TreeKind kind, bool snowy);

Image gateTexture();
Image runwayTexture(Rgb asphalt, Rgb shoulder);
Image helipadTexture(Rgb concrete);
Image hangarTexture(Rgb metal);
Image houseTexture(Rgb wall, Rgb roof);
Image rockTexture(Rgb base, Rgb vein, uint32_t seed);
Image millTexture();

// The tiling texture of a splat layer, 256 x 256.
Image layerTexture(const std::string& layer, const std::string& land);
// The average colour of an image.
Rgb averageColour(const Image& image);

uint32_t toArgb(Rgb c, float alpha = 1.0f);
Rgb fromArgb(uint32_t argb);

}  // namespace landgen
