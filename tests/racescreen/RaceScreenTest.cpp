// The race screen without a device: the scripted clock of the screen host,
// scripted keys and the settings' bindings drive its frame loop, countdown,
// control mapping, views and zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/InputFrame.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "game/race/RaceScreen.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

class CountingRace : public RaceScreen {
public:
    CountingRace() : RaceScreen(kNoDevice) {}
    int controlSteps = 0, checkpointSteps = 0, afterSteps = 0;
    void stepControls() override { ++controlSteps; }
    void stepCheckpoints() override { ++checkpointSteps; }
    void onAfterStep() override { ++afterSteps; }
};

class RaceScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        theScreenHost = &host;
        theGameSettings = GameSettings();
        theGameSettings.setDefaultKeys();
        openScriptedInputManager(script);
        race = std::make_unique<CountingRace>();
        ASSERT_EQ(race->load(), RC_OK);
    }
    void TearDown() override {
        race.reset();
        closeScriptedInputManager();
        theScreenHost = nullptr;
        theGameSettings = GameSettings();
    }
    // One frame of a mode: input, keyboard flying, countdown, update.
    void frame(uint32_t ms) {
        host.clock += ms;
        race->pollInput();
        race->handleInput();
        race->keyboardFlying(kSourceKeyboard);
        race->advanceCountdown();
        race->update();
        race->countdownSounds();
    }
    void running() {
        race->countdownElapsedMs = 7000;
        race->raceRunning = true;
    }
    void key(int scanCode, bool down) { scriptKey(*script, scanCode, down); }

    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<CountingRace> race;
};

TEST_F(RaceScreenTest, StepsComeInWholeTwentiesOfTheCappedFrameTime) {
    running();
    frame(16);
    EXPECT_EQ(race->stepsThisFrame, 0);
    frame(16);
    EXPECT_EQ(race->stepsThisFrame, 1);
    EXPECT_EQ(race->stepAccumulatorMs, 12);
    frame(250);
    EXPECT_EQ(race->realFrameMs, 250);
    EXPECT_EQ(race->frameMs, 100);
    EXPECT_EQ(race->stepsThisFrame, 5);
    EXPECT_EQ(race->stepAccumulatorMs, 12);  // 150 ms lost, the remainder kept
    EXPECT_EQ(race->stepCount, 6);
    EXPECT_EQ(race->controlSteps, 6);
    EXPECT_EQ(race->checkpointSteps, 6);
    EXPECT_EQ(race->afterSteps, 6);
}

TEST_F(RaceScreenTest, AClockThatWrapsStillGivesTheFrameTime) {
    running();
    host.clock = 0xFFFFFFF0u;
    race->lastClockMs = host.clock;
    frame(40);
    EXPECT_EQ(race->frameMs, 40);
    EXPECT_EQ(race->stepsThisFrame, 2);
}

TEST_F(RaceScreenTest, PausedOnlyCountsFrames) {
    running();
    race->paused = 1;
    frame(500);
    EXPECT_EQ(race->frameCount, 1);
    EXPECT_EQ(race->stepCount, 0);
    EXPECT_EQ(race->stepAccumulatorMs, 0);
    EXPECT_EQ(race->countdownElapsedMs, 7000);
    EXPECT_EQ(race->totalMs, 0);
    race->paused = 0;
    frame(20);
    EXPECT_EQ(race->stepCount, 1);  // the paused time is not caught up
}

