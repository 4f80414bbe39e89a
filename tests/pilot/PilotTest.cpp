// The computer pilot on flat ground with one-part aircraft placed by hand:
// its files, its learning, its mixer output and its flying operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <unistd.h>

#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "platform/math/Maths.h"
#include "tools/flightrun/FlightRun.h"

namespace fs = std::filesystem;

namespace {

constexpr float kRad = float(std::numbers::pi / 180);
using WV = WaypointValues;

// A scratch folder per test, removed afterwards.
struct Scratch {
    fs::path path;
    Scratch() {
        path = fs::temp_directory_path() /
               ("sd_pilot_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

class PilotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FlightScript script;
        std::string error;
        const char* text =
            "ground 0 2000\n"
            "start 0 0 0 0 0 1 0 1\n"
            "start 30 0 0 0 0 1 0 1\n"
            "pilot a box 1 0.1 0.1 0.1 1\n"
            "pilot b box 1 0.1 0.1 0.1 1\n";
        ASSERT_TRUE(parseFlightScript(text, "pilot", script, error)) << error;
        run = FlightRun::create(script, error);
        ASSERT_TRUE(run) << error;
        aircraft = &run->pilot(0);
        pilot = std::make_unique<AiPilot>(run->scene(), *aircraft);
        seedRandom(7);
    }
    void TearDown() override {
        pilot.reset();
        run.reset();
    }
    // The aircraft level at (0, 100, 0) facing +z, the pilot's state to match.
    void placeLevel(Vec3 at = {0, 100, 0}) {
        aircraft->setRotation(matrixIdentity());
        aircraft->setPosition(at);
        aircraft->setVelocity({0, 0, 20});
        AiPilotState& s = pilot->state();
        s.position = at;
        s.forward = {0, 0, 1};
        s.velocity = {0, 0, 20};
        s.speed = 20;
        s.heightAboveGround = at.y;
        s.lookAheadHeight = at.y;
        s.mode = AiPilot::kModeWaypoints;
    }
    // One waypoint (and a far second one) at `distance` along the body direction.
    void aimAlong(Vec3 direction, float distance) {
        Vec3 p = pilot->state().position;
        Vec3 points[2] = {p + vec3Normalize(direction) * distance, p + Vec3{0, 0, 5000}};
        pilot->setWaypoints(points, 2);
        pilot->state().current = 0;
    }
    std::unique_ptr<FlightRun> run;
    Aircraft* aircraft = nullptr;
    std::unique_ptr<AiPilot> pilot;
};

std::string paramsText(const char* keyword, const std::string& last = "1") {
    std::string text;
    const float values[41] = {60, 800, 700, 600, 11, 9, 1.5f, 3, 0.25f, 0.15f, 35, 30, 1, 2, 50, 30, 2, 3, 10, 0.3f,
                              0.2f, 0, 5, 12, 3, 2, 0.02f, 0.02f, 10, 100, 10, 4, 20, -1, 5, 5, 60, 20, 600, 5, 0};
    for (int i = 0; i < 40; ++i) {
        std::ostringstream v;
        v << values[i];
        text += std::string(keyword) + " " + (i == 31 ? std::string("4") : v.str()) + "\n";
    }
    return text + keyword + " " + last + "\n";
}

// --- Parameter file -----------------------------------------------------------

TEST_F(PilotFixture, ParametersReadByOrderAloneAndRoundTripBitIdentical) {
    Scratch dir;
    dir.write("P.ap", paramsText("X"));
    std::string why;
    ASSERT_TRUE(pilot->loadParams(dir.str(), "P", &why)) << why;
    const AiParams read = pilot->params();
    EXPECT_EQ(read.takeOffAngle, 60);
    EXPECT_EQ(read.rollSensitivity, 35);
    EXPECT_EQ(read.pitchSensitivity, 30);
    EXPECT_EQ(read.skillLevel, 4);
    EXPECT_FLOAT_EQ(read.waypointStability, 0.3f);

    pilot->params().lookAheadTime = 1.0f / 3.0f;
    pilot->params().responseGap = 0.1f + 0.2f;
    ASSERT_TRUE(pilot->saveParams(dir.str(), "Q"));
    const AiParams saved = pilot->params();
    const std::string text = dir.read("Q.ap");
    EXPECT_EQ(text.rfind("takeOffAngle 60\n", 0), 0u);
    EXPECT_NE(text.find("stallAOA 9\n\nlookAheadTime"), std::string::npos);
    EXPECT_NE(text.find("throUpAngle 12\n\ntargetTimeOutMax"), std::string::npos);

    AiPilot other(run->scene(), *aircraft);
    ASSERT_TRUE(other.loadParams(dir.str(), "Q"));
    EXPECT_EQ(bits(other.params().lookAheadTime), bits(saved.lookAheadTime));
    EXPECT_EQ(bits(other.params().responseGap), bits(saved.responseGap));
    EXPECT_EQ(other.params().skillLevel, 4);
}

TEST_F(PilotFixture, DrawnValuesReplaceTheFilesAttackTimeWithinTheirRanges) {
    Scratch dir;
    dir.write("P.ap", paramsText("k"));
    for (int i = 0; i < 50; ++i) {
        pilot->loadParams(dir.str(), "P");
        float t = pilot->params().timeInAttackModeMax * 10;
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 99.01f);
        EXPECT_NEAR(t, std::round(t), 1e-3f);
        EXPECT_GE(pilot->pickupWeight(), 0);
        EXPECT_LT(pilot->pickupWeight(), 1);
        EXPECT_LT(pilot->targetSpread(), 5);
        EXPECT_LT(pilot->firingInterval(), 50);
        EXPECT_EQ(pilot->firingStep(), pilot->firingInterval() / 20);
    }
}

TEST_F(PilotFixture, DamagedParameterFilesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string text;
    };
    std::string early = paramsText("k");
    early.resize(early.rfind("k "));
    std::string zeroRoll = paramsText("k");
    zeroRoll.replace(zeroRoll.find("k 35"), 4, "k 0");
    std::string negativePitch = paramsText("k");
    negativePitch.replace(negativePitch.find("k 30\n"), 4, "k -1");
    const Case cases[] = {
        {"ends early", early},
        {"not a number", paramsText("k", "nan")},
        {"infinite", paramsText("k", "inf")},
        {"roll sensitivity 0", zeroRoll},
        {"pitch sensitivity below 0", negativePitch},
        {"too large", paramsText("k") + std::string(300 * 1024, ' ')},
    };
    Scratch dir;
    for (const Case& c : cases) {
        dir.write("P.ap", c.text);
        pilot->params().takeOffAngle = 1;
        std::string why;
        EXPECT_FALSE(pilot->loadParams(dir.str(), "P", &why)) << c.what;
        EXPECT_EQ(pilot->params().takeOffAngle, 65) << c.what;
        EXPECT_EQ(pilot->params().rollSensitivity, 40) << c.what;
        EXPECT_NE(why.find("P.ap"), std::string::npos) << c.what << ": " << why;
    }
    // A missing file is no error: the defaults.
    pilot->params().takeOffAngle = 1;
    EXPECT_TRUE(pilot->loadParams(dir.str(), "Missing"));
    EXPECT_EQ(pilot->params().takeOffAngle, 65);
}

