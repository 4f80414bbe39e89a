#pragma once
// What a landscape load takes from the settings, built for each load and
// copied into the scene. The defaults are a plain 3D landscape with every
// optional effect off, the values tools and tests start from.
#include <cstdint>

struct LandscapeLoadOptions {
    // 0 none, 1 single view, 2 cube.
    int envMapMode = 0;
    // Side of the water reflection texture; 0 for no reflection.
    int reflectionSize = 0;
    bool wavyReflections = false;
    bool terrainBump = false;
    bool terrainDetail = true;
    int shadowTextureSize = 128;
    // Off: only terrain, sky, water, decals and pickups are read.
    bool scenery = true;
    bool particles = true;
    // Tiled terrain: heights wrap and squares are copied round the centre.
    bool terrainExtent = false;
    // Objects farther than sqrt(ratio) radii from the eye are not drawn.
    float cutOffRatio = 50000;
    bool numberedStrips = false;
    // 0..100
    int soundVolume = 0;
    int engineVolume = 0;
};
