// The generated sample aircraft flown through flightrun's scene: they load
// and rest on the grid unbroken; every plane takes off on its throttle,
// climbs and keeps flying, and glides from 50 m with its engine off.
// Skipped when the content has not been generated into the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "flight/aircraft/Aircraft.h"
#include "flight/physics/Ode.h"
#include "platform/math/Maths.h"
#include "tools/flightrun/FlightRun.h"

namespace {

std::string modelsFolder() { return std::string(SD_DIST_DIR) + "/models"; }

std::unique_ptr<FlightRun> fly(const std::string& text) {
    FlightScript script;
    std::string error;
    EXPECT_TRUE(parseFlightScript(text, "sample.txt", script, error)) << error;
    std::unique_ptr<FlightRun> run = FlightRun::create(script, error);
    EXPECT_TRUE(run) << error;
    return run;
}

class SampleAircraftTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(modelsFolder() + "/ZI-1/ZI-1.kwm")) GTEST_SKIP() << "no generated aircraft";
    }
};

TEST_F(SampleAircraftTest, AllSixLoadAndRestOnTheGridUnbroken) {
    struct Case {
        const char* name;
        int parts;
    } cases[] = {{"ZI-1", 11}, {"EZ-2", 11}, {"EZ-3", 8}, {"EZ-4", 11}, {"EZ-5", 10}, {"EZ-6", 11}};
    std::string text = "ground 0 400\n";
    for (int i = 0; i < 6; ++i) text += "start " + std::to_string(i * 4) + " 0 0 0 0 1 0 1\n";
    for (const Case& c : cases)
        text += std::string("pilot p") + c.name + " aircraft " + modelsFolder() + "/" + c.name + "\nat 0 channel p" +
                c.name + " 2 -1000\n";
    std::unique_ptr<FlightRun> run = fly(text);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->pilotCount(), 6);
    for (int step = 0; step < 100; ++step) run->step();
    for (int i = 0; i < 6; ++i) {
        Aircraft& a = run->pilot(i);
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(a.partCount(), cases[i].parts);
        EXPECT_TRUE(a.atRest());
        EXPECT_FALSE(a.wrecked());
        EXPECT_EQ(a.status().code, 0);
    }
}

std::string onTheRunway(const char* name) {
    return std::string("ground 0 4000\nstart 0 0 0 0 0 1 0 1\npilot p aircraft ") + modelsFolder() + "/" + name + "\n";
}

const char* const kPlanes[] = {"ZI-1", "EZ-2", "EZ-4", "EZ-5", "EZ-6"};

TEST_F(SampleAircraftTest, EveryPlaneTakesOffOnItsThrottleAloneAndKeepsFlying) {
    for (const char* name : kPlanes) {
        SCOPED_TRACE(name);
        std::unique_ptr<FlightRun> run = fly(onTheRunway(name) + "at 0 channel p 2 1000\n");
        ASSERT_TRUE(run);
        Aircraft& a = run->pilot(0);
        const float ground = a.position().y;
        int offAt = -1, twentyAt = -1;
        float lowestAfterClimb = 1e9f;
        for (int step = 1; step <= 1500; ++step) {
            run->step();
            float height = a.position().y - ground;
            if (offAt < 0 && height > 0.5f) offAt = step;
            if (twentyAt < 0 && height > 20) twentyAt = step;
            if (twentyAt > 0) lowestAfterClimb = std::min(lowestAfterClimb, height);
        }
        // Off within 10 s, 20 m up within 30 s, and never back near the
        // ground on full throttle (a rocket glider glides on once it is
        // burnt out).
        EXPECT_GT(offAt, 0);
        EXPECT_LE(offAt, 500);
        EXPECT_GT(twentyAt, 0);
        EXPECT_GT(lowestAfterClimb, 8);
        EXPECT_FALSE(a.wrecked());
        EXPECT_EQ(a.status().code, 0);
    }
}

// Hauled off the runway with the stick held back, every plane rotates on
// its main wheels until it flies; its fuselage's collision box must not
// reach down to the axles (a hard part sliding on the ground stops dead and
// flips the plane over its nose).
TEST_F(SampleAircraftTest, EveryPlaneRotatesOffTheRunwayWithoutStrikingItsTail) {
    for (const char* name : kPlanes) {
        SCOPED_TRACE(name);
        std::unique_ptr<FlightRun> run = fly(onTheRunway(name) + "at 0 channel p 2 1000\nat 0 channel p 1 -700\n");
        ASSERT_TRUE(run);
        Aircraft& a = run->pilot(0);
        const float ground = a.position().y;
        for (int step = 0; step < 400; ++step) run->step();
        EXPECT_GT(a.position().y - ground, 5);
        EXPECT_EQ(a.status().code, 0);
        EXPECT_FALSE(a.wrecked());
    }
}

