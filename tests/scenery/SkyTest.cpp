// Sky dome, sky box, sun and clouds without a device: meshes, lines,
// refusals, drift, glare and the sun's occlusion test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "platform/math/Maths.h"
#include "tests/scenery/SceneryFixtures.h"
#include "world/objects/CloudLayer.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/SkyBox.h"
#include "world/objects/SkyDome.h"
#include "world/objects/Sun.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180;

using SkyLines = SceneryTest;

TEST_F(SkyLines, DomeCountsFollowRingsAndSegments) {
    struct Case {
        const char* line;
        int vertices, indices;
    } cases[] = {
        {"SIZE 10000 3000 RES 4 41 TEX 1 0", 165, 840},
        {"SIZE 10000 3000 RES 1 12 TEX 1 0", 13, 33},  // the top fan only
        {"SIZE 100 30 RES 2 2 TEX 1 0", 5, 9},
    };
    for (const Case& c : cases) {
        SkyDome dome;
        ASSERT_TRUE(read(dome, c.line)) << c.line << ": " << error;
        ASSERT_TRUE(dome.mesh()) << c.line;
        EXPECT_EQ(dome.mesh()->getVertexCount(), c.vertices) << c.line;
        EXPECT_EQ(dome.mesh()->getFaceCount() * 3, c.indices) << c.line;
    }
    SkyDome dome;
    ASSERT_TRUE(read(dome, "SIZE 10000 3000 RES 4 41 TEX 1 0"));
    auto v = dome.mesh()->getGeometry().vertexData();
    EXPECT_FLOAT_EQ(v[0].y, 3000);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    // The rim ring lies at the base's radius and height 0, its texture
    // coordinates on the texture's rim circle (radius 0.5 about the centre).
    const MeshVertex& rim = v[3 * 41 + 1];
    EXPECT_NEAR(std::hypot(rim.x, rim.z), 10000, 0.5);
    EXPECT_NEAR(rim.y, 0, 1e-3);
    EXPECT_NEAR(std::hypot(rim.u - 0.5f, rim.v - 0.5f), 0.5, 1e-4);
    EXPECT_EQ(dome.radius(), 10000);
    dome.updateCameraDistance(Vec3{5, 5, 5});
    EXPECT_EQ(dome.cameraDistanceSquared(), 1e8f);
}

TEST_F(SkyLines, RefusedLinesNameTheFileAndLine) {
    struct Case {
        ObjectType type;
        const char* line;
    } cases[] = {
        {ObjectType::SKY_DOME, "SIZE 1 1\nRES 0 41 TEX 1 0"},
        {ObjectType::SKY_DOME, "SIZE 1 1\nRES 4 1 TEX 1 0"},
        {ObjectType::SKY_DOME, "SIZE 1 1\nRES 256 257 TEX 1 0"},
        {ObjectType::SKY_DOME, "SIZE 1 1\nRES 4 x TEX 1 0"},
        {ObjectType::CLOUDS, "clouds.tga SIZE 1000\nRES 1 POS 1 2 TEX 1 0 0 VEL 1 1 FOG 1 2"},
        {ObjectType::CLOUDS, "clouds.tga SIZE 1000\nRES 65536 POS 1 2 TEX 1 0 0 VEL 1 1 FOG 1 2"},
        {ObjectType::CLOUDS, "clouds.tga SIZE 0\nRES 25 POS 1 2 TEX 1 0 0 VEL 1 1 FOG 1 2"},
        {ObjectType::SUN, "SIZE 1 2\nPOS 1 2"},
    };
    for (const Case& c : cases) {
        auto o = makeSceneryObject(c.type);
        ASSERT_TRUE(o);
        EXPECT_FALSE(read(*o, c.line)) << c.line;
        EXPECT_NE(error.find("test.scn, line 2"), std::string::npos) << c.line << ": " << error;
        EXPECT_FALSE(o->mesh()) << c.line;
    }
}

