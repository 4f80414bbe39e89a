#include <gtest/gtest.h>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"

namespace {

class StructureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
        for (int i = 0; i < 2; ++i) {
            auto part = std::make_unique<Part>(*world);
            part->setMass(1, {1, 1, 1});
            parts[i] = part.get();
            aircraft->addPart(std::move(part));
        }
        aircraft->reset();
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }

    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
    Part* parts[2] = {};
};

TEST_F(StructureTest, BreaksStrictlyAboveTheLimit) {
    struct Case {
        float force, maxForce;
        bool breaks;
    } cases[] = {
        {223, 4000, true},   // 0.9 x 20 x 223 = 4014
        {222, 4000, false},  // 3996
        {222, 3996, false},  // equal is not above
        {-223, 4000, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        parts[1]->record().maxForce = c.maxForce;
        parts[1]->addForceAtPoint({c.force, 0, 0}, {0, 0, 0});
        aircraft->checkParts();
        EXPECT_EQ(parts[1]->detached(), c.breaks) << c.force << " " << c.maxForce;
        EXPECT_EQ(aircraft->wrecked(), c.breaks);
        EXPECT_EQ(aircraft->status().code, c.breaks ? kStatusCrash : 0);
        EXPECT_EQ(parts[1]->appliedForceSum(), (Vec3{0, 0, 0}));
    }
}

TEST_F(StructureTest, TorqueLimitAndNetworkDrivenAircraft) {
    parts[1]->record().maxTorque = 10;
    // Nothing applies torque here, so only the force counts.
    parts[1]->addForceAtPoint({0, 100, 0}, {0, 0, 0});
    aircraft->checkParts();
    EXPECT_FALSE(parts[1]->detached());

    aircraft->setNetworkDriven(true);
    parts[1]->addForceAtPoint({0, 1000, 0}, {0, 0, 0});
    aircraft->checkParts();
    EXPECT_FALSE(parts[1]->detached());
}

TEST_F(StructureTest, DetachedPartIsNeverCheckedAgain) {
    parts[1]->addForceAtPoint({500, 0, 0}, {0, 0, 0});
    aircraft->checkParts();
    ASSERT_TRUE(parts[1]->detached());
    aircraft->takeStatus();
    aircraft->reset();
    parts[1]->setDetached(true);
    parts[1]->addForceAtPoint({500, 0, 0}, {0, 0, 0});
    aircraft->checkParts();
    EXPECT_EQ(aircraft->status().code, 0);
    EXPECT_FALSE(aircraft->wrecked());
    EXPECT_EQ(parts[1]->feedbackCount(), 0);
}

TEST_F(StructureTest, BreakingPartZeroDetachesEveryOtherPart) {
    aircraft->breakOffPart(0, 4);
    EXPECT_FALSE(parts[0]->detached());
    EXPECT_TRUE(parts[1]->detached());
    EXPECT_TRUE(aircraft->wrecked());
    EXPECT_EQ(aircraft->lastAttacker(), 4);
    EXPECT_EQ(parts[1]->rootBody(), parts[1]->body());
    EXPECT_TRUE(dBodyIsEnabled(parts[1]->body()));
    aircraft->reset();
    EXPECT_FALSE(parts[1]->detached());
    EXPECT_EQ(parts[1]->rootBody(), parts[0]->body());
}

TEST_F(StructureTest, LaterPartsFollowPartZeroWhereTheModelPutsThem) {
    parts[1]->record().offset = {1, 0, 0};
    aircraft->computeMainOffsets();
    aircraft->setRotation(matrixRotationY(1.5707963f));
    aircraft->setPosition({0, 2, 0});
    Vec3 p = parts[1]->bodyPosition();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, -1, 1e-5f);
    const Matrix& m = parts[1]->physicsMatrix();
    EXPECT_NEAR(m.m[3][2], -1, 1e-5f);
    // Its forward axis turned with the aircraft: +z became +x.
    EXPECT_NEAR(m.m[2][0], 1, 1e-5f);
    EXPECT_NEAR(aircraft->lowestPoint(), 2, 1e-5f);
}

TEST_F(StructureTest, PartListHoldsFiftyPartsAndTenEngines) {
    int engines = 0, refused = 0;
    for (int i = 2; i < 100; ++i) {
        auto part = std::make_unique<Part>(*world);
        if (i % 2 == 0) part->setPartType(PartType::Engine);
        int result = aircraft->addPart(std::move(part));
        if (result == Aircraft::kAddRefused) ++refused;
        else if (i % 2 == 0) ++engines;
    }
    EXPECT_EQ(engines, Aircraft::kMaxEngines);
    EXPECT_EQ(aircraft->partCount(), Aircraft::kMaxParts);
    EXPECT_EQ(aircraft->engineCount(), Aircraft::kMaxEngines);
    EXPECT_EQ(refused, 98 - 48);
}

}  // namespace
