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

std::vector<Gate> ring(int n, float y, float radius = 500) {
    std::vector<Gate> gates;
    for (int k = 0; k < n; ++k) {
        float a = 6.2831853f * k / n;
        gates.push_back({{radius * std::sin(a), y, radius * std::cos(a)}, a + 1.5707963f});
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

TEST(CourseRules, AClimbSteeperThanATrainerFliesIsCaughtAndADescentIsNot) {
    VertexGrid ground = flatGrid(10);
    // Legs of 230 m: 10 degrees up allows a rise of 40 m.
    struct Case {
        float rise;
        bool keeps;
    };
    for (const Case c : {Case{36, true}, Case{-46, true}, Case{46, false}}) {
        std::vector<Gate> gates = ring(8, 65, 300);
        gates[2].position.y -= c.rise / 2;
        gates[3].position.y += c.rise / 2;
        std::string why = checkCourse(ground, gates);
        EXPECT_EQ(why.empty(), c.keeps) << c.rise << ": " << why;
        if (!c.keeps) {
            EXPECT_NE(why.find("after gate 3 climbs"), std::string::npos) << why;
        }
    }
}

TEST(CourseRules, HighGroundBesideTheWayIntoAGateIsCaught) {
    // A knoll 32 m from gate 3, 40 degrees off the leg to gate 4, rising to
    // 1 m under the gate; the same knoll straight out from the ring is off
    // the gate's way in and out.
    struct Case {
        float turn;
        bool keeps;
    };
    for (const Case c : {Case{0.7f, false}, Case{-0.7f, false}, Case{0, true}}) {
        VertexGrid ground = flatGrid(10);
        std::vector<Gate> gates = ring(8, 85);
        const Vec3 here = gates[2].position, next = gates[3].position;
        float toward = c.turn == 0 ? std::atan2(here.x, here.z) : std::atan2(next.x - here.x, next.z - here.z) + c.turn;
        float px = here.x + 32 * std::sin(toward), pz = here.z + 32 * std::cos(toward);
        int ia = static_cast<int>(std::floor((px + 1024) / 8)), ib = static_cast<int>(std::floor((pz + 1024) / 8));
        for (int db = 0; db <= 1; ++db)
            for (int da = 0; da <= 1; ++da) ground.at(ia + da, ib + db) = 84;
        std::string why = checkCourse(ground, gates);
        EXPECT_EQ(why.empty(), c.keeps) << c.turn << ": " << why;
        if (!c.keeps) {
            EXPECT_NE(why.find("round gate 3"), std::string::npos) << why;
        }
    }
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
