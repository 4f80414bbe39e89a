#include "tools/landgen/Courses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/landgen/Noise.h"

namespace landgen {

namespace {

constexpr float kPi = 3.14159265f;
// The planner keeps a little more than the rules ask, so rounding never
// breaks them.
constexpr float kPlanLegClearance = kLegClearance + 3;
constexpr float kPlanMinAbove = kGateMinAbove + 2, kPlanMaxAbove = kGateMaxAbove - 2;
constexpr float kPlanMaxClimb = kMaxClimb - 0.006f;
constexpr float kPlanRoomClearance = kGateRoomClearance + 2;
constexpr float kLegStep = 4;
// Tries before the gates start following the ground's level.
constexpr int kPlainAttempts = 1500;

float legDeficit(const VertexGrid& ground, Vec3 a, Vec3 b, float clearance, float& at) {
    float len = std::hypot(b.x - a.x, b.z - a.z);
    int steps = std::max(1, static_cast<int>(len / kLegStep));
    float worst = 0;
    at = 0;
    for (int k = 0; k <= steps; ++k) {
        float s = static_cast<float>(k) / steps;
        float x = lerp(a.x, b.x, s), z = lerp(a.z, b.z, s), y = lerp(a.y, b.y, s);
        float need = ground.heightAt(x, z) + clearance - y;
        if (need > worst) {
            worst = need;
            at = s;
        }
    }
    return worst;
}

// How far the leg from a to b climbs beyond `slope` times its length.
float climbExcess(Vec3 a, Vec3 b, float slope) {
    return b.y - a.y - slope * std::hypot(b.x - a.x, b.z - a.z);
}

// How far the ground round `here`, toward `prev` and toward `next`, rises
// above what the gate's room allows.
float roomDeficit(const VertexGrid& ground, Vec3 prev, Vec3 here, Vec3 next, float clearance) {
    float worst = 0;
    for (const Vec3& other : {prev, next}) {
        float toward = std::atan2(other.x - here.x, other.z - here.z);
        for (int side = -2; side <= 2; ++side) {
            float a = toward + kGateRoomSpread * static_cast<float>(side) / 2;
            for (float d = kLegStep; d <= kGateRoomReach; d += kLegStep) {
                float allowed = here.y - clearance + kMaxClimb * d;
                worst = std::max(worst, ground.heightAt(here.x + d * std::sin(a), here.z + d * std::cos(a)) - allowed);
            }
        }
    }
    return worst;
}

void setYaws(std::vector<Gate>& gates) {
    size_t n = gates.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3& prev = gates[(i + n - 1) % n].position;
        const Vec3& next = gates[(i + 1) % n].position;
        const Vec3& here = gates[i].position;
        float ax = here.x - prev.x, az = here.z - prev.z, bx = next.x - here.x, bz = next.z - here.z;
        float la = std::hypot(ax, az), lb = std::hypot(bx, bz);
        float dx = ax / la + bx / lb, dz = az / la + bz / lb;
        gates[i].yaw = std::atan2(dx, dz);
    }
}

}  // namespace

std::string checkCourse(const VertexGrid& ground, const std::vector<Gate>& gates) {
    char why[160];
    int n = static_cast<int>(gates.size());
    if (n < kMinGates || n > kMaxGates) {
        std::snprintf(why, sizeof why, "%d gates", n);
        return why;
    }
    for (int i = 0; i < n; ++i) {
        const Vec3& p = gates[i].position;
        float above = p.y - ground.heightAt(p.x, p.z);
        if (above < kGateMinAbove || above > kGateMaxAbove) {
            std::snprintf(why, sizeof why, "gate %d is %.1f m above the ground", i + 1, above);
            return why;
        }
        float limit = -kTerrainMin - kEdgeMargin;
        if (std::fabs(p.x) > limit || std::fabs(p.z) > limit) {
            std::snprintf(why, sizeof why, "gate %d at (%.0f, %.0f) is within 100 m of an edge", i + 1, p.x, p.z);
            return why;
        }
        float at;
        float deficit = legDeficit(ground, p, gates[(i + 1) % n].position, kLegClearance, at);
        if (deficit > 0) {
            std::snprintf(why, sizeof why, "the leg after gate %d comes %.1f m too near the ground", i + 1, deficit);
            return why;
        }
        const Vec3& next = gates[(i + 1) % n].position;
        float climb = climbExcess(p, next, kMaxClimb);
        if (climb > 0) {
            std::snprintf(why, sizeof why, "the leg after gate %d climbs %.0f m over %.0f m", i + 1, next.y - p.y,
                          std::hypot(next.x - p.x, next.z - p.z));
            return why;
        }
        float room = roomDeficit(ground, gates[(i + n - 1) % n].position, p, next, kGateRoomClearance);
        if (room > 0) {
            std::snprintf(why, sizeof why, "the ground round gate %d rises %.1f m too high", i + 1, room);
            return why;
        }
    }
    return {};
}

