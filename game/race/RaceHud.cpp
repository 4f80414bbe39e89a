#include "game/race/RaceHud.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"

namespace hud {

namespace {

constexpr float kDegrees = 57.29577951308232f;

Vec3 flatUnit(Vec3 v) {
    v.y = 0;
    float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length <= 0) return Vec3{0, 0, 1};
    return Vec3{v.x / length, 0, v.z / length};
}

float yawDegrees(Vec3 v) {
    float yaw = std::acos(std::clamp(v.z, -1.0f, 1.0f)) * kDegrees;
    return v.x > 0 ? 360 - yaw : yaw;
}

// Angle between an axis and its projection on the horizontal plane, unfolded
// into 0..360 by the vertical components of the axis and of the body's up.
float elevation(Vec3 axis, float upY) {
    float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length <= 0) return 0;
    Vec3 a{axis.x / length, axis.y / length, axis.z / length};
    float flat = std::sqrt(a.x * a.x + a.z * a.z);
    float angle = std::acos(std::clamp(flat, 0.0f, 1.0f)) * kDegrees;
    if (upY < 0) angle = 180 - angle;
    if (a.y < 0) angle = 360 - angle;
    if (angle >= 360) angle -= 360;
    return angle;
}

}  // namespace

int32_t fadeAlpha(int32_t countdownElapsedMs) {
    return std::min(255, static_cast<int32_t>(static_cast<float>(std::max(0, countdownElapsedMs - 7000)) * 0.1275f));
}

int32_t announceAlpha(int32_t announceMs) {
    if (announceMs >= 3000) return 0;
    if (announceMs > 2000) return static_cast<int32_t>((1 - (announceMs - 2000) * 0.001) * 127.5);
    return 127;
}

void Blink::advance(int32_t ms) {
    ms_ += ms;
    if (ms_ >= kLengthMs) {
        colour_ = 0;
        return;
    }
    double t = ms_ * 0.001;
    if (t > 0.5) t = 1 - t;
    auto alpha = static_cast<uint32_t>(std::min(1.0, std::max(0.0, 2 * t)) * 255);
    colour_ = alpha << 24 | 0xffffffu;
}

Vec2 blipPosition(const Rect& map, Vec2 blipSize, const TerrainBounds& b, Vec3 p) {
    float spanX = b.maxX - b.minX, spanZ = b.maxZ - b.minZ;
    float fx = spanX > 0 ? (p.x - b.minX) / spanX : 0;
    float fz = spanZ > 0 ? (p.z - b.minZ) / spanZ : 0;
    return Vec2{map.x + fx * map.width - blipSize.x / 2, map.y + map.height - fz * map.height - blipSize.y / 2};
}

float checkArrowHeading(Vec3 eye, Vec3 front, Vec3 target) {
    Vec3 f = flatUnit(front);
    Vec3 d = flatUnit(Vec3{target.x - eye.x, target.y - eye.y, target.z - eye.z});
    float diff = yawDegrees(d) - yawDegrees(f);
    if (diff < 0) diff += 360;
    float angle = std::fmod(-diff + 720, 360.0f);
    return angle >= 360 ? angle - 360 : angle;
}

float pitchDegrees(const Matrix& m) { return elevation(Vec3{m.m[2][0], m.m[2][1], m.m[2][2]}, m.m[1][1]); }

float bankDegrees(const Matrix& m) { return elevation(Vec3{m.m[0][0], m.m[0][1], m.m[0][2]}, m.m[1][1]); }

bool projectToScreen(Vec3 p, const Matrix& view, const Matrix& projection, const Viewport& vp, float bbWidth,
                     float bbHeight, Vec2& out) {
    Matrix m = matrixMultiply(view, projection);
    float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    float depth = w != 0 ? vp.minZ + z / w * (vp.maxZ - vp.minZ) : 2;
    if (!(depth <= 1) || bbWidth <= 0 || bbHeight <= 0) {
        out = Vec2{-1, -1};
        return false;
    }
    out = Vec2{(vp.x + (1 + x / w) * 0.5f * vp.width) / bbWidth, (vp.y + (1 - y / w) * 0.5f * vp.height) / bbHeight};
    return true;
}

float trophyScale(int32_t msSinceFinish) {
    return std::clamp(0.25f + static_cast<float>(msSinceFinish) * 0.000375f, 0.25f, 1.0f);
}

}  // namespace hud
