// The swept test: two bodies along the motion of their last step, the
// contact refined to the first overlapping pose and carried along the rest
// of the mover's motion, and both bodies left exactly as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "CollisionFixtures.h"
#include "world/collision/InterpolateMatrix.h"

namespace {

struct Snapshot {
    Matrix previous;
    Matrix current;
    Vec3 displacement;
    Vec3 worldCentre;
    Vec3 shapeCentre;
};

Snapshot snapshotOf(const CollisionBody& body) {
    return {body.previous(), body.current(), body.displacement(), body.worldCentre(),
            body.count() > 0 ? body.worldShape(0).centre() : Vec3{}};
}

void expectSameBits(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(Snapshot)), 0);
}

void moveAlongX(CollisionBody& body, float from, float to) {
    body.setMatrix(matrixTranslation(from, 0, 0));
    body.setMatrix(matrixTranslation(to, 0, 0));
}

struct SweepCase {
    const char* name;
    float from;
    float to;
    bool hit;
    int count;
    Vec3 point;
    Vec3 normal;
    float depth;
};

TEST(SweepContacts, ASphereMovingPastARestingSphere) {
    const SweepCase cases[] = {
        // Refined to t = 0.400390625 (x -1.953125), carried over the rest.
        {"passes through", -10, 10, true, 1, {10.9921875f, 0, 0}, {-1, 0, 0}, 12.0390625f},
        {"overlaps at the start", -1.5f, 0.5f, true, 1, {1, 0, 0}, {-1, 0, 0}, 2.5f},
        {"stops short", -10, -5, false, 0, {}, {}, 0},
        {"passes beside", -10, 10, false, 0, {}, {}, 0},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = sphereBody(1);
        auto b = sphereBody(1);
        if (std::strcmp(c.name, "passes beside") == 0) {
            a->setMatrix(matrixTranslation(c.from, 3, 0));
            a->setMatrix(matrixTranslation(c.to, 3, 0));
        } else {
            moveAlongX(*a, c.from, c.to);
        }
        Snapshot beforeA = snapshotOf(*a), beforeB = snapshotOf(*b);
        ContactBuffer buffer;
        buffer.depths[0] = -7;
        ContactArrays out = buffer.arrays();
        EXPECT_EQ(a->sweepContacts(out, *b), c.hit);
        ASSERT_EQ(out.count, c.count);
        if (c.count > 0) {
            EXPECT_FLOAT_EQ(out.points[0].x, c.point.x);
            EXPECT_FLOAT_EQ(out.points[0].y, c.point.y);
            expectNear(out.normals[0], c.normal);
            EXPECT_FLOAT_EQ(out.depths[0], c.depth);
        } else {
            EXPECT_EQ(buffer.depths[0], -7);
        }
        expectSameBits(snapshotOf(*a), beforeA);
        expectSameBits(snapshotOf(*b), beforeB);
    }
}

TEST(SweepContacts, BothBodiesMovingAndTheOtherSideOfThePair) {
    auto a = sphereBody(1);
    auto b = sphereBody(1);
    moveAlongX(*a, -10, 10);
    moveAlongX(*b, 10, -10);
    Snapshot beforeA = snapshotOf(*a), beforeB = snapshotOf(*b);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(a->sweepContacts(out, *b));
    ASSERT_EQ(out.count, 1);
    expectNear(out.normals[0], {-1, 0, 0});
    expectTouching(out);
    expectSameBits(snapshotOf(*a), beforeA);
    expectSameBits(snapshotOf(*b), beforeB);

    // The resting body asks about the mover: its normal points back at it.
    auto mover = sphereBody(1);
    auto rest = sphereBody(1);
    moveAlongX(*mover, -1.5f, -1.2f);
    ASSERT_TRUE(rest->sweepContacts(out, *mover));
    ASSERT_EQ(out.count, 1);
    expectNear(out.normals[0], {1, 0, 0});
}

TEST(SweepContacts, AnOverlapWithNoTouchingContactLeftStillCounts) {
    // The mover touches the corner of the box early and moves away from it:
    // carried along that motion, the contact no longer touches.
    auto ball = sphereBody(0.5f);
    ball->setMatrix(matrixTranslation(1.3f, 1.3f, 0));
    ball->setMatrix(matrixTranslation(1.3f, 11.3f, 0));
    auto box = cubeBody(1);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    EXPECT_TRUE(ball->sweepContacts(out, *box));
    EXPECT_EQ(out.count, 0);
}

TEST(SweepContacts, AnOffCentreBodySwingingThroughTheOtherMidStepIsFound) {
    // The blade's centre goes from x 2 to x -1 and stays 3 m from the ball,
    // beyond the two radii, but the blade swings up through the ball at half
    // the step; far off, the same sweep finds nothing and leaves both as they were.
    for (float ballX : {0.6f, 60.0f}) {
        SCOPED_TRACE(ballX);
        auto blade = std::make_unique<CollisionBody>(ShapeBounds::fromBox({0, -0.1f, -0.1f}, {4, 0.1f, 0.1f}));
        blade->setMatrix(matrixIdentity());
        Matrix end = matrixRotationZ(3.0f);
        end.m[3][0] = 1;
        blade->setMatrix(end);
        auto ball = sphereBody(0.5f, {ballX, 3, 0});
        Snapshot beforeBlade = snapshotOf(*blade), beforeBall = snapshotOf(*ball);
        ContactBuffer buffer;
        ContactArrays out = buffer.arrays();
        EXPECT_EQ(blade->sweepContacts(out, *ball), ballX < 1);
        EXPECT_EQ(ball->sweepContacts(out, *blade), ballX < 1);
        expectSameBits(snapshotOf(*blade), beforeBlade);
        expectSameBits(snapshotOf(*ball), beforeBall);
    }
}

TEST(SweepContacts, ABodyThatOnlyTurnsIsTestedAtItsCurrentPose) {
    // A blade that started the step through the sphere and has turned away.
    auto blade = std::make_unique<CollisionBody>(ShapeBounds::fromBox({0, -0.1f, -0.1f}, {4, 0.1f, 0.1f}));
    blade->setMatrix(matrixIdentity());
    blade->setMatrix(matrixRotationZ(2.5f));
    auto ball = sphereBody(0.5f, {3, 0, 0});
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    EXPECT_FALSE(ball->sweepContacts(out, *blade));
}

TEST(InterpolateMatrix, BlendsRotationAndTranslation) {
    const float kPi = 3.14159265f;
    Matrix a = matrixIdentity();
    Matrix b = matrixRotationY(kPi / 2) * matrixTranslation(10, 0, 0);
    Matrix half = interpolateMatrix(a, b, 0.5f);
    Matrix expected = matrixRotationY(kPi / 4) * matrixTranslation(5, 0, 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(half.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
    }
    Matrix start = interpolateMatrix(a, b, 0);
    Matrix end = interpolateMatrix(a, b, 1);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(start.m[r][c], a.m[r][c], 1e-6f);
            EXPECT_NEAR(end.m[r][c], b.m[r][c], 1e-6f);
        }
    }
}

}  // namespace
