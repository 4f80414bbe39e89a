#pragma once
// Plain records a scene keeps: start points and thermals, and the settings
// groups its loaders fill (bounds, view, fog and light).
#include <cstdint>
#include <limits>

#include "platform/math/MathTypes.h"

// One place on a start grid. The direction is unit length once stored.
struct StartPoint {
    Vec3 position;
    Vec3 direction{0, 0, 1};
    bool enabled = true;
};

// A column of rising air: a cone between two circles.
struct Thermal {
    Vec3 lowerCentre;
    Vec3 upperCentre;
    float lowerRadius = 0;
    float upperRadius = 0;
};

// The landscape's box and the frame of the two object grids.
struct SceneBounds {
    Vec3 boxMin{-1000, -1, -1000};
    Vec3 boxSize{2000, 1000, 2000};
    float gridMinX = -2000, gridMinZ = -2000;
    float gridSizeX = 4000, gridSizeZ = 4000;
    int gridColumns = 100, gridRows = 100;
};

struct SceneView {
    float nearPlane = 0.2f;
    float farPlane = 10000;
    // The frustum's far plane is placed at this distance each frame.
    float drawDistance = 2000;
    // Set from the terrain's extent by the terrain grid build.
    float sceneRadius = 5000;
    float sceneRadiusLimit = 2.5e7f;
    // Vertical field of view of the race camera, radians.
    float fieldOfView = 0.78539816f;
};

struct SceneLight {
    uint32_t fogColour = 0xffccccee;
    float fogStart = 3000;
    float fogEnd = 9000;
    // The sky colour the race screens clear to; 0 clears depth only.
    uint32_t clearColour = 0;
    uint32_t ambientColour = 0xff777777;
    // Light 0 shines from here towards the origin.
    Vec3 sunPosition{5000, 10000, 5000};
    Vec3 sunDiffuse{1, 1, 1};
    Vec3 sunSpecular{1, 1, 1};
    bool clearReflectionWithColour = false;
};

// Read from the scene file for the shadow code.
struct SceneShadowSettings {
    int size = 256;
    int darkness = 96;
    int bakedBlurBias = 0;
};

// Heights of "nothing here": no water holds the point, no object stands
// there. Compare against it; never subtract it.
inline constexpr float kNothingHere = -std::numeric_limits<float>::infinity();
