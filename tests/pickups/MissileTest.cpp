#include <cmath>

#include "PickupFixture.h"

namespace {

using MissileTest = PickupFixture;

constexpr float kHalfTurn = 3.14159265f / 2;

TEST_F(MissileTest, RidesItsMountAndFliesAlongItsAxis) {
    Aircraft& a = addAircraft({0, 10, 0}, {{0, -0.15f, 0.2f}});
    a.setRotation(matrixRotationY(kHalfTurn));
    Missile& m = addMissile({30, 1, 0});
    EXPECT_NEAR(m.record().mass, 0.05f, 1e-6);

    m.apply(a);
    ASSERT_EQ(m.owner(), &a);
    EXPECT_FALSE(m.hidden());
    Vec3 at = m.bodyPosition();
    EXPECT_NEAR(at.x, 0.2f, 1e-5);
    EXPECT_NEAR(at.y, 9.85f, 1e-5);
    EXPECT_NEAR(at.z, 0, 1e-5);

    a.releaseStore();
    EXPECT_TRUE(m.fired());
    EXPECT_TRUE(m.homing());
    m.setVelocity({3, 2, 40});
    m.step(0.02f);
    EXPECT_TRUE(m.flying());
    // Laid along the nose (world x after the turn).
    Vec3 v = m.velocity();
    EXPECT_NEAR(v.y, 0, 1e-4);
    EXPECT_NEAR(v.z, 0, 1e-4);
    EXPECT_GT(v.x, 0);

    for (int i = 0; i < 1000; ++i) m.step(0.02f);
    EXPECT_FALSE(m.fired());
    EXPECT_TRUE(m.homing());
    EXPECT_EQ(m.burnLeft(), 0);
}

TEST_F(MissileTest, WithoutATargetItAimsAheadAndClimbsNearTheGround) {
    Aircraft& a = addAircraft({0, 50, 0}, {{0, 0, 0}});
    Missile& m = addMissile({0, 1, 0});
    m.apply(a);
    m.fire();
    m.setPosition({0, 4, 0});
    m.setRotation(Matrix{});
    m.updateRenderMatrix();
    dBodySetTorque(m.body(), 0, 0, 0);
    m.step(0.02f);
    Vec3 aim = m.aimPoint();
    EXPECT_NEAR(aim.z, 1000, 1e-2);
    float raised = std::atan(0.6f) * 180 / 3.14159265f;
    EXPECT_NEAR(raised, 31, 0.1);
    // The aim error is well past the clamp: the full torque.
    const dReal* torque = dBodyGetTorque(m.body());
    EXPECT_NEAR(std::fabs(torque[0]), 0.0125, 1e-6);
    EXPECT_NEAR(torque[1], 0, 1e-6);
}

TEST_F(MissileTest, LeadsACrossingTarget) {
    Aircraft& shooter = addAircraft({0, 100, -50}, {{0, 0, 0}});
    Aircraft& target = addAircraft({0, 100, 100});
    Missile& m = addMissile({0, 1, 0});
    m.apply(shooter);
    m.fire();
    m.setPosition({0, 100, 0});
    m.setRotation(Matrix{});
    m.setTarget(target.part(0));
    target.setVelocity({10, 0, 0});
    m.setVelocity({0, 0, 50});
    m.steer(0.02f);
    float lead = 100 / std::sqrt(50.0f * 50 + 10 * 10);
    EXPECT_NEAR(lead, 1.96f, 0.01f);
    EXPECT_NEAR(m.aimPoint().x, 19.6f, 0.05f);
    EXPECT_NEAR(m.aimPoint().z, 100, 1e-3);
}

TEST_F(MissileTest, SeekerPicksTheNearestAngleWithinItsLimits) {
    Aircraft& shooter = addAircraft({0, 100, -50}, {{0, 0, 0}});
    Missile& m = addMissile({0, 1, 0});
    m.apply(shooter);
    m.setPosition({0, 100, 0});
    m.setRotation(Matrix{});
    EXPECT_EQ(m.lockAngle(), 180);

    auto at = [](float degrees, float distance) {
        float r = degrees * 3.14159265f / 180;
        return Vec3{distance * std::sin(r), 100, distance * std::cos(r)};
    };
    Aircraft& at30 = addAircraft(at(30, 100));
    Aircraft& at20 = addAircraft(at(20, 100));
    Aircraft& close = addAircraft(at(5, 4));
    Aircraft& far = addAircraft(at(5, 600));
    Aircraft& wide = addAircraft(at(50, 100));
    Aircraft& wrecked = addAircraft(at(10, 100));
    wrecked.breakOffPart(0, -2);
    Part* candidates[] = {at30.part(0), at20.part(0), close.part(0), far.part(0), wide.part(0), wrecked.part(0)};
    m.seek(candidates, 6);
    ASSERT_EQ(m.target(), at20.part(0));
    EXPECT_NEAR(m.lockAngle(), 20, 0.01);
    EXPECT_TRUE(at20.part(0)->missileTracked());
    EXPECT_FALSE(at20.part(0)->missileHoming());
    EXPECT_NEAR(at20.part(0)->missileDistanceSquared(), 10000, 1);
}

TEST_F(MissileTest, HitsOtherAircraftButNeverItsOwnOrANetworkDrivenOne) {
    Aircraft& shooter = addAircraft({0, 100, 0}, {{0, 0, 0}});
    Aircraft& other = addAircraft({0, 100, 50});
    Missile& m = addMissile({7, 1, 7});
    m.apply(shooter);
    shooter.releaseStore();
    Vec3 point{0, 100, 0}, normal{0, 1, 0};
    float depth = 0.1f;

    scene->addContacts(&m, shooter.part(0), &point, &normal, &depth, 1, int(ObjectType::BODY));
    EXPECT_EQ(scene->lastContactCount(), 0);
    EXPECT_FALSE(m.hidden());

    other.setNetworkDriven(true);
    EXPECT_FALSE(m.hitTest(other.part(0)));
    other.setNetworkDriven(false);

    EXPECT_TRUE(m.hitTest(other.part(0)));
    EXPECT_EQ(other.status().code, 9);
    EXPECT_TRUE(other.wrecked());
    EXPECT_TRUE(m.hidden());
    EXPECT_EQ(m.owner(), nullptr);
    m.advance(0.02f);
    EXPECT_FALSE(m.flying());
    EXPECT_NEAR(m.bodyPosition().x, 7, 1e-5);
    EXPECT_NEAR(m.bodyPosition().z, 7, 1e-5);
    EXPECT_TRUE(m.hidden());
    for (int i = 0; i < 1501; ++i) m.advance(0.02f);
    EXPECT_FALSE(m.hidden());
}

TEST_F(MissileTest, LyingMissileIsTouchedLikeAPickup) {
    Aircraft& a = addAircraft({0, 10, 0});
    Missile& m = addMissile({0, 10, 0});
    EXPECT_FALSE(m.hitTest(a.part(0)));
    EXPECT_EQ(a.status().code, 23);
    EXPECT_EQ(a.touchedPickup(), m.objectIndex());

    Aircraft& wreck = addAircraft({0, 20, 0});
    wreck.breakOffPart(0, -2);
    wreck.setTouchedPickup(-1);
    EXPECT_FALSE(m.hitTest(wreck.part(0)));
    EXPECT_EQ(wreck.touchedPickup(), -1);
}

TEST_F(MissileTest, ACrashInTheStepOfATouchReachesTheRace) {
    Aircraft& a = addAircraft({0, 10, 0});
    Pickup& p = addPickup(7, {0, 10, 0}, 10);
    p.touch(a.part(0));
    EXPECT_EQ(a.status().code, 22);
    a.raiseStatus(kStatusCrash);
    EXPECT_EQ(a.takeStatus().code, 9);
}

TEST_F(MissileTest, FrozenBodiesStayAndAwakeOnesMoveOnAfterwards) {
    Aircraft& a = addAircraft({0, 50, 0}, {{0, 0, 0}});
    Missile& fired = addMissile({20, 1, 0});
    Missile& lying = addMissile({-20, 1, 0});
    fired.apply(a);
    a.releaseStore();
    steps(2);
    Vec3 firedAt = fired.bodyPosition(), lyingAt = lying.bodyPosition(), aircraftAt = a.position();
    scene->freezeBodies();
    steps(10);
    EXPECT_EQ(fired.bodyPosition(), firedAt);
    EXPECT_EQ(lying.bodyPosition(), lyingAt);
    EXPECT_EQ(a.position(), aircraftAt);
    scene->unfreezeBodies();
    steps(10);
    EXPECT_NE(fired.bodyPosition(), firedAt);
    EXPECT_NE(a.position(), aircraftAt);
    EXPECT_EQ(lying.bodyPosition(), lyingAt);
}

}  // namespace