// --- Course data ---------------------------------------------------------------

std::string record(float first) {
    std::string r = std::to_string(first);
    for (int k = 1; k < 16; ++k) r += " " + std::to_string(k);
    return r + "\n";
}

TEST_F(PilotFixture, CourseRecordsReadUntilTheFirstFailedRead) {
    Scratch dir;
    dir.write("ai2_3_.dat", record(1) + record(2) + record(3) + "7\n");
    pilot->loadCourseData(dir.str(), 2, 3);
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(pilot->saved(w)[WV::kGroundClearance], float(w + 1));
        EXPECT_EQ(pilot->saved(w)[WV::kSwitchRadiusOffset], 15);
    }
    EXPECT_EQ(pilot->saved(3)[WV::kGroundClearance], 7);
    EXPECT_EQ(pilot->saved(3)[WV::kCruiseSpeedOffset], -10);
    EXPECT_EQ(pilot->learningDivisor(), 1);
    pilot->restoreWaypointValues(3);
    EXPECT_EQ(pilot->working(3)[WV::kGroundClearance], 4);
    EXPECT_EQ(dir.read("tmp.txt"), AiPilot::kTmpNoteText);
}

TEST_F(PilotFixture, CourseFileFaultsStopTheReadOrAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        int filled;  // records read whole
        float divisor;
    };
    std::string all;
    for (int w = 0; w < 256; ++w) all += record(2);
    std::string badHeading = record(1);
    badHeading.replace(badHeading.find(" 4 "), 3, " -40 ");
    const Case cases[] = {
        {"nan stops", record(1) + "nan" + record(1), 1, 1},
        {"divisor 0 ignored", all + "0\n", 256, 1},
        {"divisor 2.5", all + "2.5\n", 256, 2.5f},
        {"divisor inf ignored", all + "inf\n", 256, 1},
        {"offset zeroing a divisor stops", record(1) + badHeading, 1, 1},
        {"over 256 KB refused", all + "3\n" + std::string(300 * 1024, ' '), 0, 1},
    };
    Scratch dir;
    for (const Case& c : cases) {
        dir.write("ai0_1_.dat", c.text);
        pilot->loadCourseData(dir.str(), 0, 1);
        for (int w = 0; w < 2; ++w)
            EXPECT_EQ(pilot->saved(w)[WV::kSwitchRadiusOffset], w < c.filled ? 15.0f : -30.0f) << c.what << " " << w;
        EXPECT_EQ(pilot->learningDivisor(), c.divisor) << c.what;
    }
}

