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
// outputs are the commands: sticks centred, throttle held.
class Helicopter : public SampleAircraftTest {
protected:
    static constexpr float kHover = 0.41f;

    // On the grid with its throttle at `output`; lifted 5 m and stopped at
    // step 150 (its rotor up to speed) unless `fromTheGround`.
    void start(float output, bool fromTheGround = false) {
        run.reset();  // one physics scene at a time
        largestTilt = fastestYaw = 0;
        run = fly(onTheRunway("EZ-3") + (fromTheGround ? "" : "at 150 launch p 5 0\n"));
        ASSERT_TRUE(run);
        heli = &run->pilot(0);
        heli->mixer().setExpoAll(false);
        command(output, 0);
        ground = heli->position().y;
    }
    void command(float throttle, float elevator) {
        heli->mixer().setChannel(0, 0);
        heli->mixer().setChannel(1, int(std::lround(elevator * 1000)));
        heli->mixer().setChannel(2, int(std::lround(throttle * 1000)));
        heli->mixer().setChannel(3, 0);
    }
    // Steps on, keeping the fastest yaw rate and the largest tilt seen.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            run->step();
            const dReal* r = dBodyGetRotation(heli->mainBody());
            largestTilt = std::max(largestTilt, std::acos(std::min(1.0f, float(r[5]))) * 180 / 3.14159f);
            fastestYaw = std::max(fastestYaw, std::fabs(heli->angularVelocity().y) * 180 / 3.14159f);
        }
    }
    float height() const { return heli->position().y - ground; }

    std::unique_ptr<FlightRun> run;
    Aircraft* heli = nullptr;
    float ground = 0;
    float largestTilt = 0, fastestYaw = 0;
};

TEST_F(Helicopter, HoversHandsOffAtItsHoverThrottleAndSinksOrClimbsAroundIt) {
    struct Case {
        float output;
        float lowest, highest;  // height change after 10 s
        float drift;            // horizontal
    } cases[] = {{kHover - 0.1f, -6, -1, 4}, {kHover, -0.5f, 0.5f, 1.5f}, {kHover + 0.1f, 1, 10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        start(c.output);
        steps(151);
        const Vec3 from = heli->position();
        largestTilt = fastestYaw = 0;
        steps(500);
        const Vec3 d = heli->position() - from;
        EXPECT_GT(d.y, c.lowest);
        EXPECT_LT(d.y, c.highest);
        // Within a small box, nearly level, not turning, over ten seconds.
        EXPECT_LT(std::hypot(d.x, d.z), c.drift);
        EXPECT_LT(largestTilt, 5);
        EXPECT_LT(fastestYaw, 30);
        EXPECT_FALSE(heli->wrecked());
    }
}

TEST_F(Helicopter, StaysInABoxForTwentySecondsHandsOff) {
    start(kHover);
    steps(151);
    const Vec3 from = heli->position();
    float farthest = 0;
    for (int i = 0; i < 1000; ++i) {
        steps(1);
        const Vec3 d = heli->position() - from;
        farthest = std::max({farthest, std::hypot(d.x, d.z), std::fabs(d.y)});
    }
    EXPECT_LT(farthest, 3);
    EXPECT_EQ(heli->status().code, 0);
}

TEST_F(Helicopter, TakesOffFromTheGroundWithoutSpinningAndStaysDownOnLowThrottle) {
    struct Case {
        float output;
        bool rises;
    } cases[] = {{-0.5f, false}, {kHover + 0.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        start(c.output, true);
        float highest = 0;
        for (int i = 0; i < 500; ++i) {
            steps(1);
            highest = std::max(highest, height());
        }
        if (c.rises) EXPECT_GT(highest, 2);
        else EXPECT_LT(highest, 0.1f);
        EXPECT_LT(fastestYaw, 30);
        EXPECT_FALSE(heli->wrecked());
    }
}

TEST_F(Helicopter, ANudgeOfForwardStickFliesItForwardAndItSettlesBack) {
    start(kHover);
    steps(151);
    const Vec3 from = heli->position();
    command(kHover, 0.1f);
    steps(50);
    command(kHover + 0.03f, 0);
    steps(400);
    // Forward along its nose (+z on the grid) at a few metres a second,
    // still in the air, tilting back toward level as the speed builds.
    EXPECT_GT(heli->velocity().z, 2);
    EXPECT_LT(heli->velocity().z, 8);
    EXPECT_GT(heli->position().z - from.z, 10);
    EXPECT_GT(height(), 2);
    EXPECT_LT(largestTilt, 8);
    EXPECT_FALSE(heli->wrecked());
}

}  // namespace