TEST_F(RaceScreenTest, CountdownRunsNoStepsFadesTheHudInAndBeepsThreeTimes) {
    for (int i = 0; i < 349; ++i) frame(20);  // countdown clock lags a frame: 6960 ms
    EXPECT_FALSE(race->raceRunning);
    EXPECT_EQ(race->stepCount, 0);
    EXPECT_EQ(race->hudAlpha, 0);
    EXPECT_EQ(race->beepsPlayed, 3);
    EXPECT_EQ(race->startSoundsPlayed, 1);
    const struct {
        int32_t countdown, alpha;
    } fades[] = {{7000, 0}, {8000, 127}, {9000, 255}, {12000, 255}};
    for (const auto& f : fades) {
        race->countdownElapsedMs = f.countdown - race->frameMs;
        race->advanceCountdown();
        EXPECT_EQ(race->hudAlpha, f.alpha) << f.countdown;
        EXPECT_TRUE(race->raceRunning);
    }
    for (int i = 0; i < 100; ++i) frame(20);
    EXPECT_EQ(race->beepsPlayed, 3);
    EXPECT_EQ(race->startSoundsPlayed, 1);
}

TEST_F(RaceScreenTest, AnnouncementFadesBetweenTwoAndThreeSeconds) {
    const struct {
        int32_t ms;
        uint32_t alpha;
    } cases[] = {{0, 127}, {2000, 127}, {2500, 63}, {3000, 0}, {60000, 0}};
    for (const auto& c : cases) {
        race->announceMs = c.ms;
        frame(0);
        EXPECT_EQ(race->announceAlpha >> 24, c.alpha) << c.ms;
    }
}

TEST_F(RaceScreenTest, KeysRampTheAxesAndTheMappingLagsAFrame) {
    running();
    frame(20);  // a step has run, so the keys move from the next frame on
    key(200, true);  // Up: elevator down
    key(22, true);   // U: throttle up
    for (int i = 0; i < 11; ++i) frame(20);
    EXPECT_EQ(race->keyElevator, -990);
    EXPECT_EQ(race->keyThrottle, 11 * 45);
    frame(20);
    EXPECT_EQ(race->keyElevator, -1000);
    EXPECT_EQ(race->elevatorOut, 990);
    frame(20);
    EXPECT_EQ(race->elevatorOut, 1000);
    EXPECT_EQ(theGameSettings.calibrations[kSourceKeyboard].controlValue(3), -1000.0f);

    key(200, false);
    key(22, false);
    const int32_t throttle = race->keyThrottle;
    for (int i = 0; i < 11; ++i) frame(20);
    EXPECT_EQ(race->keyElevator, -10);
    frame(20);
    EXPECT_EQ(race->keyElevator, 0);
    EXPECT_EQ(race->keyThrottle, throttle);  // the throttle holds
}

TEST_F(RaceScreenTest, ChannelBindingsReplaceTheKeyboardByHalfAndFlip) {
    // Source 6 channel 1 as the controller's Y axis through its calibration.
    ChannelCalibration& stick = theGameSettings.calibrations[6];
    stick.setChannelValue(1, 600);
    const int32_t channel = 6 | 1 << 8;
    const struct {
        int first, second;
        bool positive, flip;
        int32_t expected;
    } cases[] = {
        {0, 1, true, true, 600},  {0, 1, false, true, -600}, {0, 1, true, false, -600}, {0, 1, false, false, 600},
        {1, 0, true, true, -600}, {1, 0, false, true, 600},  {1, 0, true, false, 600},  {1, 0, false, false, -600},
    };
    for (const auto& c : cases) {
        theGameSettings.setDefaultKeys();
        theGameSettings.bindings[static_cast<size_t>(c.first == 0 ? kActionThrottleUp : kActionThrottleDown)] = {
            InputBinding::ChannelHalf, channel | (c.positive ? 0x10000 : 0)};
        int32_t out = 0;
        race->mapControl(out, 123, kActionThrottleUp, kActionThrottleDown, c.flip);
        EXPECT_EQ(out, c.expected) << c.first << c.positive << c.flip;
    }
    theGameSettings.setDefaultKeys();
    int32_t out = 0;
    race->mapControl(out, 123, kActionThrottleUp, kActionThrottleDown, true);
    EXPECT_EQ(out, 123);
}

