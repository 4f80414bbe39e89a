#pragma once
// The relief of the four landscapes: heights in metres on a 2 m grid over
// the whole terrain, eroded, with the runway levelled at 12 m and the lake
// basins cut, and the flow map the surface painting reads.
#include <string>
#include <vector>

#include "tools/landgen/Field.h"

namespace landgen {

enum class Land { Arizona, Mars, Siberia, Wales };

inline constexpr float kRunwayHeight = 12.0f;
inline constexpr float kRunwayHalfWidth = 40.0f;
inline constexpr float kRunwayHalfLength = 320.0f;
// The levelled apron around the runway, helipad and hangar included.
inline constexpr float kApronHalfWidth = 100.0f;
inline constexpr float kApronHalfLength = 340.0f;
inline constexpr float kMinHeight = 2.0f;
inline constexpr float kMaxHeight = 450.0f;

struct Basin {
    float x = 0, z = 0;
    // Radius of the shore.
    float radius = 0;
    float level = 0;
    // The landscape's lake (true) or a small pond.
    bool lake = false;
};

struct Relief {
    Land land = Land::Arizona;
    Field height;
    // Droplets that passed each cell, for washes and wet ground.
    Field flow;
    std::vector<Basin> basins;
};

Relief makeRelief(Land land);

// 0 outside the levelled area, 1 on it, smooth between.
float apronWeight(float x, float z);

const char* landName(Land land);

}  // namespace landgen
