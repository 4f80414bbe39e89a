// Collision bodies at their current matrices: the shapes made around a
// mesh's bounds, placing, scaling and mirroring, the contacts a body keeps
// and the point and sphere queries.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionFixtures.h"

namespace {

const float kPi = 3.14159265f;

// The outward normal of each plane of an axis-aligned box.
const Vec3 kOutward[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};

void expectOutwardPlanes(const GenericShape& box) {
    for (int i = 0; i < 6; ++i) {
        expectNear({box.plane(i).a, box.plane(i).b, box.plane(i).c}, kOutward[i]);
        EXPECT_LT(planeDotCoord(box.plane(i), box.centre()), 0) << "plane " << i;
    }
}

const GenericShape& boxOf(const CollisionBody& body, int i = 0) {
    return static_cast<const GenericShape&>(body.localShape(i));
}

TEST(CollisionBodyShapes, AFlatMeshGivesABoxOfTheSmallestThickness) {
    CollisionBody body(ShapeBounds::fromBox({-1, 3, -2}, {1, 3, 2}));
    ASSERT_EQ(body.count(), 1);
    const GenericShape& box = boxOf(body);
    ASSERT_EQ(box.type(), ShapeType::Box);
    EXPECT_FLOAT_EQ(box.corner(2).y, 2.99f);
    EXPECT_FLOAT_EQ(box.corner(0).y, 3.01f);
    EXPECT_FLOAT_EQ(box.corner(2).x, -1);
    EXPECT_FLOAT_EQ(box.corner(4).z, 2);
    expectOutwardPlanes(box);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(box.planeEnabled(i));
}

TEST(CollisionBodyShapes, KindsMakeTheirShapes) {
    const ShapeBounds bounds = ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1});
    struct KindCase {
        int kind;
        int count;
        ShapeType type;
    };
    const KindCase cases[] = {{-1, 0, ShapeType::Box}, {0, 1, ShapeType::Sphere}, {1, 1, ShapeType::Box},
                              {2, 1, ShapeType::Box},  {3, 1, ShapeType::Box},    {4, 1, ShapeType::Box},
                              {5, 1, ShapeType::Box},  {9, 1, ShapeType::Box}};
    for (const KindCase& c : cases) {
        CollisionBody body(bounds, c.kind);
        ASSERT_EQ(body.count(), c.count) << "kind " << c.kind;
        if (c.count == 0) continue;
        EXPECT_EQ(body.localShape(0).type(), c.type) << "kind " << c.kind;
        EXPECT_EQ(body.worldShape(0).type(), c.type) << "kind " << c.kind;
    }
    // A point mesh still gets a sphere.
    CollisionBody dot(ShapeBounds::fromBox({2, 2, 2}, {2, 2, 2}), CollisionBody::kKindSphere);
    EXPECT_FLOAT_EQ(dot.localShape(0).radius(), 0.01f);
}

TEST(CollisionBodyShapes, PlacingMovesTheWorldShapesAndKeepsTheLocalOnes) {
    CollisionBody body(ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}));
    Matrix m = matrixRotationY(kPi / 2) * matrixTranslation(5, 0, 0);
    body.setMatrix(m);
    body.setMatrix(m * matrixTranslation(0, 2, 0));
    expectNear(body.worldCentre(), {5, 2, 0});
    expectNear(body.displacement(), {0, 2, 0});
    expectNear(body.worldShape(0).centre(), {5, 2, 0});
    EXPECT_TRUE(body.worldShape(0).transformed());
    const auto& world = static_cast<const GenericShape&>(body.worldShape(0));
    for (int i = 0; i < 8; ++i) expectNear(world.corner(i), vec3TransformCoord(boxOf(body).corner(i), body.current()));
    expectNear(boxOf(body).centre(), {0, 0, 0});
    EXPECT_TRUE(body.containsPoint({5.9f, 2.9f, 0.9f}));
    EXPECT_FALSE(body.containsPoint({0, 0, 0}));
}

