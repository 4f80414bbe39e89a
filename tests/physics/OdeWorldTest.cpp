#include <gtest/gtest.h>

#include "flight/physics/OdeWorld.h"

namespace {

TEST(OdeWorld, IsOnePerProgramWithTheGameSettings) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(OdeWorld::current(), world.get());
    EXPECT_EQ(sizeof(dReal), sizeof(double));

    dVector3 g;
    dWorldGetGravity(world->world(), g);
    EXPECT_EQ(g[1], double(-9.81f));
    EXPECT_EQ(dWorldGetCFM(world->world()), double(0.009f));
    EXPECT_EQ(dWorldGetERP(world->world()), 0.5);
    EXPECT_EQ(dWorldGetAutoDisableSteps(world->world()), 20);
    EXPECT_EQ(dWorldGetAutoDisableLinearThreshold(world->world()), double(0.2f));
    EXPECT_EQ(dWorldGetContactSurfaceLayer(world->world()), double(0.002f));
    EXPECT_EQ(dRandGetSeed(), 1ul);

    std::string second;
    EXPECT_FALSE(OdeWorld::create(second));
    EXPECT_NE(second.find("already exists"), std::string::npos);

    world.reset();
    EXPECT_EQ(OdeWorld::current(), nullptr);
    std::unique_ptr<OdeWorld> again = OdeWorld::create(error);
    EXPECT_TRUE(again) << error;
}

}  // namespace
