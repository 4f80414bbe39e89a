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

TEST_F(SampleAircraftTest, TheHelicopterRisesOnItsThrottleWithoutSpinning) {
    struct Case {
        int output;
        bool rises;
    } cases[] = {{-500, false}, {600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::unique_ptr<FlightRun> run = fly(onTheRunway("EZ-3") + "at 0 channel p 2 " + std::to_string(c.output) + "\n");
        ASSERT_TRUE(run);
        Aircraft& a = run->pilot(0);
        const float ground = a.position().y;
        float highest = 0, fastestYaw = 0;
        for (int step = 0; step < 500; ++step) {
            run->step();
            highest = std::max(highest, a.position().y - ground);
            fastestYaw = std::max(fastestYaw, std::fabs(a.angularVelocity().y));
        }
        // Above 2 m within 10 s, turning under 30 degrees a second; held
        // down on a low throttle.
        if (c.rises) EXPECT_GT(highest, 2);
        else EXPECT_LT(highest, 0.1f);
        EXPECT_LT(fastestYaw, 30 * 3.14159f / 180);
        EXPECT_FALSE(a.wrecked());
    }
}

}  // namespace
