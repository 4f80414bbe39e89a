// Emitters without a device: the timer, the side axis and cone, the order of
// random draws, the PART_EMIT line, the emitters made in code and splashes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tests/particles/ParticleFixtures.h"
#include "world/objects/SceneEmitters.h"

using namespace particletest;

namespace {

using EmitterTest = SceneFixture;

TEST_F(EmitterTest, TimerEmitsOncePassedItsPeriod) {
    struct Case {
        float period;
        float step;
        int steps;
        std::vector<int> emittingSteps;  // 1-based
        float accumulatorAfter;
    };
    const Case cases[] = {
        // An accumulator of exactly one period is not enough.
        {0.25f, 0.125f, 8, {3, 5, 7}, 0.25f},
        {0.25f, 1.0f, 1, {1}, 0.25f},
        {0, 1.0f, 3, {}, 0},
        {-1, 1.0f, 3, {}, 0},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>(context, options);
        auto e = stillEmitter(100);
        e->setPeriod(c.period);
        std::vector<int> emitting;
        int before = 0;
        for (int s = 1; s <= c.steps; ++s) {
            e->advance(c.step);
            if (particleCount() > before) emitting.push_back(s);
            before = particleCount();
        }
        EXPECT_EQ(emitting, c.emittingSteps) << "period " << c.period << " step " << c.step;
        EXPECT_FLOAT_EQ(e->timeAccumulator(), c.accumulatorAfter) << "period " << c.period;
    }
    // One second at FREQ 0.25 makes three particles.
    scene = std::make_unique<Scene>(context, options);
    auto e = stillEmitter(100);
    e->setPeriod(0.25f);
    e->advance(1);
    EXPECT_EQ(particleCount(), 3);
}

TEST_F(EmitterTest, TinyPeriodsAreFlooredAndOneAdvanceIsCapped) {
    auto e = stillEmitter(100);
    e->setPeriod(1e-6f);
    e->advance(0.02f);
    // 0.02 s at the 1 ms floor: about 20, not 20000.
    EXPECT_GE(particleCount(), 19);
    EXPECT_LE(particleCount(), 20);
    int before = particleCount();
    e->advance(1.0f);
    EXPECT_EQ(particleCount() - before, ParticleEmitter::kMaxPerAdvance);
    EXPECT_LT(e->timeAccumulator(), ParticleEmitter::kMinPeriod) << "the rest of the time is dropped";
}

TEST_F(EmitterTest, ParticlesOptionOffMakesNone) {
    options.particles = false;
    scene = std::make_unique<Scene>(context, options);
    auto e = stillEmitter(100);
    e->setPeriod(0.01f);
    e->emit();
    e->advance(1);
    EXPECT_EQ(scene->objectCount(), 0);
    EXPECT_EQ(e->emittedCount(), 0);
}

TEST_F(EmitterTest, AFullSceneRefusesParticles) {
    while (scene->objectCount() < Scene::kObjectCapacity) scene->addObject(std::make_unique<SceneObject>());
    auto e = stillEmitter(100);
    e->emit();
    EXPECT_EQ(scene->objectCount(), Scene::kObjectCapacity);
    EXPECT_EQ(e->emittedCount(), 0);
}

TEST_F(EmitterTest, SideAxisIsUnitAndAtRightAngles) {
    struct Case {
        Vec3 direction;
        Vec3 side;
    };
    const Case cases[] = {
        {{0, 0, 1}, {-1, 0, 0}},
        {{1, 0, 0}, {0, -1, 0}},
        {{0, -1, 0}, {-1, 0, 0}},  // not the zero axis
        {{0, 0, -5}, {1, 0, 0}},
        {{0.03f, 0.03f, 1}, {-1, 0, 0.03f}},  // nearly along z: from x and z
    };
    ParticleEmitter e;
    for (const Case& c : cases) {
        e.setDirection(c.direction, 0, 10);
        Vec3 expected = vec3Normalize(c.side);
        EXPECT_NEAR(e.sideAxis().x, expected.x, 1e-5f);
        EXPECT_NEAR(e.sideAxis().y, expected.y, 1e-5f);
        EXPECT_NEAR(e.sideAxis().z, expected.z, 1e-5f);
        EXPECT_NEAR(vec3Length(e.sideAxis()), 1, 1e-5f);
        EXPECT_NEAR(vec3Dot(e.sideAxis(), e.direction()), 0, 1e-5f);
    }
}

TEST_F(EmitterTest, ParticlesLeaveInsideTheCone) {
    const Vec3 directions[] = {{1, 2, 3}, {0, -1, 0}, {0, 0, 1}, {-0.01f, 0.02f, -1}};
    for (const Vec3& d : directions) {
        scene = std::make_unique<Scene>(context, options);
        auto e = stillEmitter(100);
        e->setDirection(d, 10, 30);
        e->setSpeedRange(5, 8);
        for (int i = 0; i < 1000; ++i) e->emit();
        ASSERT_EQ(particleCount(), 1000);
        Vec3 axis = vec3Normalize(d);
        for (int i = 0; i < scene->objectCount(); ++i) {
            auto* p = static_cast<Particle*>(scene->object(i));
            ASSERT_TRUE(finite(p->velocity()));
            float speed = vec3Length(p->velocity());
            EXPECT_GE(speed, 5 - 1e-3f);
            EXPECT_LE(speed, 8 + 1e-3f);
            float degrees = std::acos(std::clamp(vec3Dot(p->velocity() / speed, axis), -1.0f, 1.0f)) * 57.29578f;
            EXPECT_GE(degrees, 10 - 0.05f);
            EXPECT_LE(degrees, 30 + 0.05f);
        }
    }
}

TEST_F(EmitterTest, AnyDirectionGivesParticlesInsideItsCone) {
    auto e = stillEmitter(100);
    e->setSpeedRange(1, 1);
    seedRandom(4321);
    for (int i = 0; i < 1000; ++i) {
        // Directions all round, some of them close to the axes.
        Vec3 d{static_cast<float>(randomDraw() - 16384), static_cast<float>(randomDraw() - 16384),
               static_cast<float>(randomDraw() - 16384)};
        if (i % 10 == 0) d.x = d.y = 0;
        if (i % 10 == 1) d = Vec3{d.x * 1e-3f, d.y * 1e-3f, d.z};
        if (vec3LengthSq(d) == 0) continue;
        e->setDirection(d, 5, 15);
        e->emit();
        Particle* p = lastParticle();
        ASSERT_TRUE(finite(p->velocity())) << i;
        float degrees =
            std::acos(std::clamp(vec3Dot(p->velocity(), vec3Normalize(d)), -1.0f, 1.0f)) * 57.29578f;
        EXPECT_GE(degrees, 5 - 0.1f) << i;
        EXPECT_LE(degrees, 15 + 0.1f) << i;
    }
}

TEST_F(EmitterTest, WithoutADirectionParticlesGoAlongTheDefaultAxis) {
    // No side axis before setDirection: the cone collapses to its axis,
    // shortened by the cosine of the angle, and nothing becomes NaN.
    auto e = std::make_unique<ParticleEmitter>();
    e->setScene(scene.get());
    for (int i = 0; i < 50; ++i) e->emit();
    for (int i = 0; i < scene->objectCount(); ++i) {
        auto* p = static_cast<Particle*>(scene->object(i));
        ASSERT_TRUE(finite(p->velocity()));
        EXPECT_NEAR(p->velocity().x, 0, 1e-5f);
        EXPECT_NEAR(p->velocity().z, 0, 1e-5f);
        EXPECT_GE(p->velocity().y, 10 * std::cos(0.7854f) - 1e-3f);
        EXPECT_LE(p->velocity().y, 15 + 1e-3f);
    }
}

TEST_F(EmitterTest, EmitDrawsInItsFixedOrder) {
    auto e = std::make_unique<ParticleEmitter>();
    e->setScene(scene.get());
    e->setCentre(Vec3{1, 2, 3});
    e->setLifeRange(1, 3);
    e->setSizes(0.5f, 1.5f, 2, 6);
    e->setFadeFraction(0.5f);
    e->setRollRange(0, 90);
    e->setDirection(Vec3{0, 0, 1}, 10, 40);
    e->setSpeedRange(2, 4);
    e->setGravity(Vec3{0, 1, 0});
    e->setDrag(0.25f);

    // Life, start size, end size, roll, cone angle, its sign (an integer),
    // azimuth, speed.
    seedRandom(99);
    float u[8];
    int sign = 0;
    for (int i = 0; i < 8; ++i) {
        int d = randomDraw();
        if (i == 5) sign = d & 1;
        u[i] = static_cast<float>(d) / 32767.0f;
    }
    seedRandom(99);
    e->emit();
    Particle* p = lastParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->life(), 1 + u[0] * 2);
    EXPECT_FLOAT_EQ(p->startSize(), 0.5f + u[1]);
    EXPECT_FLOAT_EQ(p->endSize(), 2 + u[2] * 4);
    EXPECT_FLOAT_EQ(p->fadeTime(), 0.5f * p->life());
    EXPECT_NEAR(p->roll(), u[3] * 90 * 0.017453292f, 1e-6f);
    float angle = (10 + u[4] * 30) * 0.017453292f * (sign ? -1.0f : 1.0f);
    float azimuth = u[6] * 6.2831855f;
    float speed = 2 + u[7] * 2;
    // DIR (0, 0, 1) tilts by the angle about the side axis (-1, 0, 0),
    // then turns by the azimuth about z.
    Vec3 tilted = vec3TransformNormal(Vec3{0, 0, 1}, matrixRotationAxis(Vec3{-1, 0, 0}, angle));
    Vec3 expected = vec3TransformNormal(tilted, matrixRotationZ(azimuth)) * speed;
    EXPECT_NEAR(p->velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(p->velocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(p->velocity().z, expected.z, 1e-4f);
    EXPECT_NEAR(std::hypot(p->velocity().x, p->velocity().y), speed * std::fabs(std::sin(angle)), 1e-4f);
    EXPECT_EQ(p->gravity(), (Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(p->drag(), 0.25f);
    EXPECT_EQ(p->centre(), (Vec3{1, 2, 3}));
    EXPECT_EQ(p->worldMatrix().m[3][1], 2);
    EXPECT_EQ(p->scene(), scene.get());
    int next = randomDraw();
    seedRandom(99);
    for (int i = 0; i < 8; ++i) randomDraw();
    EXPECT_EQ(next, randomDraw()) << "eight draws per particle";
}

TEST_F(EmitterTest, SceneLineReadsAndWritesByteForByte) {
    const std::string line =
        "NULL smoke.kwi GRAV 0 0.5 0 POS 10 20 -30.5 DIR 0 2 0 ANG 0 20 SPIN 0 360 VEL 1 2 AGE 2 3 0.5 "
        "SCA 0.3 0.3 -0.2 -0.2 FREQ 0.25 SLOW 0.01 WIND 1";
    const std::string written =
        "TYPE PART_EMIT  \tNULL  \tsmoke.kwi  \tGRAV 0 0.5 0  \tPOS 10 20 -30.5 \tDIR 0 1 0  \tANG 0 20 \t"
        "SPIN 0 360 \tVEL 1 2 \tAGE 2 3 0.5 \tSCA 0.3 0.3 -0.2 -0.2 \tFREQ 0.25 \tSLOW 0.01 \tWIND 1 \t";
    ParticleEmitter e;
    TokenReader reader(line, "course1.scn");
    ASSERT_TRUE(e.readSceneLine(reader, *scene)) << reader.error();
    EXPECT_EQ(e.scene(), scene.get());
    EXPECT_EQ(e.centre(), (Vec3{10, 20, -30.5f}));
    EXPECT_FLOAT_EQ(e.worldMatrix().m[3][2], -30.5f);
    EXPECT_EQ(e.mesh(), nullptr);
    ASSERT_NE(e.quad(), nullptr);
    EXPECT_FLOAT_EQ(e.maxAngle(), 20 * 0.017453292f);
    EXPECT_TRUE(e.windAffected());
    std::ostringstream out;
    e.writeSceneLine(out);
    EXPECT_EQ(out.str(), written);

    // What was written reads back to the same line.
    std::string again = out.str();
    TokenReader second(again, "saved.scn");
    std::string_view token;
    ASSERT_TRUE(second.next(token) && second.next(token));
    ParticleEmitter f;
    ASSERT_TRUE(f.readSceneLine(second, *scene)) << second.error();
    std::ostringstream out2;
    f.writeSceneLine(out2);
    EXPECT_EQ(out2.str(), written);
}

TEST_F(EmitterTest, BadSceneLinesFailWithTheLine) {
    const char* const lines[] = {
        "NULL smoke.kwi GRAV 0 0 0\nPOS 1 2 x DIR 0 1 0 ANG 0 20 SPIN 0 0 VEL 1 2 AGE 1 2 0.5 SCA 1 1 1 1 FREQ 1 "
        "SLOW 0 WIND 0",
        "NULL smoke.kwi GRAV 0 0 0\nPOS 1 2 3 DIR 0 1 0 ANG 0 20 SPIN 0 0 VEL 1 2 AGE 1 2 0.5 SCA 1 1",
        "NULL smoke.kwi GRAV 0 0 0\nPOS 1 2 3 DIR 0 1 0 ANG 0 20 SPIN 0 0 VEL 1 2 AGE 1 2 0.5 SCA 1 1 1 1 FREQ 1 "
        "SLOW 0 WIND 0.5",
    };
    for (const char* line : lines) {
        ParticleEmitter e;
        TokenReader reader(line, "bad.scn");
        EXPECT_FALSE(e.readSceneLine(reader, *scene)) << line;
        EXPECT_NE(reader.error().find("bad.scn, line 2"), std::string::npos) << reader.error();
        EXPECT_EQ(e.scene(), nullptr) << "a failed line leaves the emitter as it was";
    }
}

TEST_F(EmitterTest, BulletSmokeAndSplashEmittersHaveTheirSettings) {
    auto smoke = makeBulletSmoke(*scene);
    EXPECT_EQ(smoke->imageName(), "bulletSmoke.kwi");
    EXPECT_EQ(smoke->scene(), scene.get());
    EXPECT_FLOAT_EQ(smoke->period(), 0);
    EXPECT_TRUE(smoke->windAffected());
    EXPECT_EQ(smoke->gravity(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(smoke->maxAngle(), 10 * 0.017453292f);
    EXPECT_FLOAT_EQ(smoke->fadeFraction(), 0.2f);
    EXPECT_EQ(scene->objectCount(), 0) << "not in the object list";

    auto water = makeSplashEmitter(*scene);
    EXPECT_EQ(water->imageName(), "watersplash.kwi");
    EXPECT_FLOAT_EQ(water->period(), 0);
    EXPECT_FLOAT_EQ(water->drag(), 0.05f);
    EXPECT_FALSE(water->windAffected());
}

TEST_F(EmitterTest, SplashesByHowTheyMeetTheWater) {
    struct Case {
        Vec3 point;
        Vec3 velocity;
        int particles;
        float speed;  // of every particle; < 0: a range
        float life;
    };
    const float level = 2;
    const Case cases[] = {
        {{5, 2.5f, 6}, {0, -100, 0}, 4, -1, -1},  // plunge: 2 + 16, capped
        {{5, 2, 6}, {0, -5, 0}, 2, -1, -1},
        {{5, 2, 6}, {1, 0, 0}, 0, 0, 0},           // slow spray
        {{5, 2, 6}, {6, -1, 8}, 1, 2, 0.5f},       // spray at 10
        {{5, 0.5f, 6}, {0, -100, 0}, 0, 0, 0},     // 1.5 below the surface
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>(context, options);
        auto e = makeSplashEmitter(*scene);
        EXPECT_EQ(splash(*e, level, c.point, c.velocity, nullptr), c.particles);
        ASSERT_EQ(particleCount(), c.particles);
        for (int i = 0; i < particleCount(); ++i) {
            auto* p = static_cast<Particle*>(scene->object(i));
            EXPECT_EQ(p->centre(), (Vec3{c.point.x, level, c.point.z})) << "on the surface";
            EXPECT_FLOAT_EQ(p->fadeTime(), 0);
            EXPECT_FLOAT_EQ(p->drag(), 0);
            EXPECT_GT(p->velocity().y, 0) << "thrown upwards";
            if (c.speed >= 0) {
                EXPECT_NEAR(vec3Length(p->velocity()), c.speed, 1e-4f);
                EXPECT_FLOAT_EQ(p->life(), c.life);
            }
        }
    }
}

}  // namespace
