#include <gtest/gtest.h>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"

namespace {

class PartStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
        for (int i = 0; i < 3; ++i) {
            auto part = std::make_unique<Part>(*world);
            part->setMass(1, {1, 1, 1});
            part->record().parentIndex = i == 0 ? 0 : i - 1;
            parts[i] = part.get();
            aircraft->addPart(std::move(part));
        }
        aircraft->reset();
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }
    Vec3 force(Part& p) { return toVec3(dBodyGetForce(p.body())); }

    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
    Part* parts[3] = {};
};

TEST_F(PartStepTest, PlainPartFeelsDragAlongItsAxisAndMaxDragFromTheSide) {
    // q = 0.5 x 1.225 x 10^2 x area 1
    const float q = 61.25f;
    parts[0]->setVelocity({0, 0, 10});
    parts[0]->step(0.02f);
    EXPECT_FLOAT_EQ(parts[0]->lastAngleOfAttack(), 0);
    Vec3 f = force(*parts[0]);
    EXPECT_NEAR(f.z, -q * 0.198f, 1e-3f);
    EXPECT_NEAR(f.x, 0, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);

    dBodySetForce(parts[0]->body(), 0, 0, 0);
    parts[0]->setVelocity({10, 0, 0});
    parts[0]->step(0.02f);
    EXPECT_FLOAT_EQ(parts[0]->lastAngleOfAttack(), -90);
    f = force(*parts[0]);
    EXPECT_NEAR(f.x, -q, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-4f);
}

TEST_F(PartStepTest, AttachedPartsPushTheMainBodyAndDetachedChainsAreDamped) {
    parts[0]->setVelocity({0, 0, 10});
    parts[1]->step(0.02f);
    // Part 1's force lands on part 0's body.
    EXPECT_LT(force(*parts[0]).z, 0);
    EXPECT_EQ(force(*parts[1]), (Vec3{0, 0, 0}));

    // Part 2 hangs on part 1, which broke off: its root is part 1, so it is
    // damped (its own body) and feels no air.
    parts[1]->setDetached(true);
    dBodyEnable(parts[2]->body());
    parts[2]->setVelocity({0, 0, 10});
    dBodySetForce(parts[0]->body(), 0, 0, 0);
    dBodyEnable(parts[1]->body());
    parts[2]->step(0.02f);
    EXPECT_EQ(parts[2]->rootPart(), parts[1]);
    EXPECT_NEAR(parts[2]->velocity().z, 9.9f, 1e-5f);
    EXPECT_EQ(force(*parts[0]), (Vec3{0, 0, 0}));
    EXPECT_EQ(force(*parts[1]), (Vec3{0, 0, 0}));
}

TEST_F(PartStepTest, RootBodiesAreHeldBelowTheSpeedAndSpinCaps) {
    parts[0]->setVelocity({0, 200, 0});
    parts[0]->setAngularVelocity({0, 0, 20});
    parts[0]->updateAirflow();
    EXPECT_NEAR(parts[0]->velocity().y, 150, 1e-4f);
    EXPECT_NEAR(parts[0]->angularVelocity().z, 10, 1e-5f);
    // An attached part reads the root's motion and leaves it alone.
    parts[0]->setVelocity({0, 200, 0});
    parts[1]->updateAirflow();
    EXPECT_NEAR(parts[0]->velocity().y, 200, 1e-4f);
}

TEST_F(PartStepTest, DisabledRootMeansNoStep) {
    dBodyDisable(parts[0]->body());
    parts[0]->setVelocity({0, 0, 10});
    parts[1]->step(0.02f);
    EXPECT_EQ(force(*parts[0]), (Vec3{0, 0, 0}));
}

TEST_F(PartStepTest, WaterPushesAgainstTheMotionAndHardestSideways) {
    struct Case {
        Vec3 velocity;
        float depth;
        int count;
        Vec3 force;
    } cases[] = {
        // B = 2 x mass 1 x depth 0.1 x 5^2 against the motion, and a lift of
        // 0.12 x |f.z| at the contact point.
        {{0, 0, 5}, 0.1f, 1, {0, 0.6f, -5}},
        // Sideways the resistance is five times stronger.
        {{2, 0, 0}, 0.1f, 1, {-4, 0, 0}},
        // Shared over the contacts; the lift is not.
        {{0, 0, 5}, 0.1f, 2, {0, 0.6f, -2.5f}},
        {{0, 0, 5}, 0.0f, 1, {0, 0, 0}},
        {{0, 0, 5}, 0.1f, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        dBodySetForce(parts[0]->body(), 0, 0, 0);
        parts[0]->setVelocity(c.velocity);
        parts[0]->updateAirflow();
        parts[0]->applyWaterForces(c.depth, parts[0]->bodyPosition(), c.count);
        Vec3 f = force(*parts[0]);
        EXPECT_NEAR(f.x, c.force.x, 1e-4f) << c.velocity.x << " " << c.depth << " " << c.count;
        EXPECT_NEAR(f.y, c.force.y, 1e-4f) << c.velocity.x << " " << c.depth << " " << c.count;
        EXPECT_NEAR(f.z, c.force.z, 1e-4f) << c.velocity.x << " " << c.depth << " " << c.count;
    }
}

TEST(VehicleStatus, KeepsTheHighestCodeUntilTaken) {
    Aircraft a;
    uint32_t now = 100;
    a.setClock([&now] { return now; });
    a.raiseStatus(2);
    now = 150;
    a.raiseStatus(9);
    a.raiseStatus(2);
    EXPECT_EQ(a.status().code, 9);
    EXPECT_EQ(a.status().timeMs, 150u);
    EXPECT_EQ(a.controlState(), 2);
    now = 200;
    VehicleStatus taken = a.takeStatus();
    EXPECT_EQ(taken.code, 9);
    EXPECT_EQ(a.status().code, 0);
    EXPECT_EQ(a.status().timeMs, 200u);
}

}  // namespace