TEST_F(PilotFixture, CourseDataRoundTripsBitIdenticalAndAFailedWriteKeepsTheOld) {
    Scratch dir;
    pilot->saved(5)[WV::kSlowSpeedOffset] = -5.0f - 10.0f / 3.0f;
    pilot->saved(255)[WV::kAimBlendXZ] = 0.01f * 37 - 0.5f;
    pilot->setLearningDivisor(4);
    ASSERT_TRUE(pilot->saveCourseData(dir.str(), 1, 2));
    AiPilot other(run->scene(), *aircraft);
    other.loadCourseData(dir.str(), 1, 2);
    for (int w : {0, 5, 255})
        for (int k = 0; k < WV::kCount; ++k) EXPECT_EQ(bits(other.saved(w)[k]), bits(pilot->saved(w)[k])) << w << k;
    EXPECT_EQ(other.learningDivisor(), 4);

    // The target is a folder that a rename cannot replace: the write fails,
    // what stood there stays and no temporary is left.
    fs::create_directories(dir.path / "ai3_4_.dat" / "keep");
    EXPECT_FALSE(pilot->saveCourseData(dir.str(), 3, 4));
    EXPECT_TRUE(fs::exists(dir.path / "ai3_4_.dat" / "keep"));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) entries += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(entries, 0);
    EXPECT_FALSE(pilot->saveParams((dir.path / "no" / "folder").string(), "P"));
}

// --- Learning ------------------------------------------------------------------

class Learning : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        Vec3 points[10];
        for (int i = 0; i < 10; ++i) points[i] = {200.0f * float(i % 5), 50, i < 5 ? 0.0f : 300.0f};
        pilot->setWaypoints(points, 10);
    }
    // A step in flight towards `target`.
    void flyStep(int target) {
        placeLevel();
        pilot->step(0.02f, target);
    }
};

TEST_F(Learning, ACrashLowersTheSlowSpeedsOnceAndRedrawsTheWorkingValues) {
    flyStep(0);
    aircraft->breakOffPart(0, -1);
    ASSERT_TRUE(aircraft->wrecked());
    pilot->step(0.02f, 0);
    EXPECT_EQ(pilot->saved(9)[WV::kSlowSpeedOffset], -9);
    EXPECT_EQ(pilot->saved(0)[WV::kSlowSpeedOffset], -15);
    const WaypointValues& w = pilot->working(0);
    EXPECT_GE(w[WV::kGroundClearance], 0);
    EXPECT_LE(w[WV::kGroundClearance], 9);
    EXPECT_GE(w[WV::kSlowSpeedOffset], 0);
    EXPECT_LE(w[WV::kSlowSpeedOffset], 29);
    EXPECT_LE(w[WV::kCruiseSpeedOffset], 29);
    EXPECT_LT(w[WV::kRollStabilityOffset], 1);
    EXPECT_LE(w[WV::kHeadingDivisorOffset], 0.9f + 1e-6f);
    EXPECT_EQ(w[WV::kSwitchRadiusOffset], -30);
    EXPECT_GE(w[WV::kAimBlendXZ], -0.5f);
    EXPECT_LE(w[WV::kAimBlendY], 0.49f + 1e-6f);
    for (int i = 0; i < 300; ++i) pilot->step(0.02f, 3);
    EXPECT_EQ(pilot->saved(0)[WV::kSlowSpeedOffset], -15);
    EXPECT_EQ(pilot->crashesLearned(), 1);
}