bool planCourse(const VertexGrid& ground, const CourseShape& shape, std::vector<Gate>& gates, std::string& error) {
    const float limit = -kTerrainMin - kEdgeMargin - 5;
    Rng rng(shape.seed * 7919ULL + 3);
    for (int attempt = 0; attempt < kPlainAttempts * 3; ++attempt) {
        // The shape as given first, then ever wider variations of it.
        float spread = std::min(1.0f, static_cast<float>(attempt) / 600.0f);
        // The later tries draw the loop in further too, off the rough rim.
        float grow = 1.0f + spread * (attempt >= kPlainAttempts ? rng.range(-0.45f, 0.0f) : rng.range(-0.3f, 0.15f));
        float shiftX = spread * rng.range(-180, 180), shiftZ = spread * rng.range(-180, 180);
        float turn = spread * rng.range(-0.35f, 0.35f);
        float wobble = shape.wobble * (1 + spread * rng.unit());
        uint32_t wobbleSeed = shape.seed + static_cast<uint32_t>(attempt);
        std::vector<Gate> g(static_cast<size_t>(shape.gates));
        for (int k = 0; k < shape.gates; ++k) {
            // Gates stray along the loop and across it, so no course is a
            // regular polygon.
            float jitter = k == 0 ? 0 : 0.6f * wobble * gradientNoise(static_cast<float>(k) * 0.61f + 0.3f, 2.5f, 1 << 20, wobbleSeed + 1);
            float a = 2 * kPi * (k + jitter) / shape.gates + shape.startAngle + turn;
            float r = 1 + wobble * gradientNoise(static_cast<float>(k) * 0.73f + 0.5f, 0.25f, 1 << 20, wobbleSeed);
            float sense = shape.clockwise ? 1.0f : -1.0f;
            float x = shape.centreX + shiftX + sense * shape.halfX * grow * r * std::sin(a);
            float z = shape.centreZ + shiftZ + shape.halfZ * grow * r * std::cos(a);
            x = std::clamp(x, -limit, limit);
            z = std::clamp(z, -limit, limit);
            // Gates sit in the low ground near their place on the loop; later
            // tries keep each gate's ground near the one before it instead, so
            // a loop over rising ground climbs in gentle steps.
            const bool level = attempt >= kPlainAttempts && attempt % 2 == 1 && k > 0;
            const bool search = level || attempt % 2 == 0;
            const float target = k > 0 ? ground.heightAt(g[static_cast<size_t>(k - 1)].position.x, g[static_cast<size_t>(k - 1)].position.z) : 0;
            float bestX = x, bestZ = z, best = ground.heightAt(x, z);
            float bestScore = level ? std::max(0.0f, best - target) : best;
            const int directions = level ? 16 : 8;
            for (int d = 0; d < (search ? directions : 0); ++d)
                for (float reach : {40.0f, 80.0f, 120.0f, 160.0f}) {
                    if (reach > 80 && !level) continue;
                    float turnTo = 2 * kPi * static_cast<float>(d) / static_cast<float>(directions);
                    float cx = std::clamp(x + reach * std::cos(turnTo), -limit, limit);
                    float cz = std::clamp(z + reach * std::sin(turnTo), -limit, limit);
                    float h = ground.heightAt(cx, cz);
                    float score = level ? std::max(0.0f, h - target) : h;
                    if (score < bestScore - 2) {
                        bestScore = score;
                        best = h;
                        bestX = cx;
                        bestZ = cz;
                    }
                }
            g[static_cast<size_t>(k)].position = {bestX, 0, bestZ};
        }
        std::vector<float> lo, hi;
        for (Gate& gate : g) {
            float h = ground.heightAt(gate.position.x, gate.position.z);
            lo.push_back(h + kPlanMinAbove);
            hi.push_back(h + kPlanMaxAbove);
            gate.position.y = std::clamp(h + shape.above, h + kPlanMinAbove, hi.back());
        }
        const int n = shape.gates;
        for (int pass = 0; pass < 200; ++pass) {
            bool moved = false;
            for (int i = 0; i < n; ++i) {
                Gate& a = g[static_cast<size_t>(i)];
                Gate& b = g[static_cast<size_t>((i + 1) % n)];
                float at;
                float d = legDeficit(ground, a.position, b.position, kPlanLegClearance, at);
                if (d > 0.01f) {
                    // Lift the end nearer the trouble more.
                    a.position.y = std::min(hi[static_cast<size_t>(i)], a.position.y + d * (1.2f - at));
                    b.position.y = std::min(hi[static_cast<size_t>((i + 1) % n)], b.position.y + d * (0.2f + at));
                    moved = true;
                }
                // A climb too steep lifts its lower end, or lowers its upper
                // end once the lower one is as high as it may be; high ground
                // round a gate lifts the gate.
                float climb = climbExcess(a.position, b.position, kPlanMaxClimb);
                if (climb > 0.01f && a.position.y < hi[static_cast<size_t>(i)]) {
                    a.position.y = std::min(hi[static_cast<size_t>(i)], a.position.y + climb);
                    moved = true;
                } else if (climb > 0.01f && b.position.y > lo[static_cast<size_t>((i + 1) % n)]) {
                    b.position.y = std::max(lo[static_cast<size_t>((i + 1) % n)], b.position.y - climb);
                    moved = true;
                }
                const Vec3& prev = g[static_cast<size_t>((i + n - 1) % n)].position;
                float room = roomDeficit(ground, prev, a.position, b.position, kPlanRoomClearance);
                if (room > 0.01f && a.position.y < hi[static_cast<size_t>(i)]) {
                    a.position.y = std::min(hi[static_cast<size_t>(i)], a.position.y + room);
                    moved = true;
                }
            }
            if (!moved) break;
        }
        setYaws(g);
        error = checkCourse(ground, g);
        if (error.empty()) {
            gates = g;
            return true;
        }
    }
    return false;
}

}  // namespace landgen
