#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/landgen/Courses.h"

using namespace landgen;

namespace {

VertexGrid flatGrid(float h) {
    VertexGrid g;
    for (float& v : g.heights) v = h;
    return g;
}

std::vector<Gate> ring(int n, float y) {
    std::vector<Gate> gates;
    for (int k = 0; k < n; ++k) {
        float a = 6.2831853f * k / n;
        gates.push_back({{500 * std::sin(a), y, 500 * std::cos(a)}, a + 1.5707963f});
    }
    return gates;
}

}  // namespace

TEST(CourseRules, EachRuleIsCaught) {
    VertexGrid ground = flatGrid(10);
    struct Case {
        const char* name;
        std::vector<Gate> gates;
        bool keeps;
    };
    std::vector<Case> cases;
    cases.push_back({"a good ring", ring(8, 55), true});
    cases.push_back({"five gates", ring(5, 55), false});
    cases.push_back({"eleven gates", ring(11, 55), false});
    cases.push_back({"gates 29 m up", ring(8, 39), false});
    cases.push_back({"gates 81 m up", ring(8, 91), false});
    std::vector<Gate> edge = ring(8, 55);
    edge[2].position.x = 930;
    cases.push_back({"a gate near the edge", edge, false});
    for (const Case& c : cases) EXPECT_EQ(checkCourse(ground, c.gates).empty(), c.keeps) << c.name << ": " << checkCourse(ground, c.gates);
}

TEST(CourseRules, ALegOverAHillIsCaughtAndTheClosingLegCounts) {
    VertexGrid ground = flatGrid(10);
    std::vector<Gate> gates = ring(6, 45);
    // A ridge across the middle of the leg from the last gate back to the first.
    const Vec3 a = gates.back().position, b = gates.front().position;
    float mx = (a.x + b.x) / 2, mz = (a.z + b.z) / 2;
    for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx) ground.at(static_cast<int>((mx + 1024) / 8) + dx, static_cast<int>((mz + 1024) / 8) + dz) = 30;
    std::string why = checkCourse(ground, gates);
    EXPECT_NE(why.find("after gate 6"), std::string::npos) << why;
}

TEST(CourseRules, PlannedCoursesKeepTheRulesOverRoughGround) {
    VertexGrid ground;
    for (int b = 0; b < kVertexGrid; ++b)
        for (int a = 0; a < kVertexGrid; ++a) ground.at(a, b) = 60 + 50 * std::sin(a * 0.07f) * std::cos(b * 0.05f);
    CourseShape shape{0, 0, 600, 500, true, 0, 9, 0.15f, 45, 3};
    std::vector<Gate> gates;
    std::string error;
    ASSERT_TRUE(planCourse(ground, shape, gates, error)) << error;
    EXPECT_EQ(gates.size(), 9u);
    EXPECT_EQ(checkCourse(ground, gates), "");
}
