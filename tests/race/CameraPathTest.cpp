#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/race/CameraPath.h"

namespace {

void expectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

float length(Vector3 v) { return std::sqrt(dotProduct(v, v)); }

Vector3 unit(Vector3 v) { return v.scaled(1.0f / length(v)); }

const Vector3 kUp(0, 1, 0);

}  // namespace

TEST(CameraPath, EasingKindsAtAHalfAndAQuarter) {
    struct Case {
        int kind;
        float atHalf, atQuarter;
    } cases[] = {
        {1, 0.5f, 0.1464466f},  {2, 0.25f, 0.0625f},     {3, 0.75f, 0.4375f}, {5, 0.5f, 0.0519905f},
        {6, 0.0625f, 0.0039062f}, {7, 0.9375f, 0.6835938f}, {0, 0.5f, 0.25f},  {4, 0.5f, 0.25f},
        {8, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(easeCurve(1500, 1000, 1000, c.kind), c.atHalf, 1e-6f) << "kind " << c.kind;
        EXPECT_NEAR(easeCurve(1250, 1000, 1000, c.kind), c.atQuarter, 1e-6f) << "kind " << c.kind;
        EXPECT_EQ(easeCurve(1000, 1000, 1000, c.kind), 0.0f) << "kind " << c.kind;
        EXPECT_NEAR(easeCurve(2000, 1000, 1000, c.kind), 1.0f, 1e-6f) << "kind " << c.kind;
    }
}

TEST(CameraPath, EasingClampsOutsideTheStretchAndCompletesOneOfNoLength) {
    struct Case {
        int time, start, duration;
        float x;
    } cases[] = {
        {-100, 0, 1000, 0}, {5000, 0, 1000, 1}, {500, 500, 0, 1}, {501, 500, 0, 1}, {499, 500, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(easeCurve(c.time, c.start, c.duration, 0), c.x) << c.time << " of " << c.start << "+" << c.duration;
        EXPECT_NEAR(easeCurve(c.time, c.start, c.duration, 7), c.x, 1e-6f) << c.time;
    }
}

TEST(CameraPath, EmptyAndSingleKeyPaths) {
    CameraPath path;
    CameraView view = path.evaluate(100);
    expectNear(view.position, {0, 0, 0}, "empty position", 0);
    expectNear(view.direction, {0, 0, 1}, "empty direction", 0);
    expectNear(view.up, {0, 1, 0}, "empty up", 0);

    ASSERT_TRUE(path.addKey({1, 2, 3}, {1, 2, 13}, {0, 0, 1}, 500, 5, 5));
    for (int t : {0, 500, 9000}) {
        view = path.evaluate(t);
        expectNear(view.position, {1, 2, 3}, "one key position");
        expectNear(view.direction, {0, 0, 1}, "one key direction");
        expectNear(view.up, {0, 0, 1}, "one key up");
    }
}

TEST(CameraPath, SegmentsAreChosenByTheKeyTimes) {
    CameraPath path;
    path.addKey({0, 0, 0}, {0, 0, 10}, kUp, 0, 0, 0);
    path.addKey({10, 0, 0}, {10, 0, 10}, kUp, 1000, 0, 0);
    path.addKey({10, 20, 0}, {10, 20, 10}, kUp, 3000, 0, 0);
    struct Case {
        int time;
        Vector3 position;
    } cases[] = {
        {-100, {0, 0, 0}}, {0, {0, 0, 0}}, {500, {5, 0, 0}}, {1000, {10, 0, 0}},
        {2000, {10, 10, 0}}, {3000, {10, 20, 0}}, {5000, {10, 20, 0}},
    };
    for (const Case& c : cases) {
        const CameraView view = path.evaluate(c.time);
        expectNear(view.position, c.position, "t = " + std::to_string(c.time));
        expectNear(view.direction, {0, 0, 1}, "t = " + std::to_string(c.time));
    }
}

TEST(CameraPath, KeysAtOneTimeJumpToTheSecond) {
    CameraPath path;
    path.addKey({0, 0, 0}, {0, 0, 1}, kUp, 1000, 1, 1);
    path.addKey({50, 0, 0}, {50, 0, 1}, kUp, 1000, 1, 1);
    expectNear(path.evaluate(999).position, {0, 0, 0}, "before");
    expectNear(path.evaluate(1000).position, {50, 0, 0}, "at");
    expectNear(path.evaluate(1001).position, {50, 0, 0}, "after");
}

TEST(CameraPath, UpFollowsTheTargetEasingUnnormalised) {
    for (int kind : {0, 1, 5}) {
        CameraPath path;
        path.addKey({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 0, 2, kind);
        path.addKey({0, 0, 0}, {0, 0, 10}, {1, 0, 0}, 2000, 2, kind);
        expectNear(path.evaluate(1000).up, {0.5f, 0.5f, 0}, "target easing " + std::to_string(kind));
    }
    // With easing 3 the up vector is three quarters of the way.
    CameraPath path;
    path.addKey({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 0, 0, 3);
    path.addKey({0, 0, 0}, {0, 0, 10}, {1, 0, 0}, 2000, 0, 3);
    expectNear(path.evaluate(1000).up, {0.75f, 0.25f, 0}, "target easing 3");
}

TEST(CameraPath, PositionAndTargetEaseApartWithinASegment) {
    CameraPath path;
    path.addKey({0, 0, 0}, {0, 0, 0}, kUp, 0, 2, 3);
    path.addKey({100, 0, 0}, {100, 40, 0}, kUp, 1000, 0, 0);
    const CameraView view = path.evaluate(500);
    // The camera has covered a quarter of its way, the target three quarters.
    expectNear(view.position, {25, 0, 0}, "position");
    expectNear(view.direction, unit({50, 30, 0}), "direction");
    EXPECT_NEAR(length(view.direction), 1.0f, 1e-6f);
}

TEST(CameraPath, TargetOnTheCameraKeepsThePreviousDirection) {
    CameraPath path;
    path.addKey({0, 0, 0}, {10, 0, 0}, kUp, 0, 0, 0);
    path.addKey({10, 0, 0}, {10, 0, 0}, kUp, 1000, 0, 0);
    expectNear(path.evaluate(500).direction, {1, 0, 0}, "ahead");
    const CameraView atTarget = path.evaluate(1000);
    EXPECT_FALSE(std::isnan(atTarget.direction.x));
    expectNear(atTarget.direction, {1, 0, 0}, "on the target");

    CameraPath still;
    still.addKey({3, 3, 3}, {3, 3, 3}, kUp, 0, 0, 0);
    expectNear(still.evaluate(0).direction, {0, 0, 1}, "never aimed");
}

TEST(CameraPath, RefusesAKeyPastTheTableOrBackInTime) {
    CameraPath path;
    for (int k = 0; k < CameraPath::kMaxKeys; ++k) ASSERT_TRUE(path.addKey({}, {0, 0, 1}, kUp, k * 10, 0, 0)) << k;
    EXPECT_FALSE(path.addKey({}, {0, 0, 1}, kUp, 99999, 0, 0));
    EXPECT_EQ(path.keyCount(), 128);

    CameraPath ordered;
    ASSERT_TRUE(ordered.addKey({}, {0, 0, 1}, kUp, 1000, 0, 0));
    EXPECT_FALSE(ordered.addKey({5, 0, 0}, {0, 0, 1}, kUp, 999, 0, 0));
    EXPECT_TRUE(ordered.addKey({5, 0, 0}, {0, 0, 1}, kUp, 1000, 0, 0));
    EXPECT_EQ(ordered.keyCount(), 2);
}

TEST(CameraPath, IntroFliesFromHighAheadToThePlayersCamera) {
    const Vector3 p(0, 0, 0), right(1, 0, 0), forward(0, 0, 1), eye(0, 2, -6);
    CameraPath path;
    buildIntroPath(path, p, right, forward, eye, 1, 7000);
    buildIntroPath(path, p, right, forward, eye, 1, 7000);  // a restart replaces the keys
    EXPECT_EQ(path.keyCount(), 3);
    struct Case {
        int time;
        Vector3 position, target;
    } cases[] = {
        {0, {-7, 30, 15}, p},
        {1750, {-2.75f, 15.5f, 9.5f}, p},
        {3500, {1.5f, 1, 4}, p},
        {7000, eye, {0, 0, 10}},
        {9000, eye, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        const CameraView view = path.evaluate(c.time);
        const std::string what = "t = " + std::to_string(c.time);
        expectNear(view.position, c.position, what, 1e-4f);
        expectNear(view.direction, unit(c.target.minus(c.position)), what);
        expectNear(view.up, kUp, what);
    }

    // The chase view ends looking at the aircraft; a turned aircraft turns
    // the path with it.
    buildIntroPath(path, {100, 5, 0}, {0, 0, -1}, {1, 0, 0}, {90, 7, 0}, 2, 7000);
    expectNear(path.evaluate(0).position, {115, 35, 7}, "turned start");
    expectNear(path.evaluate(7000).direction, unit({10, -2, 0}), "chase end");
}
