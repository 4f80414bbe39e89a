#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "flight/parts/Aerodynamics.h"
#include "platform/math/Maths.h"

namespace {

TEST(AngleOfAttack, MirrorsToTheFarSideWhenTheDirectionLeansAlongB) {
    struct Case {
        Vec3 dir;
        float degrees;
    } cases[] = {
        {{0, 0.5f, -0.8660254f}, 30},
        {{0, 0.5f, 0.8660254f}, 150},
        {{0, -0.5f, 0.8660254f}, -150},
        {{0, -0.5f, -0.8660254f}, -30},
        {{0, 1, 0}, 90},
        {{0, 0, -1}, 0},
        {{0, 0, 1}, 180},
        // Not unit length: normalised first.
        {{0, 5, -8.660254f}, 30},
        // Too short to normalise: divided by 1, so only the clamp acts.
        {{0, 0.00005f, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(angleOfAttackDegrees(c.dir, {0, 1, 0}, {0, 0, 1}), c.degrees, 0.01f)
            << c.dir.x << " " << c.dir.y << " " << c.dir.z;
}

TEST(AngleOfAttack, MirrorTestAgreesWithTheArcCosineAtEveryFloatSampled) {
    const float t = acosBelowRightAngleAbove();
    auto below = [](float o) { return std::acos(o) * 180.0f / kAeroPi < 90.0f; };
    EXPECT_FALSE(below(t));
    EXPECT_TRUE(below(std::nextafter(t, 1.0f)));
    // Every float near the threshold and near zero, then a stride through
    // all bit patterns of [-1, 1].
    for (float start : {t, 0.0f}) {
        float up = start, down = start;
        for (int i = 0; i < 20000; ++i) {
            EXPECT_EQ(below(up), up > t) << up;
            EXPECT_EQ(below(down), down > t) << down;
            up = std::nextafter(up, 1.0f);
            down = std::nextafter(down, -1.0f);
        }
    }
    for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 997) {
        const float o = std::bit_cast<float>(bits);
        ASSERT_EQ(below(o), o > t) << o;
        ASSERT_EQ(below(-o), -o > t) << -o;
    }
    EXPECT_FALSE(std::nanf("") > t);
}

TEST(PlainCoefficients, FollowTheDragAndLiftCurves) {
    struct Case {
        float alpha, lift, drag;
    } cases[] = {
        {0, 0, 0.198f},     {45, 2, 0.599f},           {90, 0, 1},
        {-90, 0, 1},        {120, 1.7320508f, 0.7995f}, {-30, -1.7320508f, 0.3985f},
        {-120, -1.7320508f, 0.7995f}, {180, 0, 0.198f},
    };
    for (const Case& c : cases) {
        AeroCoefficients k = plainCoefficients(c.alpha, 2, 0.198f, 1);
        EXPECT_NEAR(k.lift, c.lift, 1e-5f) << c.alpha;
        EXPECT_NEAR(k.drag, c.drag, 1e-5f) << c.alpha;
    }
}

TEST(PlainCoefficients, LiftTurnsSignJustBeyondNinetyDegrees) {
    EXPECT_GT(plainCoefficients(89, 2, 0.198f, 1).lift, 0);
    EXPECT_GT(plainCoefficients(91, 2, 0.198f, 1).lift, 0);
    EXPECT_LT(plainCoefficients(-91, 2, 0.198f, 1).lift, 0);
}

TEST(Damping, HasAProportionalAndAConstantAngularPart) {
    EXPECT_NEAR(dampLinear({10, 0, 0}, 0.5f, 0.02f).x, 9.9f, 1e-6f);
    EXPECT_NEAR(dampAngular({0, 1, 0}, 0.5f, 0.02f).y, 0.98f, 1e-6f);
    // A spin slower than the constant part stops instead of reversing.
    Vec3 slow = dampAngular({0, 0.005f, 0}, 0.5f, 0.02f);
    EXPECT_EQ(slow.y, 0.0f);
    Vec3 diagonal = dampAngular({3, 4, 0}, 0.5f, 0.02f);
    EXPECT_NEAR(std::sqrt(diagonal.x * diagonal.x + diagonal.y * diagonal.y), 5 * 0.99f - 0.01f, 1e-5f);
}

TEST(Caps, HoldSpeedAndSpinAtTheirLimits) {
    bool capped = false;
    Vec3 v = capLength({0, 0, 200}, kMaxAirSpeed, capped);
    EXPECT_TRUE(capped);
    EXPECT_FLOAT_EQ(v.z, 150);
    Vec3 w = capLength({20, 0, 0}, kMaxSpinRate, capped);
    EXPECT_TRUE(capped);
    EXPECT_FLOAT_EQ(w.x, 10);
    Vec3 slow = capLength({0, 3, 4}, kMaxAirSpeed, capped);
    EXPECT_FALSE(capped);
    EXPECT_EQ(slow, (Vec3{0, 3, 4}));
}

TEST(GuardedUnit, NeverDividesByZero) {
    Vec3 zero = guardedUnit({0, 0, 0});
    EXPECT_EQ(zero, (Vec3{0, 0, 0}));
    Vec3 tiny = guardedUnit({0.00002f, 0, 0});
    EXPECT_EQ(tiny.x, 0.0f);
    Vec3 nearlyAxis = guardedUnit({0.00001f, 0, 1});
    EXPECT_EQ(nearlyAxis, (Vec3{0, 0, 1}));
}

}  // namespace