TEST_F(RaceScreenTest, FieldOfViewZoomStopsAtItsLimitsAndAnnouncesPercent) {
    race->setViewType(0, 0);
    race->setView(0, false);
    EXPECT_NEAR(race->fieldOfView, 3.14159265f / 10, 1e-6f);
    theGameSettings.fieldOfView = 148;
    key(63, true);  // F5
    for (int i = 0; i < 10; ++i) {
        frame(20);
        race->zoomInFirstPilot();
    }
    EXPECT_EQ(theGameSettings.fieldOfView, 150);
    key(63, false);
    theGameSettings.fieldOfView = 22;
    key(64, true);  // F6
    for (int i = 0; i < 10; ++i) {
        frame(20);
        race->zoomOutFirstPilot();
    }
    EXPECT_EQ(theGameSettings.fieldOfView, 20);
    theGameSettings.fieldOfView = 41;
    frame(20);
    race->zoomOutFirstPilot();
    EXPECT_EQ(theGameSettings.fieldOfView, 40);
    EXPECT_EQ(race->announcementText, languageTable.text(350) + " 100 %");
    EXPECT_EQ(race->announceMs, 0);
}

TEST_F(RaceScreenTest, DistanceZoomStepsEvery40MsWithinItsLimits) {
    race->setViewType(0, 1);
    theGameSettings.standZoom = 7;
    key(63, true);
    int steps = 0;
    for (int i = 0; i < 8; ++i) {
        frame(20);
        float before = theGameSettings.standZoom;
        race->zoomInFirstPilot();
        if (theGameSettings.standZoom != before) ++steps;
    }
    EXPECT_EQ(theGameSettings.standZoom, 5.0f);
    EXPECT_EQ(steps, 2);
    key(63, false);
    race->setViewType(0, 2);
    theGameSettings.chaseDistance = 99;
    key(64, true);
    for (int i = 0; i < 20; ++i) {
        frame(20);
        race->zoomOutFirstPilot();
    }
    EXPECT_EQ(theGameSettings.chaseDistance, 100.0f);
    EXPECT_EQ(race->announcementText, languageTable.text(352) + " 100 metres");
}

TEST_F(RaceScreenTest, ViewNamesAndStartPositions) {
    EXPECT_EQ(viewName(0), languageTable.text(345));
    EXPECT_EQ(viewName(3), languageTable.text(348));
    EXPECT_EQ(viewName(8), "View Ahead");
    EXPECT_EQ(viewName(5), "Unknown View");
    race->setView(2, true);
    EXPECT_EQ(race->announcementText, languageTable.text(347));
    EXPECT_EQ(race->announceMs, 0);
    race->setView(3, false);
    EXPECT_NEAR(race->fieldOfView, 3.14159265f / 4, 1e-6f);
    EXPECT_EQ(RaceScreen::startIndexFor(3), 0);
    EXPECT_EQ(RaceScreen::startIndexFor(0), 0);
    EXPECT_EQ(RaceScreen::startIndexFor(-1), -1);
    theGameSettings.viewSettings.view = -2;
    race->setupViewAndStart();
    EXPECT_EQ(race->viewType(0), -2);  // the remainder keeps its sign
}

TEST_F(RaceScreenTest, RestartPromptBeatsTheFrameRateNotice) {
    race->lowFrameRateNotice = true;
    race->slowFrameMs = 6000;
    race->drawMessages();
    EXPECT_EQ(race->messageText.rfind("Low Frame Rate:", 0), 0u);
    race->restMs = 2020;
    race->drawMessages();
    EXPECT_EQ(race->messageText, "PRESS 'R' TO RESTART");
    race->restMs = 0;
    race->lowFrameRateNotice = false;
    race->drawMessages();
    EXPECT_TRUE(race->messageText.empty());
}

TEST_F(RaceScreenTest, EscapeIsReportedOnItsPressOnly) {
    key(1, true);
    frame(20);
    EXPECT_TRUE(race->escapePressed);
    frame(20);
    EXPECT_FALSE(race->escapePressed);
}

}  // namespace