TEST_F(SkyLines, LinesRoundTripByteForByte) {
    struct Case {
        ObjectType type;
        const char* line;
    } cases[] = {
        {ObjectType::SKY_DOME, "TYPE SKY_DOME  \tSIZE 10000 3000  \tRES 4 41 \tTEX 1.5 0.25  \t"},
        {ObjectType::SKY_BOX, "TYPE SKY_BOX  \tSIZE 5000  \t"},
        {ObjectType::SUN, "TYPE SUN  \tSIZE 1000 4000  \tPOS 5000 5000 -5000 \tSPD 0.0122718 \tCOL1 1 0.9 0.8 \t"
                          "COL2 0.5 0.4 0.3 \t"},
        {ObjectType::CLOUDS, "TYPE CLOUDS  \tclouds.tga  \tSIZE 1000 \tRES 25 \tPOS 500 600 \tTEX 1 0 0 \t"
                             "VEL 15 15  \tFOG 200 1000  \t"},
        {ObjectType::CLOUDS, "TYPE CLOUDS  \tNULL  \tSIZE 800 \tRES 9 \tPOS 400 450 \tTEX 2 0.5 0.25 \t"
                             "VEL -3 4  \tFOG 100 900  \t"},
    };
    for (const Case& c : cases) {
        auto o = makeSceneryObject(c.type);
        ASSERT_TRUE(read(*o, afterTypeName(c.line))) << c.line << ": " << error;
        EXPECT_EQ(written(*o), c.line);
    }
}

TEST_F(SkyLines, CloudDiscAndDrift) {
    CloudLayer clouds;
    ASSERT_TRUE(read(clouds, "clouds.tga SIZE 1000 RES 25 POS 500 600 TEX 1 0 0 VEL 15 15 FOG 200 1000"));
    ASSERT_TRUE(clouds.mesh());
    EXPECT_EQ(clouds.mesh()->getVertexCount(), 26);
    EXPECT_EQ(clouds.mesh()->getFaceCount() * 3, 72);
    auto v = clouds.mesh()->getGeometry().vertexData();
    EXPECT_FLOAT_EQ(v[0].y, 600);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_NEAR(v[1].x, 1000 * std::cos(15 * kDegrees), 1e-2);
    EXPECT_NEAR(v[1].z, 1000 * std::sin(15 * kDegrees), 1e-2);
    EXPECT_NEAR(v[25].x, v[1].x, 1e-2);
    EXPECT_NEAR(v[25].z, v[1].z, 1e-2);
    EXPECT_FLOAT_EQ(v[25].y, 500);

    clouds.update(1);
    EXPECT_NEAR(clouds.scrollU(), 0.0075, 1e-7);
    EXPECT_NEAR(clouds.scrollV(), 0.0075, 1e-7);
    clouds.updateCameraDistance(Vec3{0, 100, 0});
    EXPECT_EQ(clouds.cameraDistanceSquared(), 400.0f * 400.0f);
}

TEST_F(SkyLines, ScrollOffsetsStayBoundedEitherWay) {
    for (const char* line : {"c.tga SIZE 10 RES 5 POS 1 2 TEX 1 0 0 VEL 900 -900 FOG 1 2",
                             "c.tga SIZE 10 RES 5 POS 1 2 TEX 1 15.99 -15.99 VEL -900 900 FOG 1 2"}) {
        CloudLayer clouds;
        ASSERT_TRUE(read(clouds, line)) << error;
        for (int frame = 0; frame < 36000; ++frame) {
            clouds.update(0.1f);
            ASSERT_LE(std::fabs(clouds.scrollU()), 16) << frame;
            ASSERT_LE(std::fabs(clouds.scrollV()), 16) << frame;
        }
    }
}

TEST_F(SkyLines, SkyBoxFacesAndBounds) {
    SkyBox box;
    ASSERT_TRUE(read(box, "SIZE 5000"));
    EXPECT_NEAR(box.radius(), 7071.07, 0.01);
    box.updateCameraDistance(Vec3{1234, -50, 9});
    EXPECT_EQ(box.cameraDistanceSquared(), 2.5e7f);
    for (int f = 0; f < SkyBox::kFaces; ++f) {
        ASSERT_TRUE(box.face(f)) << f;
        auto v = box.face(f)->getGeometry().vertexData();
        ASSERT_EQ(v.size(), 4u);
        // Each face lies on its own side of the cube, every corner at the half edge.
        for (const MeshVertex& x : v) {
            EXPECT_EQ(std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)}), 5000) << f;
            EXPECT_GE(x.u, 1.0f / 1024);
            EXPECT_LE(x.u, 1 - 1.0f / 1024);
        }
    }
}