TEST_F(Learning, EveryLapDampsTheNextLesson) {
    for (int lap = 0; lap < 2; ++lap)
        for (int t = 1; t <= 10; ++t) flyStep(t % 10);
    EXPECT_EQ(pilot->learningDivisor(), 3);
    aircraft->breakOffPart(0, -1);
    pilot->step(0.02f, 0);
    EXPECT_FLOAT_EQ(pilot->saved(9)[WV::kSlowSpeedOffset], -5 - 4.0f / 3);
    EXPECT_FLOAT_EQ(pilot->saved(0)[WV::kSlowSpeedOffset], -5 - 10.0f / 3);
}

TEST_F(Learning, OffCourseLessonsNeedNearnessOrTime) {
    struct Case {
        float distance, seconds;
        bool learns;
    };
    for (Case c : {Case{140, 6, true}, Case{140, 4, false}, Case{40, 0, true}, Case{150, 6, false}}) {
        AiPilot p(run->scene(), *aircraft);
        Vec3 points[3] = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}};
        p.setWaypoints(points, 3);
        p.state().current = 1;
        p.state().aimDistance = c.distance;
        p.state().segmentTimer = c.seconds;
        p.learnOffCourse();
        p.learnOffCourse();
        EXPECT_EQ(p.saved(0)[WV::kSlowSpeedOffset], c.learns ? -7 : -5) << c.distance << " " << c.seconds;
        EXPECT_EQ(p.saved(1)[WV::kSlowSpeedOffset], c.learns ? -10 : -5);
        EXPECT_EQ(p.working(1)[WV::kGroundClearance], c.learns ? 1 : 0);
        EXPECT_EQ(p.state().offCourseHandled, c.learns);
    }
}

TEST_F(PilotFixture, ACourseWithoutCheckpointsSteersAheadAndLearnsNothing) {
    placeLevel();
    aircraft->breakOffPart(0, -1);
    for (int i = 0; i < 20; ++i) pilot->step(0.02f, 5);
    EXPECT_EQ(pilot->state().current, 0);
    EXPECT_EQ(pilot->crashesLearned(), 0);
    EXPECT_TRUE(std::isfinite(pilot->state().roll));
    EXPECT_TRUE(std::isfinite(pilot->state().aimDistance));
}

// --- Mixer ---------------------------------------------------------------------

TEST_F(PilotFixture, CommandsGoToTheMixerTruncatedTimesTheirStrengths) {
    aircraft->mixer().setExpoAll(false);
    AiPilotState& s = pilot->state();
    s.roll = 0.5f;
    s.throttle = 1;
    s.pitch = -0.25f;
    s.rudder = -0.5f;
    pilot->params().elevStrength = 900.9f;
    pilot->writeMixer();
    const ChannelMixer& m = aircraft->mixer();
    EXPECT_EQ(m.channel(0).value, -450);
    EXPECT_EQ(m.channel(2).value, 1000);
    EXPECT_EQ(m.channel(1).value, -225);
    EXPECT_EQ(m.channel(3).value, 450);
    // Nothing clamps a turn command.
    s.roll = 3;
    pilot->writeMixer();
    EXPECT_EQ(m.channel(0).value, -2700);
}

// --- Flying --------------------------------------------------------------------

TEST_F(PilotFixture, ElevationAndBearingComeFromPartZerosAngleOfAttack) {
    placeLevel();
    EXPECT_NEAR(pilot->elevation({0, 0.5f, 0.8660254f}), -30, 1e-3);
    EXPECT_NEAR(aircraft->part(0)->lastAngleOfAttack(), -30, 1e-3);
    EXPECT_NEAR(pilot->bearing({0.5f, 0, 0.8660254f}), 30, 1e-3);
    EXPECT_NEAR(pilot->bearing({0.5f, 0, -0.8660254f}), 150, 1e-3);
}

