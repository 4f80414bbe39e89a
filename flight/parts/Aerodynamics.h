#pragma once
// The arithmetic of a part's airflow, lift, drag and damping, free of bodies
// and scenes so that the formulas are tested on their own. Degrees where the
// flight model's tables use them, radians elsewhere.
#include <algorithm>
#include <cmath>

#include "platform/math/Maths.h"
#include "platform/math/MathTypes.h"

// Lengths up to this count as 1 when dividing, and unit-vector components
// smaller than it in size count as 0: no division by a zero-length vector.
inline constexpr float kTinyLength = 0.0001f;
// The value of pi the flight model converts degrees with.
inline constexpr float kAeroPi = 3.1415927f;

// Root bodies are held below these speeds (m/s, rad/s).
inline constexpr float kMaxAirSpeed = 150.0f;
inline constexpr float kMaxSpinRate = 10.0f;

// v / |v|, where |v| <= kTinyLength divides by 1; then components smaller
// than kTinyLength in size become 0. Inline: the blade-element loops call it
// for every element.
inline Vec3 guardedUnit(Vec3 v) {
    const float length = vec3Length(v);
    const Vec3 u = v / (length <= kTinyLength ? 1.0f : length);
    auto dropTiny = [](float c) { return std::fabs(c) < kTinyLength ? 0.0f : c; };
    return {dropTiny(u.x), dropTiny(u.y), dropTiny(u.z)};
}

// The float t in [-1, 1] with acos(o) x 180 / pi < 90 exactly when o > t
// (in float arithmetic, as the angle below once computed it), and its value.
float acosBelowRightAngleAbove();
extern const float kAcosBelowRightAngleAbove;

// The angle of `dir` about the axes A and B of a body, in degrees over
// (-180, 180]: asin(dir . A), mirrored to the far side when dir . B > 0.
// Inline: every blade element takes one.
inline float angleOfAttackDegrees(Vec3 dir, Vec3 axisA, Vec3 axisB) {
    Vec3 d = guardedUnit(dir);
    float m = std::clamp(vec3Dot(d, axisA), -1.0f, 1.0f);
    float o = std::clamp(vec3Dot(d, axisB), -1.0f, 1.0f);
    float alpha = std::asin(m) * 180.0f / kAeroPi;
    // acos(o) in degrees below 90, without the arc cosine.
    if (o > kAcosBelowRightAngleAbove) alpha = alpha >= 0 ? 180.0f - alpha : -180.0f - alpha;
    return alpha;
}

struct AeroCoefficients {
    float lift = 0;
    float drag = 0;
};

// The plain part's curves: drag from dragCo at 0 degrees to maxDragCo at
// +-90 degrees; lift liftCo x sin(2 alpha), its sign turned beyond +-90.
AeroCoefficients plainCoefficients(float alphaDegrees, float liftCo, float dragCo, float maxDragCo);

// 0.5 x density x speed^2 x area.
inline float dynamicPressure(float density, float speed, float area) { return 0.5f * density * speed * speed * area; }

// Linear damping: v x (1 - linDamp x dt).
Vec3 dampLinear(Vec3 v, float linDamp, float dt);
// Angular damping: a proportional part, then a constant one of angDamp
// rad/s^2 that stops the spin rather than reverse it.
Vec3 dampAngular(Vec3 w, float angDamp, float dt);

// v limited to `limit` in length; `capped` tells whether it was longer.
Vec3 capLength(Vec3 v, float limit, bool& capped);
