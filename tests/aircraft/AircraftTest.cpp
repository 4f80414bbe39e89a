#include <cmath>
#include <numbers>

#include "platform/math/Maths.h"
#include "tests/aircraft/AircraftFixture.h"

namespace {

constexpr float kDegrees = float(std::numbers::pi / 180);

TEST_F(AircraftFixture, RestsOnlyAfterMoreThanOneSecondBelowTheSpeed) {
    addPart(0, {});
    finish();
    dBodyEnable(aircraft->mainBody());
    dWorldSetGravity(world->world(), 0, 0, 0);
    for (int i = 0; i < 50; ++i) {
        aircraft->setVelocity({1.2f, 0, 0});
        aircraft->step(0.02f, {}, 1.225f);
    }
    // Fifty float steps make 0.99999958 s.
    EXPECT_FALSE(aircraft->atRest());
    aircraft->step(0.02f, {}, 1.225f);
    EXPECT_TRUE(aircraft->atRest());
    aircraft->setVelocity({1.3f, 0, 0});
    aircraft->step(0.02f, {}, 1.225f);
    EXPECT_FALSE(aircraft->atRest());
    EXPECT_EQ(aircraft->atRestTime(), 0);
}

TEST_F(AircraftFixture, HelicoptersLoseYawRateUnlessOutOfControl) {
    addPart(0, {});
    finish();
    aircraft->setKind(3);
    aircraft->setSpinK(0.003f);
    struct Case {
        float yaw, after;
    };
    for (Case c : {Case{1.0f, 0.97f}, Case{0.02f, 0}, Case{-1.0f, -0.97f}}) {
        aircraft->setAngularVelocity({0.5f, c.yaw, 0});
        aircraft->dampSpin();
        EXPECT_NEAR(aircraft->angularVelocity().y, c.after, 1e-6f) << c.yaw;
        EXPECT_NEAR(aircraft->angularVelocity().x, 0.5f, 1e-6f);
    }
    aircraft->raiseStatus(22);
    aircraft->setAngularVelocity({0, 1, 0});
    aircraft->dampSpin();
    EXPECT_FLOAT_EQ(aircraft->angularVelocity().y, 1);
}

TEST_F(AircraftFixture, PitchAndRollAnglesInDegrees) {
    addPart(0, {});
    finish();
    // Nose up 30 degrees: turned about x by -30.
    aircraft->setRotation(matrixRotationX(-30 * kDegrees));
    EXPECT_NEAR(aircraft->pitchAngle(), 30, 1e-3f);
    EXPECT_NEAR(aircraft->rollAngle(), 0, 1e-3f);
    // Rolled 150 degrees about the forward axis (+z): the right wing tip
    // points 30 degrees above the horizon.
    aircraft->setRotation(matrixRotationZ(150 * kDegrees));
    EXPECT_NEAR(aircraft->rollAngle(), 30, 1e-3f);
    aircraft->setRotation(matrixRotationZ(-150 * kDegrees));
    EXPECT_NEAR(aircraft->rollAngle(), -30, 1e-3f);
}

class PartTree : public AircraftFixture {
protected:
    // 0 -> 1 -> 2 and 0 -> 3.
    void SetUp() override {
        AircraftFixture::SetUp();
        addPart(0, {});
        addPart(0, {0, 0, -1});
        addPart(1, {0, 0, -2});
        addPart(0, {1, 0, 0});
        join(1, JointType::Fixed);
        join(2, JointType::Fixed);
        join(3, JointType::Fixed);
        finish();
    }
};

TEST_F(PartTree, SubtreesFollowTheJoints) {
    EXPECT_EQ(aircraft->collectSubtree(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(aircraft->collectSubtree(0), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(aircraft->joint(0), nullptr);
    EXPECT_EQ(aircraft->joint(2)->parent(), aircraft->part(1));
}

TEST_F(PartTree, BreakingOffAPartTakesItsSubtreeOnly) {
    aircraft->breakOffPart(1, -2);
    EXPECT_TRUE(aircraft->part(1)->detached());
    EXPECT_TRUE(aircraft->part(2)->detached());
    EXPECT_FALSE(aircraft->part(3)->detached());
    EXPECT_FALSE(aircraft->part(0)->detached());
    EXPECT_TRUE(aircraft->joint(1)->disabled());
    EXPECT_FALSE(aircraft->joint(3)->disabled());
    EXPECT_TRUE(aircraft->wrecked());
    EXPECT_EQ(aircraft->lastAttacker(), -2);
}

TEST_F(PartTree, BreakingOffPartZeroScattersEveryOtherPart) {
    Part& store = addPart(0, {0, -1, 0});
    aircraft->setMounts({{0, -0.15f, 0}});
    ASSERT_EQ(aircraft->attachStore(store), 0);
    EXPECT_EQ(aircraft->storesUsed(), 1);
    Vec3 v{3, 4, 5};
    aircraft->setVelocity(v);
    aircraft->breakOffPart(0, 7);
    EXPECT_FALSE(aircraft->part(0)->detached());
    for (int i = 1; i <= 3; ++i) {
        Part& p = *aircraft->part(i);
        ASSERT_TRUE(p.detached()) << i;
        Vec3 kick = p.velocity() - v;
        EXPECT_GE(kick.x, -30);
        EXPECT_LE(kick.x, 29);
        EXPECT_GE(kick.y, 0);
        EXPECT_LE(kick.y, 19);
        EXPECT_GE(kick.z, -30);
        EXPECT_LE(kick.z, 29);
        EXPECT_TRUE(dBodyGetGravityMode(p.body()));
    }
    EXPECT_TRUE(aircraft->wrecked());
    EXPECT_EQ(aircraft->lastAttacker(), 7);
    EXPECT_EQ(aircraft->storesUsed(), 0);
    // Once wrecked, nothing more is raised.
    aircraft->raiseStatus(9);
    EXPECT_EQ(aircraft->status().code, 0);

    aircraft->reset();
    EXPECT_FALSE(aircraft->wrecked());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(aircraft->part(i)->detached());
        EXPECT_FALSE(aircraft->joint(i)->disabled());
    }
    EXPECT_EQ(aircraft->lastAttacker(), -1);
}

TEST_F(PartTree, FixedChildrenAreCarriedAtPartZerosPointVelocity) {
    dBodyEnable(aircraft->mainBody());
    aircraft->setVelocity({0, 0, 10});
    aircraft->setAngularVelocity({0, 1, 0});
    aircraft->updateJoints(0.02f, true);
    // Part 3 sits 1 m along +x: spin about y adds (0, 0, -1).
    Vec3 v = aircraft->part(3)->velocity();
    EXPECT_NEAR(v.x, 0, 1e-5f);
    EXPECT_NEAR(v.z, 9, 1e-5f);
    EXPECT_FALSE(dBodyGetGravityMode(aircraft->part(3)->body()));
    EXPECT_EQ(aircraft->part(3)->angularVelocity(), (Vec3{0, 1, 0}));
}

TEST_F(AircraftFixture, RandomFailuresWithHugeChancesDoNotDivideByZero) {
    addPart(0, {});
    finish();
    aircraft->setFailureChances(5000, 5000, 5000, 5000);
    for (int i = 0; i < 100; ++i) aircraft->randomFailures();
    // One part, no engines, no gear: only a channel can fail.
    EXPECT_EQ(aircraft->status().code, 7);
    EXPECT_FALSE(aircraft->wrecked());
}

TEST_F(AircraftFixture, StoresNeedAFreeMountAndStoresOn) {
    addPart(0, {});
    Part& a = addPart(0, {0, -1, 0});
    Part& b = addPart(0, {0, -1, 1});
    finish();
    EXPECT_EQ(aircraft->attachStore(a), -1);
    EXPECT_EQ(aircraft->status().code, 10);
    aircraft->takeStatus();
    aircraft->setMounts({{0, -0.15f, 0}});
    aircraft->setStoresOff(true);
    EXPECT_EQ(aircraft->attachStore(a), -3);
    EXPECT_EQ(aircraft->status().code, 12);
    aircraft->setStoresOff(false);
    EXPECT_EQ(aircraft->attachStore(a), 0);
    EXPECT_EQ(aircraft->storesPercent(), 100);
    EXPECT_EQ(aircraft->attachStore(b), -1);
    EXPECT_EQ(aircraft->releaseStore(), 0);
    EXPECT_EQ(aircraft->releaseStore(), -1);
}

}  // namespace
