// Coarser levels of a grid terrain square: every level tiles the square
// exactly, keeps the border whole (so squares of any two levels meet vertex
// for vertex), has no T-junction, keeps the winding, and its error and the
// level chosen for a distance follow the heights.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "world/objects/TerrainLevels.h"

namespace {

using namespace terrainlevels;

std::vector<MeshVertex> grid(int side, float (*height)(int, int)) {
    std::vector<MeshVertex> v;
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            MeshVertex m;
            m.x = -1024.0f + 8.0f * static_cast<float>(a);
            m.z = 512.0f + 8.0f * static_cast<float>(b);
            m.y = height(a, b);
            m.u = static_cast<float>(a) / static_cast<float>(side - 1);
            m.v = static_cast<float>(b) / static_cast<float>(side - 1);
            v.push_back(m);
        }
    return v;
}

float flat(int, int) { return 0; }
float plane(int a, int b) { return 2.0f * static_cast<float>(a) - 3.0f * static_cast<float>(b) + 7.0f; }

long long turn(int side, uint16_t p, uint16_t q, uint16_t r) {
    long long pa = p % side, pb = p / side, qa = q % side, qb = q / side, ra = r % side, rb = r / side;
    return (qa - pa) * (rb - pb) - (qb - pb) * (ra - pa);
}

struct Case {
    int side, step, winding;
};

class LevelTriangles : public ::testing::TestWithParam<Case> {};

TEST_P(LevelTriangles, TileTheSquareWithAWholeBorderAndNoTJunction) {
    const auto [side, step, winding] = GetParam();
    const int n = side - 1;
    std::vector<uint16_t> t = levelTriangles(side, step, winding);
    ASSERT_FALSE(t.empty());
    ASSERT_EQ(t.size() % 3, 0u);

    long long area = 0;
    std::map<std::pair<int, int>, int> edges;
    std::set<int> used;
    for (size_t f = 0; f < t.size(); f += 3) {
        long long a = turn(side, t[f], t[f + 1], t[f + 2]);
        ASSERT_NE(a, 0) << "degenerate triangle " << f / 3;
        ASSERT_EQ(a > 0, winding > 0) << "triangle " << f / 3 << " wound the other way";
        area += std::llabs(a);
        for (int k = 0; k < 3; ++k) {
            int p = t[f + static_cast<size_t>(k)], q = t[f + static_cast<size_t>((k + 1) % 3)];
            ++edges[{std::min(p, q), std::max(p, q)}];
            used.insert(p);
        }
    }
    EXPECT_EQ(area, 2LL * n * n) << "the triangles cover the square once";

    auto onBorder = [&](int i) { return i % side == 0 || i % side == n || i / side == 0 || i / side == n; };
    for (int i = 0; i < side * side; ++i) {
        if (onBorder(i)) {
            EXPECT_TRUE(used.count(i)) << "border vertex " << i << " kept";
        }
    }
    for (const auto& [edge, count] : edges) {
        auto [p, q] = edge;
        bool borderEdge = onBorder(p) && onBorder(q) &&
                          ((p % side == q % side && (p % side == 0 || p % side == n)) ||
                           (p / side == q / side && (p / side == 0 || p / side == n)));
        if (borderEdge) {
            EXPECT_EQ(count, 1) << "border edge " << p << "-" << q;
            EXPECT_TRUE(std::abs(p - q) == 1 || std::abs(p - q) == side) << "border edges join neighbours";
        } else {
            EXPECT_EQ(count, 2) << "inner edge " << p << "-" << q << " shared by two triangles";
        }
        // No kept vertex lies inside an edge.
        int pa = p % side, pb = p / side, qa = q % side, qb = q / side;
        for (int v : used) {
            if (v == p || v == q) continue;
            int va = v % side, vb = v / side;
            long long cross = static_cast<long long>(qa - pa) * (vb - pb) - static_cast<long long>(qb - pb) * (va - pa);
            bool between = std::min(pa, qa) <= va && va <= std::max(pa, qa) && std::min(pb, qb) <= vb &&
                           vb <= std::max(pb, qb);
            EXPECT_FALSE(cross == 0 && between) << "vertex " << v << " inside edge " << p << "-" << q;
        }
    }
    std::vector<MeshVertex> flatGrid = grid(side, flat);
    EXPECT_EQ(levelError(flatGrid, side, t), 0.0f);
    std::vector<MeshVertex> planeGrid = grid(side, plane);
    EXPECT_LT(levelError(planeGrid, side, t), 1e-3f) << "a plane is the same at every level";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTriangles,
                         ::testing::Values(Case{33, 2, -1}, Case{33, 4, -1}, Case{33, 8, 1}, Case{33, 16, -1},
                                           Case{9, 2, 1}, Case{9, 4, -1}, Case{5, 2, -1}));