class SunTest : public SceneryTest {
protected:
    Sun& addSun() {
        auto sun = std::make_unique<Sun>();
        EXPECT_TRUE(read(*sun, "SIZE 1000 4000 POS 0 0 100 SPD 0 COL1 1 1 1 COL2 0 0 0")) << error;
        return static_cast<Sun&>(*scene->addObject(std::move(sun)));
    }
};

TEST_F(SunTest, GlareFallsToNothingInATenthOfASecond) {
    Sun& sun = addSun();
    EXPECT_EQ(sun.glare(), 1);
    sun.setInView(false);
    sun.update(0.05f);
    EXPECT_FLOAT_EQ(sun.glare(), 0.5f);
    sun.update(0.05f);
    EXPECT_EQ(sun.glare(), 0);
    sun.update(0.05f);
    EXPECT_EQ(sun.glare(), 0);
    // The outer quad at the smallest size, facing the eye at the origin.
    Vec3 corner = vec3TransformCoord(Vec3{1, 1, 0}, sun.worldMatrix());
    EXPECT_NEAR(corner.z, 100, 1e-3);
    EXPECT_NEAR(std::hypot(corner.x, corner.y), 1000 * std::sqrt(2.0f), 0.1);
    sun.setInView(true);
    sun.update(0.1f);
    EXPECT_EQ(sun.glare(), 1);
    sun.updateCameraDistance(Vec3{});
    EXPECT_EQ(sun.cameraDistanceSquared(), -1e8f);
}

TEST_F(SunTest, SolidObjectsOnTheRayHideTheSunParticlesAndWaterDoNot) {
    Sun& sun = addSun();
    auto box = makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    struct Case {
        ObjectType type;
        Vec3 position;
        bool hides;
    } cases[] = {
        {ObjectType::TREE, {0, 0, 50}, true},       {ObjectType::BODY, {0, 0, 50}, true},
        {ObjectType::STANDARD, {0, 0, 150}, true},  // beyond the sun: the ray goes on
        {ObjectType::STANDARD, {5, 0, 50}, false},  {ObjectType::STANDARD, {0, 0, -50}, false},  // behind the eye
        {ObjectType::STANDARD, {0, 0, 0.5f}, true},  // round the eye
        {ObjectType::PART, {0, 0, 50}, false},
        {ObjectType::WATER_REF, {0, 0, 50}, false}, {ObjectType::WATER, {0, 0, 50}, false},
        {ObjectType::THERMAL_OBJECT, {0, 0, 50}, false},
    };
    for (const Case& c : cases) {
        auto o = makeObject(box.get(), c.type, c.position);
        std::vector<SceneObject*> list{nullptr, o.get()};
        sun.setInView(true);
        sun.testOcclusion(list, Vec3{0, 0, 0});
        EXPECT_EQ(sun.inView(), !c.hides) << objectTypeName(c.type) << " at " << c.position.x;
    }
    // Through the scene's lists: nothing drawn yet, nothing hides it.
    sun.setInView(true);
    testSunOcclusion(*scene);
    EXPECT_TRUE(sun.inView());
}

TEST_F(SunTest, OuterQuadOnlyWithoutAZeroInnerComponent) {
    for (auto [line, outer] : {std::pair{"SIZE 1 2 POS 0 0 1 SPD 0 COL1 1 0 1 COL2 1 1 1", false},
                               std::pair{"SIZE 1 2 POS 0 0 1 SPD 0 COL1 0.1 0.1 0.1 COL2 0 0 0", true}}) {
        Sun sun;
        ASSERT_TRUE(read(sun, line));
        EXPECT_EQ(sun.drawsOuterQuad(), outer) << line;
    }
}

}  // namespace
