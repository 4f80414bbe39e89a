#pragma once
// The painted ground of a landscape: colour and the coverage of each splat
// layer at every point, the light baked into the unlit terrain images, and
// where trees grow. The images address the whole terrain: column c is
// x = -1024 + (c + 0.5) * 2048 / width, row r is z = 1024 - (r + 0.5) * 2048 / height.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "tools/landgen/Art.h"
#include "tools/landgen/Relief.h"

namespace landgen {

struct SurfaceImages {
    Image base, combined;
    std::vector<Image> layerTextures, layerShade, layerCoverage;
    Image detail, detailAlpha;
    Image shadow, shadowAlpha;
    Image bump;
};

// The layers of a landscape's terrain, in drawing order.
std::vector<std::string> layerNames(Land land);

SurfaceImages paintSurface(const Relief& relief, Vec3 towardSun);

// 0..1: how thickly trees stand at (x, z); 0 where none grow.
float treeDensity(const Relief& relief, float x, float z);

// The point of the image for world (x, z).
void imagePixel(int width, int height, float x, float z, int& column, int& row);
void worldOfPixel(int width, int height, int column, int row, float& x, float& z);

}  // namespace landgen