TEST_F(PilotFixture, SteeringErrorsAreShapedAsTheRulesSay) {
    struct Case {
        const char* what;
        Vec3 direction;
        float angleOfAttack;
        float elevation, heading;
    };
    const float s40 = std::sin(40 * kRad);
    const Case cases[] = {
        {"divided by the heading", {std::sin(20 * kRad), s40, std::sqrt(1 - s40 * s40 - 0.117f)}, 0, -2, 20},
        {"small heading undivided", {std::sin(5 * kRad), s40, std::sqrt(1 - s40 * s40 - 0.0076f)}, 0, -40, 5},
        {"straight up undivided", {0, 1, 0}, 0, -90, 0},
        {"behind and low", {0, -0.5f, -0.8660254f}, 0, -150, 180},
        {"stalled", {std::sin(20 * kRad), s40, 0.685f}, 10.5f, 0, 0},
    };
    for (const Case& c : cases) {
        placeLevel();
        pilot->state().angleOfAttack = c.angleOfAttack;
        aimAlong(c.direction, 200);
        pilot->steerToWaypoint();
        EXPECT_NEAR(pilot->state().elevationError, c.elevation, 0.05f) << c.what;
        EXPECT_NEAR(pilot->state().headingError, c.heading, 0.05f) << c.what;
        EXPECT_FALSE(pilot->state().override) << c.what;
    }
}

TEST_F(PilotFixture, ThrottleFollowsTheTargetSpeedAndTheCornerAllowance) {
    struct Case {
        const char* what;
        float legAhead, legBehind, distance, speed, throttle;
    };
    const Case cases[] = {
        {"exactly 150 m uses the speed (50 + 30)", 200, 200, 150, 85, -1},
        {"beyond 150 m full throttle", 200, 200, 150.01f, 85, 1},
        {"two long legs: 80", 200, 200, 100, 79, 1},
        {"two long legs: 80", 200, 200, 100, 81, -1},
        {"a short leg: 20", 40, 200, 100, 21, -1},
        {"a short leg: 20", 200, 40, 100, 19, 1},
        {"neither: 50", 100, 200, 100, 49, 1},
        {"neither: 50", 100, 200, 100, 51, -1},
    };
    for (const Case& c : cases) {
        placeLevel({0, 100, 0});
        Vec3 here{0, 100, c.distance};
        Vec3 points[3] = {here, here + Vec3{c.legAhead, 0, 0}, here - Vec3{c.legBehind, 0, 0}};
        pilot->setWaypoints(points, 3);
        pilot->state().current = 0;
        pilot->working(0)[WV::kCruiseSpeedOffset] = 0;
        pilot->state().speed = c.speed;
        pilot->commandsFromErrors();
        EXPECT_EQ(pilot->state().throttle, c.throttle) << c.what << " at " << c.speed;
    }
}

TEST_F(PilotFixture, TurnFactorsMultiplyTheRollUnclamped) {
    struct Case {
        float distance, rollAngle;
        float factor;
    };
    for (Case c : {Case{200, -5, 2}, Case{200, 5, 1}, Case{600, -5, 0.8f}}) {
        placeLevel();
        pilot->state().rollAngle = c.rollAngle;
        aimAlong({std::sin(25 * kRad), 0, std::cos(25 * kRad)}, c.distance);
        pilot->raceStep();
        const float sign = c.rollAngle < 0 ? -1.0f : 1.0f;
        // 25 / 40, then a tenth of the 0.2 levelling while turning.
        const float base = 25.0f / 40 + sign * 5 * 0.02f / 40;
        EXPECT_NEAR(pilot->state().roll, base * c.factor, 2e-3f) << c.distance << " " << c.rollAngle;
    }
    // A small heading error against the roll: three times.
    placeLevel();
    pilot->state().rollAngle = -30;
    aimAlong({std::sin(10 * kRad), 0, std::cos(10 * kRad)}, 200);
    pilot->raceStep();
    EXPECT_NEAR(pilot->state().roll, 3 * (10.0f / 40 - 30 * 0.02f / 40), 1e-3f);
}

TEST_F(PilotFixture, TakeoffHoldsThrottleAndNoRudder) {
    placeLevel();
    pilot->state().mode = AiPilot::kModeTakeoff;
    pilot->state().pitchAngle = 0;
    pilot->state().rollAngle = 0;
    Vec3 ahead = pilot->state().position + Vec3{0, 0, 50};
    pilot->setWaypoints(&ahead, 1);
    pilot->raceStep();
    EXPECT_FLOAT_EQ(pilot->state().pitch, -1.625f);
    EXPECT_EQ(pilot->state().rudder, 0);
    EXPECT_EQ(pilot->state().throttle, 1);
    EXPECT_EQ(pilot->state().roll, 0);
}

