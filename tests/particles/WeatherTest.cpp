// The wind model, the air density, the per-tick wobble and the precipitation
// particles: all device-free.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "world/scene/Precipitation.h"
#include "world/scene/PrecipitationField.h"
#include "world/scene/RandomWobble.h"
#include "world/scene/SceneFile.h"
#include "world/scene/WindModel.h"

namespace {

// The draw the generator gives after `skipped` draws from `seed`.
int drawAfter(uint32_t seed, int skipped) {
    seedRandom(seed);
    for (int i = 0; i < skipped; ++i) randomDraw();
    return randomDraw();
}

// Whether the generator's next draw is the one after `skipped` draws from
// `seed` (the draw is taken before the generator is seeded again).
::testing::AssertionResult nextDrawIs(uint32_t seed, int skipped) {
    int next = randomDraw();
    int expected = drawAfter(seed, skipped);
    if (next == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the next draw is " << next << ", not the draw " << skipped + 1
                                         << " after seeding " << seed;
}

TEST(WindModelTest, SettersTakeTheSettingsUnits) {
    WindModel w;
    w.setStrength(10);
    w.setDirection(90);
    w.setVariability(30);
    w.setTurbulence(40);
    w.setGradient(50);
    w.setPressure(1013);
    EXPECT_FLOAT_EQ(w.windSpeed(), 4.4642857f);
    EXPECT_NEAR(w.windDirection().x, 1, 1e-6f);
    EXPECT_NEAR(w.windDirection().y, 0, 1e-6f);
    EXPECT_NEAR(w.windDirection().z, 0, 1e-6f);
    EXPECT_FLOAT_EQ(w.gustFactor(), 0.3f);
    EXPECT_FLOAT_EQ(w.turbulenceFactor(), 0.4f);
    EXPECT_FLOAT_EQ(w.gradientFactor(), 0.5f);
    EXPECT_FLOAT_EQ(w.pressureFactor(), 1.013f);
    w.setDirection(180);
    EXPECT_NEAR(w.windDirection().z, -1, 1e-6f);

    w.reset();
    EXPECT_EQ(w.windSpeed(), 0);
    EXPECT_EQ(w.windDirection(), (Vec3{0, 0, 1}));
    EXPECT_FLOAT_EQ(w.gradientFactor(), 0.2f);
    EXPECT_FLOAT_EQ(w.falloff(), 100);
    EXPECT_FLOAT_EQ(w.pressureFactor(), 1);
    EXPECT_FLOAT_EQ(w.thermalFactor(), 1);
}

TEST(WindModelTest, StillAirDrawsNoRandomNumbers) {
    WindModel w;
    w.setStrength(20);
    seedRandom(77);
    for (int i = 0; i < 200; ++i) w.update(0.02f);
    EXPECT_TRUE(nextDrawIs(77, 0));
    EXPECT_EQ(w.gustOffset(), (Vec3{}));
    EXPECT_EQ(w.turbulenceOffset(), (Vec3{}));
}

TEST(WindModelTest, AGustRampsLinearlyToItsStepAndBack) {
    WindModel w;
    w.setStrength(10);
    w.setDirection(90);
    w.setVariability(50);
    seedRandom(5);
    w.update(0.02f);
    EXPECT_TRUE(nextDrawIs(5, 3)) << "duration and two step components";
    seedRandom(5);
    w.reset();
    w.setStrength(10);
    w.setDirection(90);
    w.setVariability(50);
    w.update(0.02f);
    float duration = w.gustDuration();
    float step = w.gustStep().x;
    ASSERT_GE(duration, 1);
    ASSERT_LE(duration, 5);
    ASSERT_LE(std::fabs(step), 0.5f);
    EXPECT_EQ(w.gustOffset(), (Vec3{}));
    float k = 0.02f / (duration * 0.5f);
    float peak = 0, previous = 0;
    int steps = 0;
    while (w.gustTimeLeft() > 0) {
        bool rising = w.gustTimeLeft() > duration * 0.5f;
        w.update(0.02f);
        float x = w.gustOffset().x;
        EXPECT_NEAR(x - previous, rising ? k * step : -k * step, 1e-5f);
        if (std::fabs(x) > std::fabs(peak)) peak = x;
        previous = x;
        ++steps;
    }
    EXPECT_NEAR(peak, step, std::fabs(k * step) + 1e-5f);
    EXPECT_NEAR(w.gustOffset().x, 0, 2 * std::fabs(k * step) + 1e-4f);
    EXPECT_NEAR(steps * 0.02f, duration, 0.021f);
    // The next update starts the next gust from 0.
    w.update(0.02f);
    EXPECT_EQ(w.gustOffset().x, 0);
    EXPECT_GT(w.gustTimeLeft(), 0);
}

TEST(WindModelTest, TurbulenceKeepsItsVerticalOffsetBetweenEvents) {
    WindModel w;
    w.setTurbulence(100);
    seedRandom(11);
    w.update(0.02f);
    EXPECT_TRUE(nextDrawIs(11, 4)) << "duration and three step components";
    seedRandom(11);
    w.reset();
    w.setTurbulence(100);
    w.update(0.02f);
    float duration = w.turbulenceDuration();
    EXPECT_GE(duration, 0.25f);
    EXPECT_LE(duration, 0.75f);
    for (float c : {w.turbulenceStep().x, w.turbulenceStep().y, w.turbulenceStep().z}) EXPECT_LE(std::fabs(c), 0.25f);
    // Rise for part of the event only, then let the event end.
    w.update(0.02f);
    float y = w.turbulenceOffset().y;
    EXPECT_NE(y, 0);
    while (w.turbulenceTimeLeft() > 0) w.update(0.02f);
    float yEnd = w.turbulenceOffset().y;
    w.update(0.02f);
    EXPECT_EQ(w.turbulenceOffset().x, 0);
    EXPECT_EQ(w.turbulenceOffset().z, 0);
    EXPECT_EQ(w.turbulenceOffset().y, yEnd);
}

TEST(WindModelTest, AirDensityThinsWithHeightAndRisesAtTheGround) {
    struct Case {
        float pressure;
        float ground;
        float y;
        float factor;
    };
    const Case cases[] = {
        {1000, 0, 300, 1.0f},  {1000, 0, 499, 1.0f}, {1000, 0, 650, 0.5f},  {1000, 0, 800, 0.0f},
        {1000, 0, 2000, 0.0f}, {1000, 0, 1, 1.0f},   {1000, 0, 0.5f, 1.25f}, {1000, 0, -1, 1.5f},
        {1013, 0, 100, 1.013f},
        // The thinning starts at absolute heights, whatever the ground.
        {1000, 400, 650, 0.5f}, {1000, 400, 400.5f, 1.25f},
    };
    for (const Case& c : cases) {
        WindModel w;
        w.setPressure(c.pressure);
        float ground = c.ground;
        w.setTerrainHeight([ground](float, float) { return ground; });
        EXPECT_NEAR(w.airDensityFactor(3, c.y, -4), c.factor, 1e-5f) << "y " << c.y << " over " << c.ground;
    }
    WindModel flat;
    EXPECT_FLOAT_EQ(flat.airDensityFactor(0, 0, 0), 1.5f) << "no terrain: ground at 0";
}

TEST(RandomWobbleTest, AlwaysOneWhileItsDrawsRunOnTheirInterval) {
    RandomWobble wobble;
    seedRandom(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(wobble.next(), 1.0f);
    EXPECT_TRUE(nextDrawIs(3, 0)) << "no draws in the first interval of 5 ticks";
    seedRandom(3);
    RandomWobble second(20, 100);
    for (int i = 0; i < 5; ++i) second.next();
    EXPECT_EQ(second.next(), 1.0f);
    EXPECT_EQ(second.tick(), 0);
    int interval = second.interval();
    EXPECT_GE(interval, 20);
    EXPECT_LE(interval, 120);
    EXPECT_TRUE(nextDrawIs(3, 2)) << "two draws when the interval passes";
    seedRandom(3);
    RandomWobble third(20, 100);
    for (int i = 0; i < 6 + interval + 1; ++i) EXPECT_EQ(third.next(), 1.0f);
    EXPECT_EQ(third.value(), 1.0f);
    EXPECT_TRUE(nextDrawIs(3, 4));
}

TEST(PrecipitationTest, CreateRefusesCountsAndSizesItCannotHold) {
    struct Case {
        float size;
        int count;
        bool made;
    };
    const Case cases[] = {{30, 0, false}, {30, -5, false},   {30, 20000, false}, {0, 100, false},
                          {-3, 100, false}, {NAN, 100, false}, {30, 1, true},      {30, 16384, true}};
    for (const Case& c : cases) {
        PrecipitationField field;
        std::string error;
        EXPECT_EQ(field.create(c.size, c.count, Vec3{0, -3, 0}, error), c.made) << c.size << " " << c.count;
        EXPECT_EQ(field.count(), c.made ? c.count : 0);
        EXPECT_EQ(error.empty(), c.made) << error;
    }
}

TEST(PrecipitationTest, ParticlesStartInTheBoxWithTheBaseVelocity) {
    PrecipitationField field;
    std::string error;
    seedRandom(8);
    ASSERT_TRUE(field.create(20, 500, Vec3{1, -3, 0}, error));
    EXPECT_FLOAT_EQ(field.halfWidth(), 20);
    EXPECT_FLOAT_EQ(field.boxWidth(), 40);
    EXPECT_FLOAT_EQ(field.halfHeight(), 0.708f * 20);
    EXPECT_FLOAT_EQ(field.boxHeight(), 1.416f * 20);
    for (int i = 0; i < field.count(); ++i) {
        const Vec3& p = field.position(i);
        EXPECT_LE(std::fabs(p.x), 20);
        EXPECT_LE(std::fabs(p.y), field.halfHeight());
        EXPECT_LE(std::fabs(p.z), 20);
        const Vec3& v = field.velocity(i);
        EXPECT_GE(v.x, 1);
        EXPECT_LE(v.x, 2);
        EXPECT_GE(v.y, -3);
        EXPECT_LE(v.y, -2);
    }
}

TEST(PrecipitationTest, ParticlesWrapAcrossTheBoxAndRestartAtTheTop) {
    PrecipitationField field;
    std::string error;
    ASSERT_TRUE(field.create(10, 4, Vec3{0, -1, 0}, error));
    float hw = field.halfWidth();
    field.position(0) = {-hw, 0, 0};
    field.position(1) = {-hw - 0.001f, 0, hw + 0.5f};
    field.position(2) = {0, -field.halfHeight() - 0.1f, 0};
    field.position(3) = {0, -field.halfHeight(), 0};
    for (int i = 0; i < 4; ++i) field.velocity(i) = {0, 0, 0};
    field.update(0.02f);
    EXPECT_FLOAT_EQ(field.position(0).x, -hw) << "exactly on the edge stays";
    EXPECT_NEAR(field.position(1).x, hw - 0.001f, 1e-5f);
    EXPECT_NEAR(field.position(1).z, -hw + 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(field.position(2).y, field.halfHeight()) << "restarts at the top";
    EXPECT_LE(std::fabs(field.position(2).x), hw);
    EXPECT_GE(field.velocity(2).y, -1);
    EXPECT_LE(field.velocity(2).y, 0.5f);
    EXPECT_FLOAT_EQ(field.position(3).y, -field.halfHeight());
}

TEST(PrecipitationTest, TheBoxFollowsTheEyeAnywhere) {
    PrecipitationField field;
    std::string error;
    ASSERT_TRUE(field.create(25, 300, Vec3{0, -2, 0}, error));
    for (int s = 0; s < 50; ++s) field.update(0.05f);
    const Vec3 eyes[] = {{0, 0, 0}, {5000, 50, -7000}, {-123456, 800, 98765}, {12.5f, -40, 3}};
    for (const Vec3& eye : eyes) {
        for (int i = 0; i < field.count(); ++i) {
            Vec3 w = field.worldPoint(i, eye);
            EXPECT_LE(std::fabs(w.x - eye.x), field.halfWidth() * 1.0001f) << eye.x;
            EXPECT_LE(std::fabs(w.y - eye.y), field.halfHeight() * 1.0001f);
            EXPECT_LE(std::fabs(w.z - eye.z), field.halfWidth() * 1.0001f);
        }
    }
    // Near the origin the point is the particle's own place in the box.
    Vec3 w = field.worldPoint(7, Vec3{});
    const Vec3& p = field.position(7);
    EXPECT_NEAR(std::fmod(w.x - p.x, field.boxWidth()), 0, 1e-2f);
}

TEST(PrecipitationTest, WithoutADeviceThereAreNoBuffersAndNothingMoves) {
    RenderContext context(nullptr);
    Precipitation rain(nullptr);
    std::string error;
    EXPECT_FALSE(rain.create(context, 10, 20000, Vec3{}, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    ASSERT_TRUE(rain.create(context, 10, 50, Vec3{0, -5, 0}, error)) << error;
    EXPECT_FALSE(rain.hasBuffers());
    Vec3 before = rain.field().position(0);
    rain.update(1);
    EXPECT_EQ(rain.field().position(0), before);
    rain.draw(context, Vec3{});
    EXPECT_EQ(rain.drawnCount(), 0);
}

TEST(PrecipitationTest, TheSceneFileRowMakesItOrNot) {
    RenderContext context(nullptr);
    PrecipitationRow row;
    row.present = true;
    row.count = 300;
    row.boxSize = 15;
    row.baseVelocity = Vec3{0, -4, 0};
    row.particleSize = 2.5f;
    std::string error;
    std::unique_ptr<Precipitation> snow = Precipitation::fromRow(context, ".", row, error);
    ASSERT_NE(snow, nullptr) << error;
    EXPECT_EQ(snow->field().count(), 300);
    EXPECT_FLOAT_EQ(snow->field().halfWidth(), 15);
    EXPECT_FLOAT_EQ(snow->particleSize(), 2.5f);

    row.present = false;
    EXPECT_EQ(Precipitation::fromRow(context, ".", row, error), nullptr);
    row.present = true;
    row.count = 0;
    EXPECT_EQ(Precipitation::fromRow(context, ".", row, error), nullptr);
    row.count = 20000;
    error.clear();
    EXPECT_EQ(Precipitation::fromRow(context, ".", row, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
