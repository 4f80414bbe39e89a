// The head-up display's arithmetic: blips, arrow, flash, attitude, trophy.
#include <gtest/gtest.h>

#include <cmath>

#include "game/race/RaceHud.h"
#include "platform/math/Maths.h"

namespace {

TEST(HudMap, BlipsAreCentredOnTheirPlaceOnANorthUpMap) {
    const hud::Rect map{0.01f, 0.71f, 0.21f, 0.28f};
    const Vec2 blip{0.012f, 0.016f};
    const hud::TerrainBounds bounds{-500, -300, 700, 900};
    Vec2 topLeft = hud::blipPosition(map, blip, bounds, Vec3{-500, 40, 900});
    EXPECT_NEAR(topLeft.x, map.x - blip.x / 2, 1e-6f);
    EXPECT_NEAR(topLeft.y, map.y - blip.y / 2, 1e-6f);
    Vec2 bottomRight = hud::blipPosition(map, blip, bounds, Vec3{700, 0, -300});
    EXPECT_NEAR(bottomRight.x, map.x + map.width - blip.x / 2, 1e-6f);
    EXPECT_NEAR(bottomRight.y, map.y + map.height - blip.y / 2, 1e-6f);
    Vec2 flat = hud::blipPosition(map, blip, hud::TerrainBounds{5, 5, 5, 5}, Vec3{5, 0, 5});
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
}

TEST(HudArrow, HeadingsAroundTheCamera) {
    const Vec3 eye{10, 5, 10};
    const struct {
        Vec3 front, target;
        float heading;
    } cases[] = {
        {{0, 0, 1}, {10, 50, 40}, 0},    {{0, 0, 1}, {40, 0, 10}, 90},  {{0, 0, 1}, {10, 0, -40}, 180},
        {{0, 0, 1}, {-40, 0, 10}, 270},  {{1, 0, 0}, {40, 0, 10}, 0},   {{1, -0.5f, 0}, {10, 0, -40}, 90},
    };
    for (const auto& c : cases) {
        float h = hud::checkArrowHeading(eye, c.front, c.target);
        EXPECT_NEAR(h, c.heading, 0.01f) << c.target.x << " " << c.target.z;
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 360);
    }
}

TEST(HudFlash, RisesToWhiteAndRestartsOnlyWhenOver) {
    hud::Blink blink;
    EXPECT_EQ(blink.colour(), 0u);
    blink.reset();
    const struct {
        int32_t at;
        uint32_t alphaLow, alphaHigh;
    } cases[] = {{250, 127, 128}, {500, 255, 255}, {750, 127, 128}, {1000, 0, 0}};
    int32_t now = 0;
    for (const auto& c : cases) {
        blink.advance(c.at - now);
        now = c.at;
        EXPECT_GE(blink.colour() >> 24, c.alphaLow) << c.at;
        EXPECT_LE(blink.colour() >> 24, c.alphaHigh) << c.at;
        if (c.at < 1000) {
            EXPECT_EQ(blink.colour() & 0xffffffu, 0xffffffu);
            blink.reset();  // a restart every step does not cut the flash short
        }
    }
    blink.reset();
    EXPECT_EQ(blink.ms(), 1000);  // at 1000 it is not over yet
    blink.advance(1);
    blink.reset();
    EXPECT_EQ(blink.ms(), 0);
}

TEST(HudAttitude, LevelIsZeroAndTiltsUnfoldIntoFullCircle) {
    Matrix level;
    EXPECT_NEAR(hud::pitchDegrees(level), 0, 1e-4f);
    EXPECT_NEAR(hud::bankDegrees(level), 0, 1e-4f);
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);  // 30 degrees
    Matrix noseUp;  // forward axis raised
    noseUp.m[1][1] = c;
    noseUp.m[1][2] = -s;
    noseUp.m[2][1] = s;
    noseUp.m[2][2] = c;
    Matrix noseDown = noseUp;
    noseDown.m[1][2] = s;
    noseDown.m[2][1] = -s;
    EXPECT_NEAR(hud::pitchDegrees(noseUp), 30, 1e-3f);
    EXPECT_NEAR(hud::pitchDegrees(noseDown), 330, 1e-3f);
    Matrix inverted;
    inverted.m[1][1] = -1;
    inverted.m[0][0] = -1;
    EXPECT_NEAR(hud::bankDegrees(inverted), 180, 1e-3f);
}

TEST(HudTrophy, GrowsToFullSizeInTwoSeconds) {
    EXPECT_FLOAT_EQ(hud::trophyScale(0), 0.25f);
    EXPECT_FLOAT_EQ(hud::trophyScale(1000), 0.625f);
    EXPECT_FLOAT_EQ(hud::trophyScale(2000), 1.0f);
    EXPECT_FLOAT_EQ(hud::trophyScale(90000), 1.0f);
    EXPECT_FLOAT_EQ(hud::trophyScale(-5), 0.25f);
}

TEST(HudFade, AlphasOfTheCountdownAndAnnouncements) {
    EXPECT_EQ(hud::fadeAlpha(0), 0);
    EXPECT_EQ(hud::fadeAlpha(7000), 0);
    EXPECT_EQ(hud::fadeAlpha(8000), 127);
    EXPECT_EQ(hud::fadeAlpha(9000), 255);
    EXPECT_EQ(hud::announceAlpha(2000), 127);
    EXPECT_EQ(hud::announceAlpha(2500), 63);
    EXPECT_EQ(hud::announceAlpha(2999), 0);
    EXPECT_EQ(hud::announceAlpha(3000), 0);
}

TEST(HudProjection, PointsAheadLandOnScreenAndBehindAreRefused) {
    const Matrix view = matrixLookAtLH(Vec3{0, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
    const Matrix projection = matrixPerspectiveFovLH(0.785398f, 4.0f / 3.0f, 0.2f, 10000);
    const hud::Viewport viewport{0, 0, 800, 600, 0, 1};
    Vec2 out;
    ASSERT_TRUE(hud::projectToScreen(Vec3{0, 0, 50}, view, projection, viewport, 800, 600, out));
    EXPECT_NEAR(out.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.y, 0.5f, 1e-5f);
    ASSERT_TRUE(hud::projectToScreen(Vec3{10, 10, 50}, view, projection, viewport, 800, 600, out));
    EXPECT_GT(out.x, 0.5f);
    EXPECT_LT(out.y, 0.5f);  // up is towards the top
    EXPECT_FALSE(hud::projectToScreen(Vec3{0, 0, -50}, view, projection, viewport, 800, 600, out));
    EXPECT_EQ(out.x, -1);
    EXPECT_EQ(out.y, -1);
    EXPECT_FALSE(hud::projectToScreen(Vec3{0, 0, 20000}, view, projection, viewport, 800, 600, out));
}

}  // namespace
