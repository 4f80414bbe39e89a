// The shadow mask: triangle fill, clamping, the A8L8 writes and their
// darkness tables, and the sizes of the per-LOD sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world/shadows/ShadowRasterizer.h"
#include "world/shadows/ShadowRasterizerSet.h"

namespace {

// A processor copy of an A8L8 level.
struct Level {
    explicit Level(int side) : side(side), bytes(static_cast<size_t>(side * side * 2), 0xee) {}
    A8L8Level view() { return A8L8Level{bytes.data(), side * 2, side, side}; }
    int alpha(int x, int y) const { return bytes[static_cast<size_t>((y * side + x) * 2 + 1)]; }
    int luminance(int x, int y) const { return bytes[static_cast<size_t>((y * side + x) * 2)]; }
    int side;
    std::vector<uint8_t> bytes;
};

// Sets the texels of a rectangle, both ends included, as two triangles.
void fillRect(ShadowRasterizer& r, int x0, int y0, int x1, int y1) {
    r.fillTriangle({x0, y0}, {x1, y0}, {x0, y1});
    r.fillTriangle({x1, y0}, {x1, y1}, {x0, y1});
}

MeshVertex at(float x, float y) {
    MeshVertex v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(ShadowRasterizer, RowSpansIncludeBothEndsAcrossWordBoundaries) {
    ShadowRasterizer r(128);
    r.fillTriangle({5, 3}, {70, 3}, {5, 9});
    for (int x = 0; x < 128; ++x) EXPECT_EQ(r.bit(x, 3), x >= 5 && x <= 70) << x;
    EXPECT_TRUE(r.bit(5, 9));
    EXPECT_FALSE(r.bit(6, 9));
    EXPECT_FALSE(r.bit(5, 10));
    EXPECT_FALSE(r.bit(5, 2));
    // A rectangle of 66 x 7 texels is set exactly.
    r.clear();
    fillRect(r, 30, 40, 95, 46);
    EXPECT_EQ(r.setCount(), 66 * 7);
}

TEST(ShadowRasterizer, CounterClockwiseTrianglesAreTurnedAway) {
    ShadowRasterizer r(32);
    r.fillTriangle({2, 2}, {2, 20}, {20, 2});
    EXPECT_EQ(r.setCount(), 0);
    r.fillTriangle({2, 2}, {20, 2}, {2, 20});
    EXPECT_GT(r.setCount(), 0);
}

TEST(ShadowRasterizer, MeshCornersAreClampedToTheInteriorBand) {
    ShadowRasterizer r(32);
    // Far outside on every side: the whole interior fills, the border stays clear.
    std::vector<MeshVertex> v = {at(-1000, -1000), at(5000, -1000), at(-1000, 5000), at(5000, 5000)};
    std::vector<uint16_t> i = {0, 1, 2, 1, 3, 2};
    r.rasterizeTriangles(v, i, Matrix{}, false);
    EXPECT_EQ(r.setCount(), 30 * 30);
    for (int k = 0; k < 32; ++k) {
        EXPECT_FALSE(r.bit(k, 0));
        EXPECT_FALSE(r.bit(k, 31));
        EXPECT_FALSE(r.bit(0, k));
        EXPECT_FALSE(r.bit(31, k));
    }
    // A triangle wholly left of the mask is squashed onto column 1.
    r.clear();
    std::vector<MeshVertex> left = {at(-50, 4), at(-10, 4), at(-50, 20)};
    std::vector<uint16_t> tri = {0, 1, 2};
    r.rasterizeTriangles(left, tri, Matrix{}, true);
    EXPECT_EQ(r.setCount(), 17);
    for (int y = 4; y <= 20; ++y) EXPECT_TRUE(r.bit(1, y));
}

TEST(ShadowRasterizer, FacesWithCornersThatAreNotFiniteAreSkipped) {
    ShadowRasterizer r(32);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<MeshVertex> v = {at(2, 2), at(20, 2), at(2, 20), at(inf, 2), at(nan, 5)};
    std::vector<uint16_t> i = {0, 3, 2, 0, 1, 4, 0, 1, 2};
    r.rasterizeTriangles(v, i, Matrix{}, false);
    ShadowRasterizer only(32);
    only.fillTriangle({2, 2}, {20, 2}, {2, 20});
    EXPECT_EQ(r.setCount(), only.setCount());
}

TEST(ShadowRasterizer, TwoSidedFillsFacesTurnedAway) {
    std::vector<MeshVertex> v = {at(2, 2), at(2, 20), at(20, 2)};
    std::vector<uint16_t> i = {0, 1, 2};
    ShadowRasterizer oneSided(32), twoSided(32);
    oneSided.rasterizeTriangles(v, i, Matrix{}, false);
    twoSided.rasterizeTriangles(v, i, Matrix{}, true);
    EXPECT_EQ(oneSided.setCount(), 0);
    EXPECT_GT(twoSided.setCount(), 0);
}

TEST(ShadowRasterizer, DarknessTables) {
    ShadowRasterizer r(32);
    r.setDarkness(96);
    struct Case {
        int set;
        int outOf;
        int alpha;
    };
    const Case cases[] = {{25, 25, 96}, {9, 25, 34}, {0, 25, 0}, {4, 9, 42}, {9, 9, 96}, {1, 9, 10}};
    for (const Case& c : cases) {
        int alpha = c.outOf == 25 ? r.blur5Alpha(c.set) : r.blur3Alpha(c.set);
        EXPECT_EQ(alpha, c.alpha) << c.set << " of " << c.outOf;
    }
    r.setDarkness(400);
    EXPECT_EQ(r.darkness(), 255);
}

TEST(ShadowRasterizer, BlursCountNeighboursAndKeepTheirBorderClear) {
    ShadowRasterizer r(32);
    r.setDarkness(96);
    fillRect(r, 1, 1, 30, 30);
    Level five(32);
    ASSERT_TRUE(r.blur5(five.view()));
    EXPECT_EQ(five.alpha(16, 16), 96);
    EXPECT_EQ(five.alpha(2, 2), static_cast<int>(96 * 16 * 0.04));
    for (int k = 0; k < 32; ++k)
        for (int edge : {0, 1, 30, 31}) {
            EXPECT_EQ(five.alpha(k, edge), 0);
            EXPECT_EQ(five.alpha(edge, k), 0);
        }
    EXPECT_EQ(five.luminance(16, 16), 0);

    // A 3 x 3 block with four texels set around the probe.
    r.clear();
    r.fillTriangle({10, 10}, {11, 10}, {10, 11});
    r.fillTriangle({11, 10}, {11, 11}, {10, 11});
    Level three(32);
    ASSERT_TRUE(r.blur3(three.view()));
    EXPECT_EQ(three.alpha(11, 11), 42);
    EXPECT_EQ(three.alpha(9, 9), 10);
    EXPECT_EQ(three.alpha(13, 13), 0);
}

TEST(ShadowRasterizer, CopyWritesDarknessWhereSetAndRefusesSmallLevels) {
    ShadowRasterizer r(64);
    r.setDarkness(96);
    fillRect(r, 31, 5, 33, 5);
    Level level(64);
    ASSERT_TRUE(r.copyMask(level.view()));
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(level.alpha(x, 5), (x >= 31 && x <= 33) ? 96 : 0) << x;
        EXPECT_EQ(level.luminance(x, 5), 0);
    }
    EXPECT_EQ(level.alpha(32, 6), 0);
    Level small(32);
    EXPECT_FALSE(r.copyMask(small.view()));
    EXPECT_FALSE(r.blur3(small.view()));
    EXPECT_FALSE(r.blur5(small.view()));
    EXPECT_EQ(small.bytes[0], 0xee);
}

TEST(ShadowRasterizer, OddSizesKeepWholeRows) {
    ShadowRasterizer r(100);
    EXPECT_EQ(r.size(), 100);
    fillRect(r, 1, 1, 98, 98);
    EXPECT_EQ(r.setCount(), 98 * 98);
    EXPECT_EQ(ShadowRasterizer(8).size(), 32);
}

TEST(ShadowRasterizerSet, LevelSizesHalveDownToThirtyTwo) {
    struct Case {
        int size;
        int sides[4];
    };
    const Case cases[] = {{256, {256, 128, 64, 32}}, {128, {128, 64, 32, 32}}, {64, {64, 32, 32, 32}}};
    for (const Case& c : cases) {
        auto set = createShadowRasterizerSet(c.size);
        ASSERT_TRUE(set);
        for (int lod = 0; lod < 4; ++lod) {
            EXPECT_EQ(set->rasterizer(lod).size(), c.sides[lod]) << c.size << " lod " << lod;
            EXPECT_EQ(shadowLevelSize(c.size, lod), c.sides[lod]);
        }
    }
    EXPECT_FALSE(createShadowRasterizerSet(0));
    EXPECT_FALSE(createShadowRasterizerSet(-5));
}

TEST(ShadowRasterizerSet, DarknessAndCurrentFlagsCoverEveryLevel) {
    auto set = createShadowRasterizerSet(128);
    set->setDarkness(96);
    for (int lod = 0; lod < 4; ++lod) EXPECT_EQ(set->rasterizer(lod).darkness(), 96);
    set->setCurrent(2, true);
    EXPECT_TRUE(set->current(2));
    EXPECT_FALSE(set->current(1));
    set->clearCurrent();
    EXPECT_FALSE(set->current(2));
}

}  // namespace
