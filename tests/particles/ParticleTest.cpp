// Particles in a scene without a device: life and fade, leaving the scene
// during the step, drag, wind drift, size, facing the eye, and the rocket
// glow's level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tests/particles/ParticleFixtures.h"
#include "world/objects/RocketGlow.h"
#include "world/scene/WindModel.h"

using namespace particletest;

namespace {

using ParticleTest = SceneFixture;

TEST_F(ParticleTest, FadesOverTheLastShareOfItsLifeAndLeavesOnceItPassesIt) {
    auto e = stillEmitter(2, 0.9f);
    e->emit();
    Particle* p = lastParticle();
    ASSERT_NE(p, nullptr);
    scene->step(1.8f);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    scene->step(0.1f);
    EXPECT_NEAR(p->alpha(), 0.5f, 1e-4f);
    scene->step(0.05f);
    EXPECT_NEAR(p->alpha(), 0.25f, 1e-3f);
    EXPECT_EQ(particleCount(), 1) << "age 1.95 of 2";
    scene->step(0.1f);
    EXPECT_EQ(particleCount(), 0) << "gone in the step its age passed its life";

    // An age equal to the life is not past it.
    scene = std::make_unique<Scene>(context, options);
    auto f = stillEmitter(1);
    f->emit();
    scene->step(0.5f);
    scene->step(0.5f);
    EXPECT_EQ(particleCount(), 1);
    scene->step(0.5f);
    EXPECT_EQ(particleCount(), 0);
}

TEST_F(ParticleTest, ExpiringParticlesLeaveWithoutSkippingOthers) {
    auto shortLived = stillEmitter(0.01f);
    auto longLived = stillEmitter(10);
    shortLived->emit();
    auto* a = static_cast<CountingObject*>(scene->addObject(std::make_unique<CountingObject>()));
    shortLived->emit();
    auto* b = static_cast<CountingObject*>(scene->addObject(std::make_unique<CountingObject>()));
    longLived->emit();
    Particle* survivor = lastParticle();
    shortLived->emit();

    scene->step(0.02f);
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(b->steps, 1);
    EXPECT_FLOAT_EQ(survivor->age(), 0.02f) << "advanced exactly once";
    EXPECT_EQ(scene->objectCount(), 3);
    for (int i = 0; i < scene->objectCount(); ++i) EXPECT_EQ(scene->object(i)->objectIndex(), i);

    // Many leaving in one step.
    for (int i = 0; i < 500; ++i) shortLived->emit();
    scene->step(0.02f);
    EXPECT_EQ(scene->objectCount(), 3);
    EXPECT_EQ(a->steps, 2);
    EXPECT_FLOAT_EQ(survivor->age(), 0.04f);
}

TEST_F(ParticleTest, AParticleOutsideALoopLeavesAtOnce) {
    auto e = stillEmitter(0.01f);
    e->emit();
    lastParticle()->advance(0.02f);
    EXPECT_EQ(scene->objectCount(), 0);

    Particle loose;
    loose.setLife(0.01f, 0);
    loose.advance(0.02f);
    EXPECT_TRUE(loose.expired()) << "without a scene it only marks itself";
}

TEST_F(ParticleTest, DragGravityAndWindChangeTheVelocityEachStep) {
    WindModel wind;
    wind.setStrength(10);
    wind.setDirection(90);
    struct Case {
        float drag;
        Vec3 gravity;
        bool windOn;
        Vec3 start;
        Vec3 afterOneSecond;
    };
    const float step = 0.02f;
    const float keep = std::pow(0.9999f, 50.0f);
    const Case cases[] = {
        {0.0001f, {0, 0, 0}, false, {10, 0, 0}, {10 * keep, 0, 0}},
        {0, {0, 0, 0}, true, {0, 0, 0}, {0.2f * 4.4642857f, 0, 0}},  // +0.893 m/s downwind
        {0, {0, 0, 0}, false, {0, 0, 0}, {0, 0, 0}},
        {0, {0, -10, 0}, false, {0, 0, 0}, {0, -10, 0}},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>(context, options);
        auto e = stillEmitter(100);
        e->setDrag(c.drag);
        e->setGravity(c.gravity);
        e->setWindAffected(c.windOn);
        e->setWind(&wind);
        e->emit();
        Particle* p = lastParticle();
        p->setVelocity(c.start);
        scene->step(step);
        if (c.drag > 0) {
            EXPECT_FLOAT_EQ(p->velocity().x, 10 * 0.9999f) << "99.99 % kept per step";
        }
        for (int i = 1; i < 50; ++i) scene->step(step);
        EXPECT_NEAR(p->velocity().x, c.afterOneSecond.x, 1e-4f);
        EXPECT_NEAR(p->velocity().y, c.afterOneSecond.y, 1e-3f);
        EXPECT_NEAR(p->velocity().z, c.afterOneSecond.z, 1e-5f);
    }
}

TEST_F(ParticleTest, WithoutAWindOfItsOwnAnEmitterUsesTheScenesWind) {
    scene->wind().setStrength(10);
    scene->wind().setDirection(90);
    auto e = stillEmitter(100);
    e->setWindAffected(true);
    e->emit();
    Particle* p = lastParticle();
    ASSERT_TRUE(p);
    for (int i = 0; i < 50; ++i) scene->step(0.02f);
    EXPECT_NEAR(p->velocity().x, 0.2f * 4.4642857f, 1e-4f) << "downwind, +x";
    EXPECT_NEAR(p->velocity().z, 0, 1e-5f);
}

TEST_F(ParticleTest, SizeRunsFromStartToEndAndTheSphereStaysPositive) {
    auto e = stillEmitter(1);
    e->setSizes(0.3f, 0.3f, -0.2f, -0.2f);
    e->emit();
    Particle* p = lastParticle();
    struct Case {
        float step;
        float size;
    };
    for (Case c : {Case{0.2f, 0.2f}, Case{0.4f, 0.0f}, Case{0.4f, -0.2f}}) {
        scene->step(c.step);
        EXPECT_NEAR(p->size(), c.size, 1e-5f);
        EXPECT_NEAR(p->radius(), std::fabs(c.size), 1e-5f);
        p->update(0);
        EXPECT_GE(p->radius(), 0);
    }
}

TEST_F(ParticleTest, TheQuadFacesTheEyeFromAnySide) {
    auto e = stillEmitter(100);
    e->setSizes(2, 2, 2, 2);
    e->setCentre(Vec3{10, 5, 20});
    e->emit();
    Particle* p = lastParticle();
    scene->step(0.02f);
    const Vec3 eyes[] = {{10, 5, 0}, {10, 5, 40}, {-30, 25, 20}, {10, 50, 20}, {10, 5, 20}};
    for (const Vec3& eye : eyes) {
        scene->render(matrixLookAtLH(eye, p->centre(), Vec3{0, 1, 0}), eye, p->centre(), Vec3{0, 1, 0});
        p->update(0);
        const Matrix& w = p->worldMatrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(w.m[r][c]));
        EXPECT_EQ((Vec3{w.m[3][0], w.m[3][1], w.m[3][2]}), p->centre());
        Vec3 look = p->centre() - eye;
        if (vec3LengthSq(look) == 0) continue;
        // The quad's normal (0, 0, -1) points back at the eye.
        Vec3 normal = vec3Normalize(vec3TransformNormal(Vec3{0, 0, -1}, w));
        EXPECT_NEAR(vec3Dot(normal, vec3Normalize(-look)), 1, 1e-4f);
        EXPECT_NEAR(p->radius(), std::sqrt(2.0f) * 2, 1e-4f) << "the quad's radius times the size";
    }
}