TEST_F(SampleAircraftTest, EveryPlaneGlidesTwentySecondsFromFiftyMetres) {
    struct Case {
        const char* name;
        int launchSpeed;
    } cases[] = {{"ZI-1", 12}, {"EZ-2", 13}, {"EZ-4", 13}, {"EZ-5", 13}, {"EZ-6", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FlightRun> run = fly(onTheRunway(c.name) + "at 0 channel p 2 -1000\nat 50 launch p 50 " +
                                             std::to_string(c.launchSpeed) + "\n");
        ASSERT_TRUE(run);
        Aircraft& a = run->pilot(0);
        for (int step = 0; step < 51; ++step) run->step();
        const float start = a.position().y;
        float fastestSink = 0;
        for (int step = 0; step < 1000; ++step) {
            run->step();
            if (step >= 250) fastestSink = std::max(fastestSink, -a.velocity().y);
        }
        // Still in the air 20 s later; once the launch has settled it never
        // sinks at 4 m/s.
        EXPECT_FALSE(a.wrecked());
        EXPECT_GT(a.position().y, 1);
        EXPECT_LT(start - a.position().y, 50);
        EXPECT_LT(fastestSink, 4);
    }
}

// The helicopter flown as a person flies it, with expo off so that the
// outputs are the commands. Its disc leans forward by the lean, so a person
// hovers it with the nose raised to the lean (throttle output -0.24) and
// flies forward with the nose near level (15 m/s at output 0.2); the
// person's small corrections hold the attitude and stop any drift, as a
// pilot's thumbs do.
class Helicopter : public SampleAircraftTest {
protected:
    static constexpr float kHover = -0.24f;
    static constexpr float kLean = 17.2f;
    static constexpr float kIdle = -0.6f;
    static constexpr float kForward = 0.2f;

    // On the grid with its throttle at `output`; lifted 20 m and stopped at
    // step 150 (its rotor up to speed) unless `fromTheGround`.
    void start(float output, bool fromTheGround = false) {
        run.reset();  // one physics scene at a time
        run = fly(onTheRunway("EZ-3") + (fromTheGround ? "" : "at 150 launch p 20 0\n"));
        ASSERT_TRUE(run);
        heli = &run->pilot(0);
        heli->mixer().setExpoAll(false);
        // On the grid the rotor idles: spun up on the ground, the leaned disc
        // would push the skids along and tip the nose in.
        throttle = fromTheGround ? output : kIdle;
        sticks(0, 0);
        ground = heli->position().y;
        for (int i = 0; i < 151; ++i) run->step();
        throttle = output;
        sticks(0, 0);
        if (!fromTheGround) ground -= 20;
        from = heli->position();
        largestTilt = fastestYaw = largestStick = farthest = 0;
        drift = {};
    }
    void sticks(float aileron, float elevator) {
        heli->mixer().setChannel(0, int(std::lround(aileron * 1000)));
        heli->mixer().setChannel(1, int(std::lround(elevator * 1000)));
        heli->mixer().setChannel(2, int(std::lround(throttle * 1000)));
        heli->mixer().setChannel(3, 0);
    }
    // Steps on with the sticks centred, or, with `person`, the person holding
    // the nose at `pitch` degrees and the wings level, easing off any drift
    // (and forward speed too unless `forward`). Keeps the fastest yaw rate,
    // the largest tilt from the lean, the largest stick and the farthest
    // drift seen.
    void steps(int n, bool person = false, float pitch = kLean, bool forward = false) {
        for (int i = 0; i < n; ++i) {
            if (person) {
                const dReal* r = dBodyGetRotation(heli->mainBody());
                const Vec3 ahead = vec3Normalize(Vec3{float(r[2]), 0, float(r[10])});
                const Vec3 right{ahead.z, 0, -ahead.x};
                const Vec3 v = heli->velocity();
                const float along = vec3Dot(v, ahead), side = vec3Dot(v, right);
                drift += Vec3{forward ? 0 : along, 0, side} * 0.02f;
                drift = {std::clamp(drift.x, -3.0f, 3.0f), 0, std::clamp(drift.z, -3.0f, 3.0f)};
                // Flying forward the nose also holds the height, as on a plane.
                const float nose = pitch + (forward ? std::clamp(-3 * v.y, -10.0f, 10.0f)
                                                    : std::clamp(4 * along + drift.x, -10.0f, 10.0f));
                const float wings = std::clamp(4 * side + drift.z, -10.0f, 10.0f);
                const float elevator = std::clamp(0.02f * (heli->pitchAngle() - nose), -1.0f, 1.0f);
                const float aileron = std::clamp(-0.02f * (heli->rollAngle() - wings), -1.0f, 1.0f);
                sticks(aileron, elevator);
                largestStick = std::max({largestStick, std::fabs(elevator), std::fabs(aileron)});
            }
            run->step();
            largestTilt = std::max({largestTilt, std::fabs(heli->pitchAngle() - kLean), std::fabs(heli->rollAngle())});
            fastestYaw = std::max(fastestYaw, std::fabs(heli->angularVelocity().y) * 180 / 3.14159f);
            const Vec3 d = heli->position() - from;
            farthest = std::max(farthest, std::hypot(d.x, d.z));
        }
    }
    float height() const { return heli->position().y - ground; }

    std::unique_ptr<FlightRun> run;
    Aircraft* heli = nullptr;
    float throttle = 0, ground = 0;
    Vec3 from, drift;
    float largestTilt = 0, fastestYaw = 0, largestStick = 0, farthest = 0;
};

TEST_F(Helicopter, HoversWithSmallCorrectionsAtItsHoverThrottleAndSinksOrClimbsAroundIt) {
    struct Case {
        float output;
        float lowest, highest;  // height change in 10 s
    } cases[] = {{kHover - 0.1f, -15, -4}, {kHover, -2, 2}, {kHover + 0.1f, 3, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        start(c.output);
        steps(150, true);  // the person raises the nose to the lean
        from = heli->position();
        largestTilt = fastestYaw = largestStick = farthest = 0;
        steps(500, true);
        const float dy = heli->position().y - from.y;
        EXPECT_GT(dy, c.lowest);
        EXPECT_LT(dy, c.highest);
        // Within a small box, near the hover attitude, not turning, on
        // small corrections.
        EXPECT_LT(farthest, 6);
        EXPECT_LT(largestTilt, 6);
        EXPECT_LT(largestStick, 0.2f);
        EXPECT_LT(fastestYaw, 30);
        EXPECT_FALSE(heli->wrecked());
    }
}

TEST_F(Helicopter, StaysInABoxForTwentySecondsOnSmallCorrections) {
    start(kHover);
    steps(150, true);
    from = heli->position();
    farthest = largestStick = 0;
    float highest = 0;
    for (int i = 0; i < 1000; ++i) {
        steps(1, true);
        highest = std::max(highest, std::fabs(heli->position().y - from.y));
    }
    EXPECT_LT(farthest, 6);
    EXPECT_LT(highest, 3);
    EXPECT_LT(largestStick, 0.2f);
    EXPECT_EQ(heli->status().code, 0);
}

TEST_F(Helicopter, TakesOffFromTheGroundWithoutSpinningAndStaysDownOnLowThrottle) {
    struct Case {
        float output;
        bool rises;
    } cases[] = {{-0.6f, false}, {kHover + 0.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        start(c.output, true);
        float highest = 0;
        for (int i = 0; i < 500; ++i) {
            steps(1, c.rises);
            highest = std::max(highest, height());
        }
        if (c.rises) EXPECT_GT(highest, 2);
        else EXPECT_LT(highest, 0.1f);
        EXPECT_LT(fastestYaw, 30);
        EXPECT_FALSE(heli->wrecked());
    }
}

TEST_F(Helicopter, FliesForwardWithTheNoseNearLevelAndStopsWithTheNoseRaised) {
    start(kHover);
    steps(150, true);
    throttle = kForward;
    const float startHeight = heli->position().y;
    steps(1000, true, 5, true);
    const float speed = heli->velocity().z;
    const float dy = heli->position().y - startHeight;
    // The nose raised to the lean slows it, never backwards.
    float slowest = speed;
    for (int i = 0; i < 750; ++i) {
        steps(1, true);
        slowest = std::min(slowest, heli->velocity().z);
    }
    EXPECT_GT(speed, 8);
    EXPECT_LT(speed, 20);
    EXPECT_GT(dy, -10);
    EXPECT_LT(dy, 20);
    EXPECT_GT(slowest, -2);
    EXPECT_LT(std::fabs(heli->velocity().z), 1);
    EXPECT_LT(fastestYaw, 30);
    EXPECT_FALSE(heli->wrecked());
}

}  // namespace
