// Terrain heights, planes, bumps, tiling and terrain contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Maths.h"
#include "tests/scene/SceneFixtures.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/scene/TerrainHeightGrid.h"

namespace {

// One cell: A (0,0,0), B (0,0,10), C (10,0,0), D (10,5,10).
float cornerHeight(float x, float z) { return (x > 5 && z > 5) ? 5.0f : 0.0f; }

class OneCell : public ::testing::Test {
protected:
    std::unique_ptr<TerrainHeightGrid> grid(bool reversed = false, const Matrix& world = Matrix{}) {
        mesh = makeTerrainMesh(context, 1, 0, 0, 10, cornerHeight, reversed);
        auto g = std::make_unique<TerrainHeightGrid>(2, 0, 10, 0, 10);
        g->addMesh(mesh->getGeometry(), world);
        return g;
    }
    RenderContext context{nullptr};
    std::unique_ptr<Mesh> mesh;
};

TEST_F(OneCell, HeightsFollowTheTwoClockwiseFaces) {
    auto g = grid();
    EXPECT_FLOAT_EQ(g->heightAt(2, 3), 0);
    EXPECT_NEAR(g->heightAt(8, 9), 3.5f, 1e-5);
    // The upper x boundary lies outside the strict extent.
    EXPECT_EQ(g->heightAt(10, 9), 0);
    EXPECT_EQ(g->unusableCount(), 0);
    Vec3 n;
    g->heightAndPlaneAt(n, 8, 9);
    EXPECT_GT(n.y, 0);
    EXPECT_NEAR(n.x, -0.408248f, 1e-5);
}

TEST_F(OneCell, AnticlockwiseFacesGiveNoHeightAndAreCounted) {
    auto g = grid(true);
    EXPECT_EQ(g->heightAt(8, 9), 0);
    EXPECT_EQ(g->unusableCount(), 2);
}

TEST_F(OneCell, TheWorldMatrixPlacesTheTriangles) {
    mesh = makeTerrainMesh(context, 1, 0, 0, 10, cornerHeight);
    TerrainHeightGrid g(2, 100, 110, 0, 10);
    g.addMesh(mesh->getGeometry(), matrixTranslation(100, 1, 0));
    EXPECT_NEAR(g.heightAt(108, 9), 4.5f, 1e-5);
}

TEST_F(OneCell, TilingFoldsOneExtentBelowAndAnyAbove) {
    auto g = grid();
    g->setTiling(true);
    EXPECT_NEAR(g->heightAt(-5, 9), 2.0f, 1e-5);
    EXPECT_EQ(g->heightAt(-15, 9), 0);
    EXPECT_NEAR(g->heightAt(38, 9), 3.5f, 1e-4);
}

TEST_F(OneCell, AZeroExtentFilesNothing) {
    mesh = makeTerrainMesh(context, 1, 0, 0, 10, cornerHeight);
    TerrainHeightGrid flat(2, 0, 10, 5, 5);
    flat.addMesh(mesh->getGeometry(), Matrix{});
    EXPECT_EQ(flat.unusableCount(), 2);
    EXPECT_EQ(flat.heightAt(8, 5), 0);
    EXPECT_EQ(flat.cellRow(5), -1);
}

TEST(TerrainHeightGrid, EmptyAndNonFiniteAskNothingOfTheCells) {
    TerrainHeightGrid empty(0, 0, 0, 0, 0);
    EXPECT_EQ(empty.heightAt(1, 1), 0);
    EXPECT_EQ(empty.cellColumn(0), -1);
    TerrainHeightGrid g(4, -10, 10, -10, 10);
    g.setTiling(true);
    EXPECT_EQ(g.cellColumn(NAN), -1);
    EXPECT_EQ(g.cellRow(INFINITY), -1);
    EXPECT_EQ(g.heightAt(NAN, 1), 0);
    EXPECT_EQ(g.heightAt(1, -INFINITY), 0);
}

// Every point of a rough 64 x 64-cell terrain gets the height of the
// triangle holding it.
TEST(TerrainHeightGrid, RandomPointsMatchTheirTriangle) {
    RenderContext context(nullptr);
    auto height = [](float x, float z) { return 20 * std::sin(x * 0.05f) * std::cos(z * 0.037f) + 0.01f * x; };
    const float size = 640, step = size / 64;
    auto mesh = makeTerrainMesh(context, 64, -320, -320, size, height);
    ASSERT_TRUE(mesh);
    TerrainHeightGrid g(mesh->getFaceCount(), -320, 320, -320, 320);
    g.addMesh(mesh->getGeometry(), Matrix{});
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int n = 0; n < 10000; ++n) {
        float x = -320 + 640 * next(), z = -320 + 640 * next();
        int i = std::min(static_cast<int>((x + 320) / step), 63), k = std::min(static_cast<int>((z + 320) / step), 63);
        float x0 = -320 + static_cast<float>(i) * step, z0 = -320 + static_cast<float>(k) * step;
        float u = (x - x0) / step, v = (z - z0) / step;
        float hA = height(x0, z0), hB = height(x0, z0 + step), hC = height(x0 + step, z0),
              hD = height(x0 + step, z0 + step);
        // (A,B,C) holds u + v <= 1, (C,B,D) the rest.
        float expected = (u + v <= 1) ? hA + u * (hC - hA) + v * (hB - hA)
                                      : hD + (1 - u) * (hB - hD) + (1 - v) * (hC - hD);
        ASSERT_NEAR(g.heightAt(x, z), expected, 1e-3) << x << ", " << z;
    }
}