TEST_F(ParticleTest, ParticlesKeepTheirQuadWhenTheEmitterGoesFirst) {
    auto e = stillEmitter(100);
    e->emit();
    Particle* p = lastParticle();
    std::weak_ptr<Mesh> quad = e->quad();
    e.reset();
    ASSERT_FALSE(quad.expired());
    EXPECT_EQ(p->mesh(), quad.lock().get());
    p->update(0);
    scene.reset();
    EXPECT_TRUE(quad.expired()) << "the last particle frees it";
}

TEST_F(ParticleTest, ASteadyStreamReusesTheStorageOfRetiredParticles) {
    // Twenty live at a time: five per 0.02 s step, each living 0.07 s.
    auto e = stillEmitter(0.07f);
    e->setPeriod(0.004f);
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            e->advance(0.02f);
            scene->step(0.02f);
        }
    };
    run(50);
    const int slots = Particle::storageSlots();
    EXPECT_GE(slots, 20) << "room for the live ones";
    const int emitted = e->emittedCount();
    run(2000);
    EXPECT_GT(e->emittedCount() - emitted, 9000);
    EXPECT_EQ(Particle::storageSlots(), slots) << "no new storage once warm";
    EXPECT_GT(particleCount(), 0);

    // A particle made after others left takes a retired one's place, and
    // starts from its own construction, not the old particle's state.
    scene = std::make_unique<Scene>(context, options);
    auto f = stillEmitter(0.01f);
    f->emit();
    Particle* first = lastParticle();
    scene->step(0.02f);
    ASSERT_EQ(particleCount(), 0);
    auto g = stillEmitter(5);
    g->emit();
    Particle* second = lastParticle();
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_FLOAT_EQ(second->age(), 0);
    EXPECT_FALSE(second->expired());
    EXPECT_FLOAT_EQ(second->life(), 5);
}

