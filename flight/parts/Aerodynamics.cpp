#include "flight/parts/Aerodynamics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/math/Maths.h"

float acosBelowRightAngleAbove() {
    // acos falls as its argument rises, so the floats whose arc cosine in
    // degrees is below 90 are those above one value; it is found by halving
    // the range of float bit patterns in [-1, 1] with the same expression.
    auto below = [](float o) { return std::acos(o) * 180.0f / kAeroPi < 90.0f; };
    auto key = [](float f) {
        int32_t b = std::bit_cast<int32_t>(f);
        return b >= 0 ? b : -(b & 0x7fffffff);
    };
    auto value = [](int32_t k) { return std::bit_cast<float>(k >= 0 ? k : int32_t(uint32_t(-k) | 0x80000000u)); };
    int32_t lo = key(-1.0f), hi = key(1.0f);
    while (hi - lo > 1) {
        int32_t mid = lo + (hi - lo) / 2;
        (below(value(mid)) ? hi : lo) = mid;
    }
    return value(lo);
}

const float kAcosBelowRightAngleAbove = acosBelowRightAngleAbove();

AeroCoefficients plainCoefficients(float alphaDegrees, float liftCo, float dragCo, float maxDragCo) {
    AeroCoefficients c;
    c.drag = dragCo + (maxDragCo - dragCo) * (std::sin((alphaDegrees - 45.0f) * kAeroPi / 90.0f) + 1.0f) / 2.0f;
    float lift = std::sin(alphaDegrees * kAeroPi / 90.0f);
    if (alphaDegrees < -90.0f || alphaDegrees > 90.0f) lift = -lift;
    c.lift = lift * liftCo;
    return c;
}

Vec3 dampLinear(Vec3 v, float linDamp, float dt) { return v * (1.0f - linDamp * dt); }

Vec3 dampAngular(Vec3 w, float angDamp, float dt) {
    w = w - w * (angDamp * dt);
    float length = vec3Length(w);
    float step = angDamp * dt;
    if (step >= length) return {};
    return w - (w / length) * step;
}

Vec3 capLength(Vec3 v, float limit, bool& capped) {
    capped = vec3Length(v) > limit;
    if (!capped) return v;
    return guardedUnit(v) * limit;
}
