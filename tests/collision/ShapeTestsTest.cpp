// The pair tests of world shapes, as the pair under test sees them: contacts
// appended with normals towards the first shape, overlap answers, and the
// results for shapes that do not quite touch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CollisionFixtures.h"
#include "world/collision/ShapeTests.h"

namespace {

struct ShapeSpec {
    ShapeType type;
    Vec3 centre;
    // Radius of a sphere, half the edge of an axis-aligned cube.
    float size;
};

std::unique_ptr<CollisionShape> makeShape(const ShapeSpec& s) {
    if (s.type == ShapeType::Sphere) return std::make_unique<SphereShape>(s.centre, s.size);
    return cube(s.centre, s.size);
}

struct PairCase {
    const char* name;
    ShapeSpec a;
    ShapeSpec b;
    bool overlap;
    int count;
    // The first contact.
    Vec3 point;
    Vec3 normal;
    float depth;
};

const ShapeSpec kUnitBox{ShapeType::Box, {0, 0, 0}, 1};

const PairCase kPairs[] = {
    {"spheres apart", {ShapeType::Sphere, {0, 0, 0}, 1}, {ShapeType::Sphere, {3, 0, 0}, 1}, false, 1,
     {2, 0, 0}, {-1, 0, 0}, -1},
    {"spheres overlapping", {ShapeType::Sphere, {0, 0, 0}, 1}, {ShapeType::Sphere, {1.5f, 0, 0}, 1}, true, 1,
     {0.5f, 0, 0}, {-1, 0, 0}, 0.5f},
    {"coincident centres", {ShapeType::Sphere, {0, 0, 0}, 1}, {ShapeType::Sphere, {0, 0, 0}, 2}, true, 1,
     {0, 0, 0}, {0, 1, 0}, 3},
    {"sphere centre inside the box", {ShapeType::Sphere, {0.5f, 0, 0}, 0.25f}, kUnitBox, true, 1, {1, 0, 0},
     {1, 0, 0}, 0.75f},
    {"sphere beside a face", {ShapeType::Sphere, {1.2f, 0, 0}, 0.5f}, kUnitBox, true, 1, {0.7f, 0, 0},
     {1, 0, 0}, 0.3f},
    {"sphere on an edge", {ShapeType::Sphere, {1.3f, 1.3f, 0}, 0.5f}, kUnitBox, true, 1,
     {1.3f - 0.5f / std::sqrt(2.0f), 1.3f - 0.5f / std::sqrt(2.0f), 0},
     {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f), 0}, 0.5f - 0.3f * std::sqrt(2.0f)},
    {"sphere beside an edge", {ShapeType::Sphere, {1.4f, 1.4f, 0}, 0.5f}, kUnitBox, false, 1,
     {1.4f - 0.5f / std::sqrt(2.0f), 1.4f - 0.5f / std::sqrt(2.0f), 0},
     {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f), 0}, 0.5f - 0.4f * std::sqrt(2.0f)},
    {"sphere beside a corner", {ShapeType::Sphere, {1.3f, 1.3f, 1.3f}, 0.5f}, kUnitBox, false, 1,
     {1.3f - 0.5f / std::sqrt(3.0f), 1.3f - 0.5f / std::sqrt(3.0f), 1.3f - 0.5f / std::sqrt(3.0f)},
     {1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f), 1 / std::sqrt(3.0f)}, 0.5f - 0.3f * std::sqrt(3.0f)},
    {"sphere farther than its radius", {ShapeType::Sphere, {1.6f, 0, 0}, 0.5f}, kUnitBox, false, 0, {}, {}, 0},
    {"box against a sphere turns the normal", kUnitBox, {ShapeType::Sphere, {1.2f, 0, 0}, 0.5f}, true, 1,
     {0.7f, 0, 0}, {-1, 0, 0}, 0.3f},
    {"box inside a larger box", {ShapeType::Box, {0, 0, 0}, 0.5f}, {ShapeType::Box, {0, 0, 0}, 2}, true, 8,
     {0.5f, 0.5f, -0.5f}, {0, 0, -1}, 1.5f},
    {"larger box around a box", {ShapeType::Box, {0, 0, 0}, 2}, {ShapeType::Box, {0, 0, 0}, 0.5f}, true, 8,
     {0.5f, 0.5f, -0.5f}, {0, 0, 1}, 1.5f},
    {"boxes apart", kUnitBox, {ShapeType::Box, {2.5f, 0, 0}, 1}, false, 0, {}, {}, 0},
};

class ShapePairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(ShapePairs, ContactsAndOverlap) {
    const PairCase& c = GetParam();
    auto a = makeShape(c.a);
    auto b = makeShape(c.b);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    bool reported = a->contacts(*b, out);
    EXPECT_EQ(a->overlaps(*b), c.overlap);
    EXPECT_EQ(b->overlaps(*a), c.overlap);
    ASSERT_EQ(out.count, c.count);
    EXPECT_EQ(reported, c.count > 0);
    if (c.count == 0) return;
    expectNear(out.points[0], c.point);
    expectNear(out.normals[0], c.normal);
    EXPECT_NEAR(out.depths[0], c.depth, 1e-5f);
    for (int32_t i = 0; i < out.count; ++i) {
        EXPECT_NEAR(out.depths[i], c.depth, 1e-5f) << "contact " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapePairs, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(BoxPairs, InnerBoxGivesItsCornersAndNoEdgeContact) {
    GenericShape inner({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    GenericShape outer({-2, -2, -2}, {2, 2, 2});
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(inner.contacts(outer, out));
    ASSERT_EQ(out.count, 8);
    for (int i = 0; i < 8; ++i) expectNear(out.points[i], inner.corner(i));
}

TEST(BoxPairs, EdgeAcrossEdgeGivesOneContactAtTheMeanOfTheCrossings) {
    const float root2 = std::sqrt(2.0f);
    GenericShape a({-1, -1, -1}, {1, 1, 1});
    a.transform(matrixRotationZ(0.25f * 3.14159265f));
    GenericShape b({-1, -1, -1}, {1, 1, 1});
    b.transform(matrixRotationX(0.25f * 3.14159265f) * matrixTranslation(0, 2 * root2 - 0.1f, 0));
    // No corner of one lies inside the other.
    for (const Vec3& c : a.corners()) ASSERT_FALSE(b.containsPoint(c));
    for (const Vec3& c : b.corners()) ASSERT_FALSE(a.containsPoint(c));

    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(a.contacts(b, out));
    ASSERT_EQ(out.count, 1);
    // a's top edge crosses b's lower faces at z = +-0.1, b's bottom edge a's
    // upper faces at x = +-0.1.
    expectNear(out.points[0], {0, root2 - 0.05f, 0}, 1e-4f);
    expectNear(out.normals[0], {0, -1, 0}, 1e-4f);
    EXPECT_NEAR(out.depths[0], 0.05f / root2, 1e-4f);
    EXPECT_TRUE(a.overlaps(b));
    EXPECT_TRUE(b.overlaps(a));
}

TEST(BoxPairs, CornerInsideABoxWithNoPlaneEnabledTakesPlaneZero) {
    GenericShape corner({1.5f, 1.5f, 1.5f}, {3, 3, 3});
    GenericShape open({-2, -2, -2}, {2, 2, 2});
    for (int i = 0; i < 6; ++i) open.setPlaneEnabled(i, false);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(corner.contacts(open, out));
    ASSERT_GE(out.count, 1);
    expectNear(out.points[0], corner.corner(2));
    expectNear(out.normals[0], {0, 0, -1});
    EXPECT_EQ(out.depths[0], 10000000.0f);
}

TEST(BoxPairs, DisabledFacesTakeNoCornerContact) {
    // The corner is nearest to the +x face; with that face disabled the
    // contact takes the nearest enabled face instead.
    GenericShape small({0.8f, -0.1f, -0.1f}, {0.9f, 0.1f, 0.1f});
    GenericShape box({-1, -1, -1}, {1, 1, 1});
    box.setPlaneEnabled(3, false);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(small.contacts(box, out));
    ASSERT_EQ(out.count, 8);
    for (int i = 0; i < out.count; ++i) EXPECT_NE(out.normals[i].x, 1.0f);
}

TEST(ShapeContacts, NeverWritePastTheCapacity) {
    GenericShape inner({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    GenericShape outer({-2, -2, -2}, {2, 2, 2});
    ContactBuffer buffer;
    buffer.depths[3] = -42;
    ContactArrays out{buffer.points.data(), buffer.normals.data(), buffer.depths.data(), 3, 0};
    inner.contacts(outer, out);
    EXPECT_EQ(out.count, 3);
    EXPECT_EQ(buffer.depths[3], -42);
    SphereShape s({0, 0, 0}, 1);
    EXPECT_TRUE(s.contacts(s, out));
    EXPECT_EQ(out.count, 3);
}

struct PredicateCase {
    const char* name;
    Vec3 start;
    Vec3 vector;
    bool crossesPlaneX1;
    bool touchesUnitSphere;
};

TEST(ShapePredicates, EdgesAgainstAPlaneAndASphere) {
    const Plane x1{1, 0, 0, -1};
    const PredicateCase cases[] = {
        {"through both", {0, 0, 0}, {2, 0, 0}, true, true},
        {"wholly inside the sphere", {-0.5f, 0, 0}, {1, 0, 0}, false, false},
        {"ends on the plane", {0, 0, 0}, {1, 0, 0}, true, true},
        {"misses both", {2, 2, 0}, {1, 0, 0}, false, false},
        {"grazes the sphere", {-2, 1, 0}, {4, 0, 0}, true, true},
    };
    for (const PredicateCase& c : cases) {
        ShapeEdge edge{c.start, c.vector};
        EXPECT_EQ(shapetests::edgeCrossesPlane(edge, x1), c.crossesPlaneX1) << c.name;
        EXPECT_EQ(shapetests::edgeTouchesSphere({0, 0, 0}, 1, edge), c.touchesUnitSphere) << c.name;
    }
    Vec3 p;
    EXPECT_TRUE(shapetests::edgePlaneIntersection(p, {{0, 0, 0}, {2, 0, 0}}, x1));
    expectNear(p, {1, 0, 0});
    EXPECT_FALSE(shapetests::edgePlaneIntersection(p, {{0, 0, 0}, {0, 2, 0}}, x1));
    EXPECT_FALSE(shapetests::edgePlaneIntersection(p, {{2, 0, 0}, {1, 0, 0}}, x1));
}

}  // namespace