TEST(TerrainLevels, KeepFewerTrianglesEachLevel) {
    size_t previous = 2u * 32u * 32u * 3u;
    for (int step = 2; step <= 16; step *= 2) {
        size_t count = levelTriangles(33, step, -1).size();
        EXPECT_LT(count, previous) << "step " << step;
        previous = count;
    }
    EXPECT_TRUE(levelTriangles(33, 32, -1).empty()) << "the interior must keep one point";
    EXPECT_TRUE(levelTriangles(33, 3, -1).empty());
    EXPECT_TRUE(levelTriangles(33, 2, 0).empty());
}

TEST(TerrainLevels, RegularGridsOnly) {
    std::vector<MeshVertex> g = grid(33, flat);
    EXPECT_EQ(regularGridSide(g), 33);
    std::vector<MeshVertex> moved = g;
    moved[40].x += 1.0f;
    EXPECT_EQ(regularGridSide(moved), 0);
    std::vector<MeshVertex> bad = g;
    bad[7].y = std::nanf("");
    EXPECT_EQ(regularGridSide(bad), 0);
    g.pop_back();
    EXPECT_EQ(regularGridSide(g), 0);
    EXPECT_EQ(regularGridSide(grid(7, flat)), 0) << "side - 1 must be a power of two";
    EXPECT_EQ(regularGridSide({}), 0);
}

TEST(TerrainLevels, WindingOfTheGrid) {
    // The landscape generator's cell: (a, b), (a, b + 1), (a + 1, b).
    const int side = 5;
    std::vector<uint16_t> cell = {0, 5, 1, 1, 5, 6};
    EXPECT_EQ(windingOf(cell, side), -1);
    std::vector<uint16_t> other = {0, 1, 5};
    EXPECT_EQ(windingOf(other, side), 1);
    std::vector<uint16_t> degenerateFirst = {0, 1, 2, 0, 1, 5};
    EXPECT_EQ(windingOf(degenerateFirst, side), 1);
    std::vector<uint16_t> outside = {0, 5, 99};
    EXPECT_EQ(windingOf(outside, side), 0);
}

TEST(TerrainLevels, ErrorIsTheLargestDroppedHeight) {
    const int side = 33;
    std::vector<MeshVertex> g = grid(side, flat);
    g[static_cast<size_t>(5 * side + 5)].y = 3.5f;   // dropped by every level
    g[static_cast<size_t>(16 * side + 16)].y = 0.0f; // kept by every level
    for (int step = 2; step <= 16; step *= 2)
        EXPECT_FLOAT_EQ(levelError(g, side, levelTriangles(side, step, -1)), 3.5f) << "step " << step;
    std::vector<MeshVertex> kept = grid(side, flat);
    kept[static_cast<size_t>(16 * side + 16)].y = -2.0f;
    // A kept vertex moves the surface around it, not onto itself.
    for (int step = 2; step <= 16; step *= 2)
        EXPECT_GT(levelError(kept, side, levelTriangles(side, step, -1)), 0.0f) << "step " << step;
}

TEST(TerrainLevels, ChooseTheCoarsestWithinTolerance) {
    const std::vector<float> errors = {0.5f, 1.0f, 4.0f, 8.0f};
    struct Row {
        float distance;
        int level;
    } rows[] = {{0, 0}, {100, 0}, {299, 0}, {300, 1}, {599, 1}, {600, 2}, {2400, 3}, {4800, 4}, {1e6f, 4}};
    for (const Row& r : rows) EXPECT_EQ(chooseLevel(errors, r.distance, 600, 1), r.level) << r.distance;
    EXPECT_EQ(chooseLevel(errors, 1000, 0, 1), 0);
    EXPECT_EQ(chooseLevel(errors, std::nanf(""), 600, 1), 0);
    EXPECT_EQ(chooseLevel({}, 1000, 600, 1), 0);
}

TEST(TerrainLevels, FogWidensTheToleranceByTheShareOfOwnColour) {
    // Fog from 1000 to 3000: at 2000 half the colour is fog, at 2800 nine
    // tenths, and the widening stops at ten times.
    struct Row {
        float distance, tolerance;
    } rows[] = {{0, 3}, {1000, 3}, {2000, 6}, {2500, 12}, {2800, 30}, {2900, 30}, {5000, 30}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(fogTolerance(3, r.distance, 1000, 3000), r.tolerance) << r.distance;
    // No fog range: the tolerance as given.
    EXPECT_FLOAT_EQ(fogTolerance(3, 2500, 0, 0), 3);
    EXPECT_FLOAT_EQ(fogTolerance(3, 2500, 3000, 1000), 3);
}

TEST(TerrainLevels, BoxDistance) {
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 5, 10};
    const float inside[3] = {5, 1, 5}, above[3] = {5, 9, 5}, corner[3] = {13, 5, 14};
    EXPECT_EQ(boxDistance(lo, hi, inside), 0);
    EXPECT_FLOAT_EQ(boxDistance(lo, hi, above), 4);
    EXPECT_FLOAT_EQ(boxDistance(lo, hi, corner), 5);
}

}  // namespace
