#pragma once
// The head-up display's arithmetic, apart from the device: fade and
// announcement alphas, the warning flash, map blips, the checkpoint arrow,
// attitude angles and the trophy's growth.
#include <cstdint>

#include "platform/math/MathTypes.h"

namespace hud {

// The HUD alpha after the countdown: 0 until 7000 ms, full 2000 ms later.
int32_t fadeAlpha(int32_t countdownElapsedMs);

// Alpha of a view or zoom announcement by its age: 127, falling to 0 between
// 2 and 3 seconds and 0 from then on.
int32_t announceAlpha(int32_t announceMs);

// The white warning flash: restarted only once the previous one is over.
class Blink {
public:
    static constexpr int32_t kLengthMs = 1000;
    void reset() {
        if (ms_ > kLengthMs) ms_ = 0;
    }
    void advance(int32_t ms);
    // ARGB; 0 when no flash is running.
    uint32_t colour() const { return colour_; }
    int32_t ms() const { return ms_; }

private:
    int32_t ms_ = kLengthMs + 1;
    uint32_t colour_ = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct TerrainBounds {
    float minX = 0, minZ = 0, maxX = 1, maxZ = 1;
};

// Top-left corner of a blip of `blipSize` (width, height in x, y) for a world
// position on a north-up map; a bounds of zero extent puts it at the map's
// left or bottom edge.
Vec2 blipPosition(const Rect& map, Vec2 blipSize, const TerrainBounds& bounds, Vec3 position);

// Heading of the arrow towards `target` in degrees 0..360: 0 straight ahead,
// 90 to the right.
float checkArrowHeading(Vec3 eye, Vec3 front, Vec3 target);

// Angles of the forward (pitch) and lateral (bank) body axes from the
// horizontal, in 0..360; level flight gives 0. Rows 0-2 of the matrix are
// the body's right, up and forward axes.
float pitchDegrees(const Matrix& orientation);
float bankDegrees(const Matrix& orientation);

// The cup's scale t ms after the finish: 0.25, full size after 2 seconds.
float trophyScale(int32_t msSinceFinish);

// A world point through view and projection onto a viewport, as fractions
// of the back buffer; false (and x, y at -1) when its depth is beyond 1,
// which is where points behind the camera land.
struct Viewport {
    float x = 0, y = 0, width = 1, height = 1, minZ = 0, maxZ = 1;
};
bool projectToScreen(Vec3 point, const Matrix& view, const Matrix& projection, const Viewport& viewport,
                     float backBufferWidth, float backBufferHeight, Vec2& out);

// The speedometer's reading for a speed in m/s.
inline float speedometerValue(float speed) { return speed * 2.25f; }

}  // namespace hud