TEST(TerrainHeightGrid, BumpTableIndexAndRefusals) {
    TerrainHeightGrid g(0, 0, 10, 0, 10);
    std::vector<uint8_t> reds(64 * 64, 128);
    reds[1056] = 255;
    std::string error;
    ASSERT_TRUE(g.loadBumpHeights(64, 64, reds, 0.02f, error));
    EXPECT_EQ(g.bumpShift(), 6);
    EXPECT_NEAR(g.bumpOffset(10.5f, 3.25f), 0.01f, 1e-6);
    EXPECT_NEAR(g.bumpOffset(10.0f, 3.0f), (128 / 255.0f - 0.5f) * 0.02f, 1e-6);
    EXPECT_EQ(g.bumpOffset(NAN, 1), 0);

    struct Case {
        int width, height;
    } refused[] = {{64, 32}, {48, 48}, {1, 1}, {2048, 2048}, {0, 0}};
    for (const Case& c : refused) {
        std::vector<uint8_t> image(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
        error.clear();
        EXPECT_FALSE(g.loadBumpHeights(c.width, c.height, image, 0.02f, error)) << c.width << " x " << c.height;
        EXPECT_NE(error.find("square"), std::string::npos);
    }
    // The old table stays.
    EXPECT_EQ(g.bumpShift(), 6);
    EXPECT_NEAR(g.bumpOffset(10.5f, 3.25f), 0.01f, 1e-6);
}

TEST_F(OneCell, BoxCornersBelowTheSurfaceGiveTheirVerticalGap) {
    auto g = grid();
    CollisionBody body(ShapeBounds::fromBox(Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}));
    // The lowest corners at (7.5..8.5, 8.5..9.5): their surface heights differ.
    Matrix m = matrixTranslation(8, 0, 9);
    float h = g->heightAt(8.5f, 9.5f);
    m.m[3][1] = h - 0.3f + 0.5f;
    body.setMatrix(m);
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(g->bodyContacts(out, body));
    bool found = false;
    for (int i = 0; i < out.count; ++i) {
        EXPECT_GT(out.depths[i], 0);
        EXPECT_NEAR(out.normals[i].y, 0.816497f, 1e-5);
        if (std::fabs(out.points[i].x - 8.5f) < 1e-4 && std::fabs(out.points[i].z - 9.5f) < 1e-4) {
            found = true;
            EXPECT_NEAR(out.depths[i], 0.3f, 1e-4);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(OneCell, SphereTouchesAlongThePlaneNormal) {
    auto g = grid();
    ShapeBounds unit;
    unit.boxMin = Vec3{-1, -1, -1};
    unit.boxMax = Vec3{1, 1, 1};
    unit.boundingRadius = 1;
    CollisionBody body(unit, CollisionBody::kKindSphere);
    ASSERT_NEAR(body.worldShape(0).radius(), 1, 1e-5);
    body.setMatrix(matrixTranslation(8, 4, 9));
    ContactBuffer buffer;
    ContactArrays out = buffer.arrays();
    ASSERT_TRUE(g->bodyContacts(out, body));
    ASSERT_EQ(out.count, 1);
    EXPECT_NEAR(out.depths[0], 0.592f, 1e-3);
    EXPECT_NEAR(out.points[0].x, 8.408f, 1e-3);
    EXPECT_NEAR(out.points[0].y, 3.184f, 1e-3);
    EXPECT_NEAR(out.points[0].z, 9.408f, 1e-3);

    body.setMatrix(matrixTranslation(8, 6, 9));
    out = buffer.arrays();
    EXPECT_FALSE(g->bodyContacts(out, body));
}

}  // namespace