TEST_F(ParticleTest, ParticlesAreNotReadOrWrittenAndNeverCollide) {
    Particle p;
    EXPECT_EQ(p.type(), ObjectType::PART);
    EXPECT_FALSE(p.collidable());
    EXPECT_FALSE(p.savedToFile());
    EXPECT_FALSE(p.canCollideWith(p));
    std::ostringstream out;
    p.writeSceneLine(out);
    EXPECT_TRUE(out.str().empty());
    TokenReader reader("NULL 1 2 3", "course1.scn");
    EXPECT_FALSE(p.readSceneLine(reader, *scene));
    EXPECT_FALSE(reader.error().empty());
}

TEST(RocketGlowTest, RisesInAQuarterSecondAndIsDrawnUntilBelowATenth) {
    RocketGlow glow(nullptr);
    EXPECT_TRUE(glow.hidden());
    EXPECT_FALSE(glow.drawn());
    glow.setHidden(false);
    for (int i = 0; i < 5; ++i) glow.update(0.05f);
    EXPECT_FLOAT_EQ(glow.level(), 1);
    glow.update(0.05f);
    EXPECT_FLOAT_EQ(glow.level(), 1) << "held at full";

    glow.setHidden(true);
    for (int i = 0; i < 22; ++i) glow.update(0.02f);  // 0.44 s after stopping
    EXPECT_NEAR(glow.level(), 0.12f, 1e-4f);
    EXPECT_TRUE(glow.drawn());
    glow.update(0.02f);  // 0.46 s
    EXPECT_NEAR(glow.level(), 0.08f, 1e-4f);
    EXPECT_FALSE(glow.drawn());
    for (int i = 0; i < 10; ++i) glow.update(0.02f);
    EXPECT_FLOAT_EQ(glow.level(), 0);
}

TEST(RocketGlowTest, FlickerIsTheSumOfFiveSines) {
    RocketGlow glow(nullptr);
    glow.update(0);
    EXPECT_FLOAT_EQ(glow.flicker(), 1);
    glow.update(0.5f);
    float t = 0.5f;
    float expected = 1 + 0.05f * (std::sin(16.38f * t) + std::sin(19.78f * t) + std::sin(13.38f * t) +
                                  std::sin(11.17f * t) + std::sin(8.07f * t));
    EXPECT_NEAR(glow.flicker(), expected, 1e-5f);
    EXPECT_GE(glow.flicker(), 0.75f);
    EXPECT_LE(glow.flicker(), 1.25f);
}

}  // namespace
