// Where the panorama's strips go for a heading, a pitch and a viewport, and
// the heading and pitch of a view.
#include <gtest/gtest.h>

#include <cmath>

#include "world/scene/HorizonPanorama.h"

namespace {

constexpr float kTexels = 256;
constexpr float kHalfTexel = 0.5f / kTexels;

TEST(HorizonPanorama, ALevelViewAtHeadingZeroSplitsStripsFiveAndZero) {
    HorizonPanorama p;
    p.setHeading(0);
    PanoramaLayout l = p.layout(800, 600, kTexels);
    ASSERT_EQ(l.count, 2);
    const PanoramaQuad& a = l.quads[0];
    const PanoramaQuad& b = l.quads[1];
    EXPECT_EQ(a.strip, 5);
    EXPECT_NEAR(a.left, 0, 1e-3f);
    EXPECT_NEAR(a.right, 400, 0.1f);
    EXPECT_NEAR(a.uLeft, 0.55f, 1e-4f);
    EXPECT_NEAR(a.uRight, 1 - kHalfTexel, 1e-5f);
    EXPECT_EQ(b.strip, 0);
    EXPECT_NEAR(b.left, 400, 0.1f);
    EXPECT_NEAR(b.right, 800, 1e-3f);
    EXPECT_NEAR(b.uLeft, kHalfTexel, 1e-5f);
    EXPECT_NEAR(b.uRight, 0.45f, 1e-4f);
}

TEST(HorizonPanorama, HeadingThirtyShowsStripZeroAlone) {
    HorizonPanorama p;
    p.setHeading(30);
    PanoramaLayout l = p.layout(800, 600, kTexels);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.quads[0].strip, 0);
    EXPECT_NEAR(l.quads[0].uLeft, 0.05f, 1e-4f);
    EXPECT_NEAR(l.quads[0].uRight, 0.95f, 1e-4f);
    EXPECT_NEAR(l.quads[0].right, 800, 1e-3f);
}

TEST(HorizonPanorama, HeadingsOutsideOneTurnComeBack) {
    HorizonPanorama p, q;
    p.setHeading(400);
    q.setHeading(40);
    PanoramaLayout a = p.layout(800, 600, kTexels), b = q.layout(800, 600, kTexels);
    ASSERT_EQ(a.count, b.count);
    EXPECT_EQ(a.quads[0].strip, b.quads[0].strip);
    EXPECT_NEAR(a.quads[0].uLeft, b.quads[0].uLeft, 1e-4f);
    p.setHeading(std::nanf(""));
    EXPECT_LE(p.layout(800, 600, kTexels).count, 2);
}

TEST(HorizonPanorama, PlacementSetsThePitchLimits) {
    HorizonPanorama p;
    EXPECT_FLOAT_EQ(p.minPitch(), -50);
    EXPECT_FLOAT_EQ(p.maxPitch(), 50);
    p.setPlacement(0.66f, 100);
    EXPECT_NEAR(p.minPitch(), -34, 1e-4f);
    EXPECT_NEAR(p.maxPitch(), 66, 1e-4f);
    p.setPitch(90);
    EXPECT_NEAR(p.pitch(), 66, 1e-4f);
    p.setPitch(-90);
    EXPECT_NEAR(p.pitch(), -34, 1e-4f);
}

TEST(HorizonPanorama, TheBandShownStaysInsideTheImages) {
    struct Case {
        float pitch;
        float vTop, vBottom;
    };
    // 800 x 600 shows 0.75 of the strip height; limits -50 .. 50.
    const Case cases[] = {{0, 0.125f, 0.875f}, {50, 0, 0.75f}, {-50, 0.25f, 1}, {45, 0, 0.75f}};
    for (const Case& c : cases) {
        HorizonPanorama p;
        p.setPitch(c.pitch);
        PanoramaLayout l = p.layout(800, 600, kTexels);
        ASSERT_GE(l.count, 1);
        EXPECT_NEAR(l.quads[0].vTop, c.vTop, 1e-4f) << c.pitch;
        EXPECT_NEAR(l.quads[0].vBottom, c.vBottom, 1e-4f) << c.pitch;
    }
}

TEST(HorizonPanorama, WideViewAnglesAreHeldAtSixty) {
    HorizonPanorama p;
    p.setViewAngle(90);
    EXPECT_FLOAT_EQ(p.viewAngle(), 60);
    for (float heading = 0; heading < 360; heading += 7.5f) {
        p.setHeading(heading);
        PanoramaLayout l = p.layout(640, 480, kTexels);
        ASSERT_GE(l.count, 1);
        ASSERT_LE(l.count, 2);
        EXPECT_NEAR(l.quads[static_cast<size_t>(l.count - 1)].right, 640, 1e-2f) << heading;
    }
    EXPECT_EQ(p.layout(0, 480, kTexels).count, 0);
}

TEST(HorizonPanorama, HeadingAndPitchOfAView) {
    struct Case {
        Vec3 to;
        float heading, pitch;
    };
    const Case cases[] = {{{0, 0, 1}, 0, 0},     {{1, 0, 0}, 90, 0},   {{-1, 0, 0}, 270, 0},
                          {{0, 0, -1}, 180, 0},  {{1, 1, 0}, 90, 45},  {{0, -1, 1}, 0, -45}};
    for (const Case& c : cases) {
        Vec3 from{10, 5, -3};
        Vec3 to{from.x + c.to.x, from.y + c.to.y, from.z + c.to.z};
        EXPECT_NEAR(headingDegrees(from, to), c.heading, 1e-3f) << c.to.x << c.to.y << c.to.z;
        EXPECT_NEAR(pitchDegrees(from, to), c.pitch, 1e-3f);
    }
    EXPECT_NEAR(pitchDegrees(Vec3{}, Vec3{0, 3, 0}), 90, 1e-3f);
    EXPECT_NEAR(pitchDegrees(Vec3{}, Vec3{0, -3, 0}), -90, 1e-3f);
}

TEST(HorizonPanorama, VerticalFieldOfViewOfTheHorizontalAngle) {
    // 54 degrees across a 4:3 view.
    float fov = verticalFieldOfView(54, 4.0f / 3.0f);
    EXPECT_NEAR(std::tan(fov / 2) * 4.0f / 3.0f, std::tan(27 * 3.14159265f / 180), 1e-5f);
}

}  // namespace
