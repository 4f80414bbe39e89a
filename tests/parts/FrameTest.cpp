#include <gtest/gtest.h>

#include <cmath>

#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"

namespace {

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(PartFrames, FollowSweepDihedralAndIncidenceInModelAndBody) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    ASSERT_TRUE(world) << error;
    const float half = 1.5707963f;
    struct Case {
        float di, inc, sweep;
        Vec3 forward, up;
    } cases[] = {
        // A positive incidence pitches the nose down.
        {0, 0.1f, 0, {0, -0.0998334f, 0.9950042f}, {0, 0.9950042f, 0.0998334f}},
        {0, half, 0, {0, -1, 0}, {0, 0, 1}},
        {half, 0, 0, {0, 0, 1}, {-1, 0, 0}},
        {0, 0, half, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Part part(*world);
        part.orientationFromAngles(c.di, c.inc, c.sweep);
        expectNear(part.forwardAxis(), c.forward, "model forward");
        expectNear(part.upAxis(), c.up, "model up");
        expectNear(part.sideAxis(), vec3Cross(c.up, c.forward), "side");

        part.setRotation(part.modelOrientation());
        dVector3 f, u;
        dBodyVectorToWorld(part.body(), 0, 0, 1, f);
        dBodyVectorToWorld(part.body(), 0, 1, 0, u);
        expectNear(toVec3(f), c.forward, "body forward");
        expectNear(toVec3(u), c.up, "body up");
        Matrix back = part.rotationMatrix();
        expectNear(vec3TransformNormal({0, 0, 1}, back), c.forward, "read back");
    }
}

TEST(PartFrames, MirrorImageAboutTheMiddlePlane) {
    std::string error;
    std::unique_ptr<OdeWorld> world = OdeWorld::create(error);
    ASSERT_TRUE(world) << error;
    Part left(*world);
    left.setIndex(3);
    left.record().offset = {-0.5f, 0.1f, 0.2f};
    left.record().inputCount = 1;
    left.record().inputs[0] = {2, -5, false};
    left.orientationFromAngles(0.1f, 0.05f, 0.2f);
    std::unique_ptr<Part> right = left.cloneMirrored();
    EXPECT_EQ(right->record().offset, (Vec3{0.5f, 0.1f, 0.2f}));
    EXPECT_FLOAT_EQ(right->record().di, -0.1f);
    EXPECT_FLOAT_EQ(right->record().sweep, -0.2f);
    EXPECT_FLOAT_EQ(right->record().inc, 0.05f);
    EXPECT_EQ(right->record().inputs[0].channel, 2);
    EXPECT_EQ(right->record().inputs[0].gain, 1);
    EXPECT_EQ(right->record().mirrorPartner, 3);
    // The mirrored forward axis is the original's with x negated.
    Vec3 f = left.forwardAxis(), g = right->forwardAxis();
    expectNear(g, {-f.x, f.y, f.z}, "mirrored forward");
}

}  // namespace
