// Water and reflective water without a device: the grid, the bump texels
// and matrix, the ripple grids, contacts, the wave phase per physics step,
// scrolling, lines and refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "tests/scenery/SceneryFixtures.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/objects/ReflectiveWater.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/Water.h"

namespace {

// A sphere of radius 1 about the origin.
std::unique_ptr<CollisionBody> unitSphereAt(Vec3 at) {
    ShapeBounds bounds = ShapeBounds::fromBox(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    bounds.boundingRadius = 1;
    auto body = std::make_unique<CollisionBody>(bounds, CollisionBody::kKindSphere);
    body->setMatrix(matrixTranslation(at.x, at.y, at.z));
    return body;
}

constexpr const char* kLake =
    "DIM 10 20 POS 0 5 0 RES 3 3 BUMP 16 16 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0.02 TRA 0.6 SPD 0.05";

using WaterLines = SceneryTest;

TEST_F(WaterLines, GridStandsAtPosWithTheLevelInTheMatrix) {
    ReflectiveWater water;
    ASSERT_TRUE(read(water, kLake)) << error;
    ASSERT_TRUE(water.mesh());
    auto v = water.mesh()->getGeometry().vertexData();
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(water.mesh()->getFaceCount(), 8);
    EXPECT_EQ((Vec3{v[0].x, v[0].y, v[0].z}), (Vec3{-5, 0, -10}));
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[0].v, 10);
    EXPECT_EQ((Vec3{v[8].x, v[8].y, v[8].z}), (Vec3{5, 0, 10}));
    EXPECT_EQ(v[8].u, 10);
    EXPECT_EQ(v[8].v, 0);
    float minX, minZ, maxX, maxZ;
    water.rectangle(minX, minZ, maxX, maxZ);
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(maxX, 5);
    EXPECT_EQ(minZ, -10);
    EXPECT_EQ(maxZ, 10);
    EXPECT_EQ(water.level(), 5);
    EXPECT_EQ(water.worldMatrix().m[3][1], 5);
    EXPECT_EQ(water.worldMatrix().m[3][0], 0);
    EXPECT_EQ(water.centre(), (Vec3{0, 5, 0}));
    // Half the diagonal, so a long narrow lake seen along its length stays in view.
    EXPECT_NEAR(water.radius(), 0.5 * std::sqrt(500.0), 1e-4);
    EXPECT_FALSE(water.hasBumpMap()) << "no device, no bump map";
    EXPECT_TRUE(water.alphaBlend());
    EXPECT_EQ(written(water), std::string("TYPE WATER_REF  \t") +
                                  "DIM 10 20  \tPOS 0 5 0  \tRES 3 3  \tBUMP 16 16 1 1  \tTEX 10 10  \t"
                                  "VEL 5 0 5  \tSTY 0  \tREFL 0.5 \tREFR 0.02 \tTRA 0.6 \tSPD 0.05 \t");
}

TEST_F(WaterLines, RefusedLines) {
    for (const char* line : {
             "DIM 10 20 POS 0 5 0\nRES 1 3 BUMP 16 16 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0 TRA 1 SPD 0",
             "DIM 10 20 POS 0 5 0\nRES 257 256 BUMP 16 16 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0 TRA 1 SPD 0",
             "DIM 10 20 POS 0 5 0\nRES 3 3 BUMP 0 16 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0 TRA 1 SPD 0",
             "DIM 10 20 POS 0 5 0\nRES 3 3 BUMP 16 513 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0 TRA 1 SPD 0",
             "DIM 10 20 POS 0 5 0\nRES 3 3 BUMP 16 16 1 1 TEX 10 10 VEL 5 0 5 STY 0 REFL 0.5 REFR 0 TRA 1",
         }) {
        ReflectiveWater water;
        EXPECT_FALSE(read(water, line)) << line;
        EXPECT_NE(error.find("test.scn, line 2"), std::string::npos) << error;
        EXPECT_FALSE(water.mesh());
    }
}

TEST_F(WaterLines, SplashesAtTheLevelOnlyNearTheSurface) {
    ReflectiveWater water;
    EXPECT_EQ(water.splash(Vec3{0, 5, 0}, Vec3{0, -100, 0}), 0) << "no emitter before the line";
    ASSERT_TRUE(read(water, kLake));
    ASSERT_TRUE(water.splashEmitter());
    EXPECT_EQ(water.splash(Vec3{0, 4.5f, 0}, Vec3{0, -100, 0}), 4);
    EXPECT_EQ(water.splash(Vec3{0, 3.5f, 0}, Vec3{0, -100, 0}), 0) << "more than 1 below the surface";
    EXPECT_EQ(water.splash(Vec3{0, 5, 0}, Vec3{1, 0, 0}), 0) << "a slow spray";
}

TEST(WaterBump, PatternAndRippleTexels) {
    int8_t du = 0, dv = 0;
    ReflectiveWater::patternTexel(8, 8, 16, 16, du, dv);
    EXPECT_EQ(du, 112);
    EXPECT_EQ(dv, 0);
    struct Case {
        float n;
        int texel;
    } cases[] = {{0, 0}, {0.25f, 63}, {-0.25f, -63}, {0.498f, 126}, {0.502f, 127}, {-0.506f, -127},
                 {1, 127}, {-1, -127}};
    for (const Case& c : cases) EXPECT_EQ(ReflectiveWater::rippleTexel(c.n), c.texel) << c.n;
}

TEST_F(WaterLines, BumpMatrixTurnsWithSpd) {
    ReflectiveWater water;
    ASSERT_TRUE(read(water, kLake));
    for (int i = 0; i < 100; ++i) water.update(3.14159265f / 10);
    const float* m = water.bumpMatrix();
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[1], -0.02, 1e-6);
    EXPECT_NEAR(m[2], 0.02, 1e-6);
    EXPECT_NEAR(m[3], 0, 1e-6);
}