TEST_F(PilotFixture, ModeChangesAtTakeoffHeightAndWalkingSpeed) {
    struct Case {
        int mode;
        float height, speed;
        int after;
    };
    for (Case c : {Case{0, 3.9f, 5, 0}, Case{0, 4, 0.5f, 6}, Case{0, 4, 0.49f, 0}, Case{6, 0, 0.4f, 0},
                   Case{6, 0, 1, 6}}) {
        pilot->state().mode = c.mode;
        pilot->state().heightAboveGround = c.height;
        pilot->state().speed = c.speed;
        pilot->isTakeoffComplete();
        EXPECT_EQ(pilot->state().mode, c.after) << c.mode << " " << c.height << " " << c.speed;
    }
}

TEST_F(PilotFixture, TheAimSwitchesEarlyOnlyInsideTheSwitchRadius) {
    for (float offset : {20.0f, -30.0f}) {
        placeLevel();
        Vec3 p = pilot->state().position;
        Vec3 points[2] = {p + Vec3{0, 0, 45}, p + Vec3{100, 0, 45}};
        pilot->setWaypoints(points, 2);
        pilot->state().current = 0;
        pilot->working(0)[WV::kSwitchRadiusOffset] = offset;
        pilot->steerToWaypoint();
        if (offset > 0) {
            EXPECT_NEAR(pilot->state().aimDistance, std::sqrt(100.0f * 100 + 45 * 45), 1e-3f);
            EXPECT_GT(pilot->state().headingError, 60);
        } else {
            EXPECT_NEAR(pilot->state().aimDistance, 45, 1e-3f);
            EXPECT_NEAR(pilot->state().headingError, 0, 1e-3f);
        }
    }
}

TEST_F(PilotFixture, AnObstacleProbeIsSkippedWhenTheAimIsNearer) {
    placeLevel({0, 1, 0});
    pilot->state().aimDistance = 52.5f;
    EXPECT_FALSE(pilot->probeSide(35, {0, -5, 0}, 3));
}

TEST_F(PilotFixture, AnAircraftCloseAboveLiftsThePitch) {
    placeLevel();
    run->pilot(1).setRotation(matrixIdentity());
    run->pilot(1).setPosition({0, 105, 0});
    pilot->state().aimDistance = 40;
    pilot->keepClearOfAircraft();
    EXPECT_NEAR(pilot->state().pitch, 5.0f / 77.5f / 10, 1e-5f);
    EXPECT_NEAR(pilot->state().roll, 0, 1e-6f);
}

TEST_F(PilotFixture, UpsideDownTheInvertedSignIsMinusOne) {
    placeLevel();
    Matrix flipped = matrixIdentity();
    flipped.m[0][0] = -1;
    flipped.m[1][1] = -1;
    aircraft->setRotation(flipped);
    pilot->sense(0.02f);
    EXPECT_EQ(pilot->state().invertedSign, -1);
    EXPECT_LE(std::fabs(pilot->state().rollAngle), 90);
    aircraft->setRotation(matrixIdentity());
    pilot->sense(0.02f);
    EXPECT_EQ(pilot->state().invertedSign, 1);
}

TEST_F(PilotFixture, RestTimeAddsUpAcrossFlightsUntilStuck) {
    for (int i = 0; i < 150; ++i) run->step();
    ASSERT_TRUE(aircraft->atRest());
    pilot->state().restTime = 0;
    for (int i = 0; i < 150; ++i) {
        run->step();
        pilot->sense(0.02f);
    }
    EXPECT_FALSE(pilot->stuck());
    aircraft->setVelocity({6, 0, 0});
    run->step();
    pilot->sense(0.02f);
    EXPECT_FALSE(aircraft->atRest());
    EXPECT_FALSE(pilot->stuck());
    int steps = 0;
    while (!pilot->stuck() && steps < 400) {
        run->step();
        pilot->sense(0.02f);
        ++steps;
    }
    EXPECT_TRUE(pilot->stuck());
    // Cleared in between, it would take 250 steps more than the slowing down.
    EXPECT_LE(steps, 300);
}

TEST_F(PilotFixture, TheAircraftResetsThePilotItOwns) {
    auto owned = std::make_unique<AiPilot>(run->scene(), *aircraft);
    AiPilot* p = owned.get();
    aircraft->setPilot(std::move(owned));
    p->state().stuck = true;
    p->state().mode = AiPilot::kModeWaypoints;
    p->state().current = 3;
    p->state().restTime = 9;
    aircraft->reset();
    EXPECT_FALSE(p->stuck());
    EXPECT_EQ(p->state().mode, AiPilot::kModeTakeoff);
    EXPECT_EQ(p->state().current, 0);
    EXPECT_EQ(p->state().restTime, 0);
}

}  // namespace
