#pragma once
// The checkpoint courses and the rules every course keeps: 6 to 10 gates,
// each 30 to 80 m above the ground and 100 m inside the terrain's edges,
// every leg (the last gate back to the first included) at least 25 m
// above the ground along its whole length and climbing no more than a
// trainer can (10 degrees), and no high ground close round a gate in the
// directions it is flown into and out of.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "tools/landgen/Terrain.h"

namespace landgen {

inline constexpr int kMinGates = 6, kMaxGates = 10;
inline constexpr float kGateMinAbove = 30, kGateMaxAbove = 80;
inline constexpr float kEdgeMargin = 100;
inline constexpr float kLegClearance = 25;
// Rise over horizontal run, 10 degrees: the trainers climb at about 12.
inline constexpr float kMaxClimb = 0.176f;
// Within kGateRoomReach of a gate, toward the gates before and after it and
// up to kGateRoomSpread radians to either side, the ground lies
// kGateRoomClearance below the gate, plus what a climb of kMaxClimb gains
// over the distance.
inline constexpr float kGateRoomReach = 80, kGateRoomClearance = 12, kGateRoomSpread = 0.7f;

struct Gate {
    Vec3 position;
    // Radians about y; the gate's opening faces along the course.
    float yaw = 0;
};

// A loop through the gates: centre, half extents, sense, the angle of the
// first gate, and how far the gates stray from the ellipse.
struct CourseShape {
    float centreX = 0, centreZ = 0, halfX = 0, halfZ = 0;
    bool clockwise = true;
    float startAngle = 0;
    int gates = 8;
    float wobble = 0.1f;
    // Height above the ground the gates start from before the legs lift them.
    float above = 45;
    uint32_t seed = 1;
};

// The first arrangement near the shape that keeps every rule; the error
// says why none did.
bool planCourse(const VertexGrid& ground, const CourseShape& shape, std::vector<Gate>& gates, std::string& error);

// Empty when the gates keep every rule, else the first rule broken.
std::string checkCourse(const VertexGrid& ground, const std::vector<Gate>& gates);

}  // namespace landgen