TEST_F(WaterLines, RipplesRunInTwoGridsDrawnInTurn) {
    seedRandom(7);
    ReflectiveWater water;
    ASSERT_TRUE(read(water, "DIM 40 40 POS 0 0 0 RES 25 25 BUMP 16 16 1 1 TEX 1 1 VEL 0 0 0 STY 1 REFL 0.5 "
                            "REFR 0.02 TRA 0.6 SPD 0"))
        << error;
    Mesh* first = water.mesh();
    Mesh* second = water.rippleGrid();
    ASSERT_TRUE(first && second && first != second);
    bool moved = false;
    for (int frame = 0; frame < 40; ++frame) {
        water.update(0.05f);
        EXPECT_EQ(water.mesh(), frame % 2 == 0 ? second : first);
        for (const MeshVertex& v : water.mesh()->getGeometry().vertexData()) {
            ASSERT_TRUE(std::isfinite(v.y));
            moved = moved || v.y != 0;
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(WaterLines, ScrollOffsetsStayBoundedAtNegativeVelocity) {
    ReflectiveWater lake;
    ASSERT_TRUE(read(lake, "DIM 10 10 POS 0 0 0 RES 2 2 BUMP 1 1 1 1 TEX 10 10 VEL -50 0 -50 STY 0 REFL 1 REFR 0 "
                           "TRA 1 SPD 0"));
    writeBox("stream.x", Vec3{-10, 0, -10}, Vec3{10, 0.1f, 10});
    Water stream;
    ASSERT_TRUE(read(stream, "ALPHA 0 0 0 stream.x POS 0 0 0 OR 0 0 0 SC 1 1 1 TER 0 0 MISC 0 0 0 1 "
                             "VEL 50 0 -50 WAV 0 0"))
        << error;
    for (int frame = 0; frame < 36000; ++frame) {
        lake.update(0.1f);
        stream.update(0.1f);
        ASSERT_LE(std::fabs(lake.scrollU()), 16);
        ASSERT_LE(std::fabs(lake.scrollV()), 16);
        ASSERT_LE(std::fabs(stream.scrollU()), 16);
        ASSERT_LE(std::fabs(stream.scrollV()), 16);
    }
}

class WaterContacts : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        ASSERT_TRUE(read(lake, kLake));
    }
    static std::unique_ptr<CollisionBody> sphere(Vec3 at) { return unitSphereAt(at); }
    static std::unique_ptr<CollisionBody> box(Vec3 at, int copies = 1) {
        auto body = std::make_unique<CollisionBody>(ShapeBounds::fromBox(Vec3{-0.5f, -0.5f, -0.5f},
                                                                         Vec3{0.5f, 0.5f, 0.5f}));
        for (int i = 1; i < copies; ++i) {
            auto extra = CollisionShape::make(ShapeType::Box);
            extra->buildFromBounds(ShapeBounds::fromBox(Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}));
            body->addShape(std::move(extra));
        }
        body->setMatrix(matrixTranslation(at.x, at.y, at.z));
        return body;
    }
    ReflectiveWater lake;
    ContactBuffer buffer;
};

