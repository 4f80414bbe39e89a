#pragma once
// The viewer's free camera over a loaded landscape: a position, a heading
// (yaw, 0 looks along +z) and a pitch, both in degrees, moved by keys:
// W/S or Up/Down forwards and back, A/D sideways, Left/Right turn, Q/E or
// PgUp/PgDn up and down, R/F pitch, Shift ten times faster, and a drag
// with the left mouse button looks round. It never goes below the ground.
#include <cstdint>

#include "platform/math/MathTypes.h"

class Scene;

namespace viewer {

struct FreeCamera {
    Vec3 position;
    float yawDeg = 0, pitchDeg = -10;

    Vec3 forward() const;
    Vec3 target() const;
    // One frame of `seconds` with the keyboard state (PC scan codes, 0x80
    // when down).
    void move(const uint8_t keys[256], float seconds, const Scene& scene);
    // Turns by a mouse drag of that many pixels (right and down).
    void look(float dxPixels, float dyPixels);
};

// Above the first start point, looking along its direction and a little down.
FreeCamera cameraOverStart(const Scene& scene);

}  // namespace viewer