TEST(CollisionBodyShapes, WorldPlanesFollowEveryMoveAfterBeingRead) {
    CollisionBody body(ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}));
    for (float x : {0.0f, 5.0f, -5.0f}) {
        body.setMatrix(matrixTranslation(x, 0, 0));
        const auto& world = static_cast<const GenericShape&>(body.worldShape(0));
        // Plane 3 faces +x.
        expectNear({world.plane(3).a, world.plane(3).b, world.plane(3).c}, {1, 0, 0});
        EXPECT_FLOAT_EQ(world.plane(3).d, -(x + 1)) << "at x " << x;
        EXPECT_TRUE(body.containsPoint({x + 0.9f, 0, 0}));
        EXPECT_FALSE(body.containsPoint({x + 1.1f, 0, 0}));
    }
}

TEST(CollisionBodyShapes, MirroredAndScaledBoxesKeepOutwardPlanes) {
    struct Change {
        const char* name;
        void (*apply)(GenericShape&);
        Vec3 min;
        Vec3 max;
    };
    const Change changes[] = {
        {"mirror x", [](GenericShape& b) { b.mirrorX(); }, {-3, -1, -1}, {-2, 2, 4}},
        {"mirror y", [](GenericShape& b) { b.mirrorY(); }, {2, -2, -1}, {3, 1, 4}},
        {"mirror z", [](GenericShape& b) { b.mirrorZ(); }, {2, -1, -4}, {3, 2, 1}},
        {"scale", [](GenericShape& b) { b.scale({2, 0.5f, 3}); }, {4, -0.5f, -3}, {6, 1, 12}},
        {"negative scale", [](GenericShape& b) { b.scale({-1, -2, 1}); }, {-3, -4, -1}, {-2, 2, 4}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        GenericShape box({2, -1, -1}, {3, 2, 4});
        c.apply(box);
        expectOutwardPlanes(box);
        expectNear(box.corner(2), c.min);
        expectNear(box.corner(4), c.max);
        expectNear(box.centre(), (c.min + c.max) * 0.5f);
    }
    SphereShape sphere({1, 2, 3}, 1);
    sphere.mirrorX();
    sphere.scale({2, 1, 0.5f});
    expectNear(sphere.centre(), {-2, 2, 1.5f});
    EXPECT_FLOAT_EQ(sphere.radius(), 2);
}

TEST(CollisionBodyShapes, ScalingABodyScalesItsSphereAndShapes) {
    CollisionBody body(ShapeBounds::fromBox({0, 0, 0}, {2, 2, 2}));
    body.applyScale({1, 3, 2});
    EXPECT_FLOAT_EQ(body.radius(), 3 * std::sqrt(3.0f));
    expectNear(body.localCentre(), {1, 3, 2});
    expectNear(body.worldShape(0).centre(), {1, 3, 2});
    EXPECT_TRUE(body.containsPoint({1.9f, 5.9f, 3.9f}));
}

TEST(CollisionBodyContacts, SpheresApartAndABoxEdgeNearMissKeepNothing) {
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    auto a = sphereBody(1);
    auto b = sphereBody(1, {3, 0, 0});
    // Bounding spheres that touch: the shape test runs and reports depth -1.
    auto aWide = std::make_unique<CollisionBody>(sphereBounds({}, 1), CollisionBody::kKindNone);
    aWide->addShape(std::make_unique<SphereShape>(Vec3{}, 1));
    auto bWide = std::make_unique<CollisionBody>(sphereBounds({}, 2), CollisionBody::kKindNone);
    bWide->addShape(std::make_unique<SphereShape>(Vec3{}, 1));
    bWide->setMatrix(matrixTranslation(3, 0, 0));
    bWide->setMatrix(matrixTranslation(3, 0, 0));
    EXPECT_FALSE(a->contacts(out, *b));
    EXPECT_FALSE(aWide->contacts(out, *bWide));
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(aWide->overlaps(*bWide));

    auto near = std::make_unique<CollisionBody>(sphereBounds({}, 0.5f), CollisionBody::kKindSphere);
    near->setMatrix(matrixTranslation(1.4f, 1.4f, 0));
    auto box = cubeBody(1);
    EXPECT_FALSE(near->contacts(out, *box));
    EXPECT_FALSE(box->contacts(out, *near));
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(near->overlaps(*box));

    near->setMatrix(matrixTranslation(1.3f, 1.3f, 0));
    EXPECT_TRUE(box->contacts(out, *near));
    ASSERT_EQ(out.count, 1);
    EXPECT_NEAR(out.depths[0], 0.0757359f, 1e-5f);
    expectNear(out.normals[0], {-1 / std::sqrt(2.0f), -1 / std::sqrt(2.0f), 0});
}

TEST(CollisionBodyContacts, StopsAddingPairsOnceMoreThanEightAreStored) {
    auto small = std::make_unique<CollisionBody>(ShapeBounds::fromBox({-2, -2, -2}, {2, 2, 2}),
                                                 CollisionBody::kKindNone);
    for (int i = 0; i < 3; ++i) small->addShape(cube({0, 0, 0}, 0.5f));
    auto big = cubeBody(2);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    EXPECT_TRUE(small->contacts(out, *big));
    EXPECT_EQ(out.count, 16);
    expectTouching(out);
    EXPECT_TRUE(small->overlaps(*big));
    // A pair whose only contact does not touch adds nothing to the count
    // that stops the pairs: the box after it is still tested.
    auto mixed = std::make_unique<CollisionBody>(ShapeBounds::fromBox({-3, -3, -3}, {3, 3, 3}),
                                                 CollisionBody::kKindNone);
    mixed->addShape(cube({0, 0, 0}, 0.5f));
    mixed->addShape(std::make_unique<SphereShape>(Vec3{2.4f, 2.4f, 0}, 0.5f));
    mixed->addShape(cube({0, 0, 0}, 0.5f));
    EXPECT_TRUE(mixed->contacts(out, *big));
    EXPECT_EQ(out.count, 16);
    expectTouching(out);
    // The view limits what is written, whatever the pairs find.
    ContactArrays three{buffer.points.data(), buffer.normals.data(), buffer.depths.data(), 3, 0};
    EXPECT_TRUE(small->contacts(three, *big));
    EXPECT_EQ(three.count, 3);
}

TEST(CollisionBodyContacts, ABodyWithoutShapesNeverTouches) {
    auto empty = std::make_unique<CollisionBody>(ShapeBounds::fromBox({-1, -1, -1}, {1, 1, 1}),
                                                 CollisionBody::kKindNone);
    auto box = cubeBody(1);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    EXPECT_FALSE(empty->contacts(out, *box));
    EXPECT_FALSE(box->contacts(out, *empty));
    EXPECT_FALSE(empty->overlaps(*box));
    EXPECT_FALSE(empty->sweepContacts(out, *box));
    EXPECT_EQ(out.count, 0);
    EXPECT_FALSE(empty->containsPoint({0, 0, 0}));
    EXPECT_FALSE(empty->overlapsSphere({0, 0, 0}, 1));
}

TEST(CollisionBodyQueries, PointsAndSpheresAgainstTheWorldShapes) {
    auto box = cubeBody(1);
    box->setMatrix(matrixTranslation(10, 0, 0));
    struct Query {
        Vec3 point;
        float radius;
        bool contains;
        bool overlaps;
    };
    const Query queries[] = {
        {{10, 0, 0}, 0.1f, true, true},        {{11, 1, 1}, 0.1f, true, true},
        {{11.2f, 0, 0}, 0.1f, false, false},   {{11.2f, 0, 0}, 0.3f, false, true},
        {{11.3f, 1.3f, 0}, 0.5f, false, true}, {{11.4f, 1.4f, 0}, 0.5f, false, false},
        {{10, 0, 0}, 0.01f, true, true},       {{0, 0, 0}, 1, false, false},
    };
    for (const Query& q : queries) {
        EXPECT_EQ(box->containsPoint(q.point), q.contains) << q.point.x << " " << q.point.y;
        EXPECT_EQ(box->overlapsSphere(q.point, q.radius), q.overlaps) << q.point.x << " " << q.point.y;
    }
    auto ball = sphereBody(1, {0, 5, 0});
    EXPECT_TRUE(ball->containsPoint({0, 5.9f, 0}));
    EXPECT_FALSE(ball->containsPoint({0, 6.1f, 0}));
    EXPECT_TRUE(ball->overlapsSphere({0, 6.5f, 0}, 0.6f));
    EXPECT_FALSE(ball->overlapsSphere({0, 6.5f, 0}, 0.4f));
}

}  // namespace