TEST_F(WaterContacts, SpheresAndBoxesBelowTheLevelInsideTheRectangle) {
    struct Case {
        const char* what;
        std::unique_ptr<CollisionBody> body;
        int count;
        float depth;
    };
    Case cases[] = {
        {"sphere centred on the edge", sphere(Vec3{-5, 4.5f, 0}), 0, 0},
        {"sphere one unit inside", sphere(Vec3{-4, 5.5f, 0}), 1, 0.5f},
        {"sphere above the level", sphere(Vec3{0, 6.5f, 0}), 0, 0},
        {"box of edge 1 at y 5.2", box(Vec3{1, 5.2f, 1}), 4, 0.3f},
        {"three sunk boxes", box(Vec3{0, 0, 0}, 3), 16, -1},  // 4.5 and 5.5
    };
    for (Case& c : cases) {
        ContactArrays out = buffer.arrays();
        EXPECT_EQ(lake.bodyContacts(*c.body, out), c.count > 0) << c.what;
        ASSERT_EQ(out.count, c.count) << c.what;
        for (int i = 0; i < out.count; ++i) {
            EXPECT_EQ(out.normals[i], (Vec3{0, 1, 0})) << c.what;
            if (c.depth > 0) {
                EXPECT_NEAR(out.depths[i], c.depth, 1e-5) << c.what;
            }
        }
    }
    ContactArrays out = buffer.arrays();
    auto inside = sphere(Vec3{-4, 5.5f, 0});
    lake.bodyContacts(*inside, out);
    EXPECT_EQ(out.points[0], (Vec3{-4, 4.5f, 0}));
}

TEST_F(SceneryTest, WaveRisesWithPhysicsStepsWhateverIsDrawn) {
    writeBox("pond.x", Vec3{-10, 0, -10}, Vec3{10, 0, 10});
    for (int framesPerStep : {0, 1, 10}) {
        auto object = std::make_unique<Water>();
        ASSERT_TRUE(read(*object, "ALPHA 0 0 0 pond.x POS 0 2 0 OR 0 0 0 SC 1 1 1 TER 0 0 MISC 1 0 0 1 "
                                  "VEL 5 0 5 WAV 3 0.05"))
            << error;
        Water& water = static_cast<Water&>(*scene->addObject(std::move(object)));
        float levels[3];
        for (int second = 0; second <= 20; ++second) {
            if (second % 10 == 0) levels[second / 10] = water.level();
            for (int step = 0; second < 20 && step < 50; ++step) {
                advanceWaterWaves(*scene, 0.02f);
                for (int f = 0; f < framesPerStep; ++f) water.update(0.02f / static_cast<float>(framesPerStep));
            }
        }
        EXPECT_NEAR(levels[0] - 2, 0, 1e-4) << framesPerStep;
        EXPECT_NEAR(levels[1] - 2, 3, 1e-3) << framesPerStep;
        EXPECT_NEAR(levels[2] - 2, 0, 1e-3) << framesPerStep;
        ContactBuffer buffer;
        ContactArrays out = buffer.arrays();
        auto body = unitSphereAt(Vec3{0, 2.5f, 0});
        EXPECT_TRUE(water.bodyContacts(*body, out));
        EXPECT_NEAR(out.depths[0], 0.5, 1e-3);
        scene->deleteObject(water);
    }
}

TEST_F(SceneryTest, ThePlainScenesStepMovesTheWavesOncePerStep) {
    writeBox("pond.x", Vec3{-10, 0, -10}, Vec3{10, 0, 10});
    auto object = std::make_unique<Water>();
    ASSERT_TRUE(read(*object, "ALPHA 0 0 0 pond.x POS 0 2 0 OR 0 0 0 SC 1 1 1 TER 0 0 MISC 1 0 0 1 "
                              "VEL 5 0 5 WAV 3 0.05"))
        << error;
    Water& water = static_cast<Water&>(*scene->addObject(std::move(object)));
    // Ten seconds of steps reach the crest; twice the phase would be back at rest.
    for (int step = 0; step < 500; ++step) scene->step(0.02f);
    EXPECT_NEAR(water.level() - 2, 3, 1e-3);
}

TEST_F(SceneryTest, PlainWaterLineAndLevelsOfDetail) {
    writeBox("pond.x", Vec3{-10, 0, -5}, Vec3{10, 0, 5});
    Water water;
    const std::string line = "TYPE WATER  \tALPHA 0 0 0  \tpond.x  \tPOS 100 2 0  \tOR 0 0 0  \tSC 1 1 1  \t"
                             "TER 0 0  \tMISC 1 0 0 1  \tVEL 5 0 5  \tWAV 3 0.05 \t";
    ASSERT_TRUE(read(water, afterTypeName(line))) << error;
    EXPECT_EQ(written(water), line);
    float minX, minZ, maxX, maxZ;
    water.rectangle(minX, minZ, maxX, maxZ);
    EXPECT_EQ(minX, 90);
    EXPECT_EQ(maxX, 110);
    EXPECT_EQ(minZ, -5);
    EXPECT_EQ(maxZ, 5);
    EXPECT_FALSE(water.canCollideWith(water));
    struct Case {
        float eyeY;
        int lod;
    } cases[] = {{-20, 0}, {65, 0}, {66, 1}, {101, 1}, {102, 2}, {176, 2}, {177, 3}, {251, 3}, {252, -1}};
    for (const Case& c : cases) {
        scene->render(matrixIdentity(), Vec3{0, c.eyeY, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
        water.updateLod();
        EXPECT_EQ(water.lod(), c.lod) << c.eyeY;
    }
}

}  // namespace
