#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/race/RaceProgress.h"

namespace {

// Passes the pilot's next checkpoint `lapTimeMs` after the previous one.
void passAfter(RaceProgress& progress, int pilot, int lapTimeMs) {
    progress.advanceLapTime(pilot, lapTimeMs);
    progress.passCheckpoint(pilot);
}

}  // namespace

TEST(RaceProgress, SixPassesOfTwoCheckpointsFinishThreeLaps) {
    RaceProgress progress;
    ASSERT_EQ(progress.lapCount(), 3);
    ASSERT_EQ(progress.checkpointsPerLap(), 2);
    for (int pass = 1; pass <= 5; ++pass) {
        progress.setNowMs(pass * 10000);
        passAfter(progress, 0, 1000);
        EXPECT_EQ(progress.finishMs(0), 0) << "pass " << pass;
    }
    // The lap timer runs on within a lap, so the stored times climb by lap.
    EXPECT_EQ(progress.checkpointTimeMs(0, 0, 0), 1000);
    EXPECT_EQ(progress.checkpointTimeMs(0, 0, 1), 2000);
    EXPECT_EQ(progress.checkpointTimeMs(0, 1, 0), 1000);
    EXPECT_EQ(progress.checkpointTimeMs(0, 2, 0), 1000);
    progress.setNowMs(61234);
    passAfter(progress, 0, 1000);
    EXPECT_EQ(progress.lap(0), 3);
    EXPECT_EQ(progress.checkpoint(0), 0);
    EXPECT_EQ(progress.finishMs(0), 61234);
    EXPECT_EQ(progress.checkpointTimeMs(0, 2, 1), 2000);

    // After the finish the checkpoints still wrap, but nothing is stored.
    progress.setNowMs(70000);
    passAfter(progress, 0, 500);
    EXPECT_EQ(progress.lap(0), 3);
    EXPECT_EQ(progress.checkpoint(0), 1);
    EXPECT_EQ(progress.finishMs(0), 61234);
    EXPECT_EQ(progress.checkpointTimeMs(0, 3, 0), 0);
    passAfter(progress, 0, 500);
    EXPECT_EQ(progress.lap(0), 3);
    EXPECT_EQ(progress.checkpoint(0), 0);
    EXPECT_EQ(progress.finishMs(0), 61234);
    // Other pilots are untouched.
    EXPECT_EQ(progress.lap(1), 0);
    EXPECT_EQ(progress.checkpointTimeMs(1, 0, 0), 0);
}

TEST(RaceProgress, BestLapIsTheFirstStrictlyFastestUnderTheCeiling) {
    struct Case {
        std::vector<int> lapTimes;
        int bestLap;
    } cases[] = {
        {{41000, 40000, 40000}, 1},
        {{40000, 40000}, 0},
        {{950000}, 0},
        {{950000, 900000}, 0},
        {{950000, 899999}, 1},
        {{60000, 950000, 59000}, 2},
    };
    for (const Case& c : cases) {
        RaceProgress progress;
        progress.setCheckpointsPerLap(1);
        progress.setLapCount(static_cast<int>(c.lapTimes.size()));
        for (int t : c.lapTimes) passAfter(progress, 0, t);
        EXPECT_EQ(progress.bestLap(0), c.bestLap) << "first lap " << c.lapTimes[0];
        EXPECT_EQ(progress.lap(0), static_cast<int>(c.lapTimes.size()));
    }
}

TEST(RaceProgress, LastCheckpointTimeFollowsThePassesInThisAndTheOtherRecord) {
    RaceProgress run;
    RaceProgress best;
    EXPECT_EQ(run.lastCheckpointTime(0), 0);
    EXPECT_EQ(run.lastCheckpointTimeIn(0, best), 0);

    passAfter(best, 0, 1400);
    passAfter(best, 0, 1300);
    passAfter(run, 0, 1500);
    EXPECT_EQ(run.lastCheckpointTime(0), 1500);
    EXPECT_EQ(run.lastCheckpointTimeIn(0, best), 1400);

    // Lap 0's last checkpoint: the lap count has moved on, the time has not.
    passAfter(run, 0, 1600);
    ASSERT_EQ(run.lap(0), 1);
    ASSERT_EQ(run.checkpoint(0), 0);
    EXPECT_EQ(run.lastCheckpointTime(0), 3100);
    EXPECT_EQ(run.lastCheckpointTimeIn(0, best), 2700);
}

TEST(RaceProgress, ClearKeepsBestFinishAndCourseShape) {
    RaceProgress progress;
    progress.setLapCount(5);
    progress.setCheckpointsPerLap(7);
    progress.setBestFinishMs(61000);
    progress.setNowMs(5000);
    passAfter(progress, 2, 800);
    progress.setLapPlace(2, 0, 4);
    progress.clear();
    EXPECT_EQ(progress.lapCount(), 5);
    EXPECT_EQ(progress.checkpointsPerLap(), 7);
    EXPECT_EQ(progress.bestFinishMs(), 61000);

    RaceProgress fresh;
    fresh.setLapCount(5);
    fresh.setCheckpointsPerLap(7);
    fresh.setBestFinishMs(61000);
    EXPECT_TRUE(progress == fresh);
    EXPECT_EQ(RaceProgress().bestFinishMs(), -1);
}

TEST(RaceProgress, CopyIsIndependentOfItsSource) {
    RaceProgress source;
    passAfter(source, 0, 1200);
    RaceProgress copy = source;
    EXPECT_TRUE(copy == source);
    passAfter(source, 0, 900);
    source.setNowMs(999);
    EXPECT_EQ(copy.checkpoint(0), 1);
    EXPECT_EQ(copy.lap(0), 0);
    EXPECT_EQ(copy.nowMs(), 0);
    EXPECT_EQ(copy.checkpointTimeMs(0, 0, 1), 0);
    copy = RaceProgress();
    EXPECT_EQ(copy.lap(0), 0);
    EXPECT_EQ(source.lap(0), 1);
}

TEST(RaceProgress, OutOfRangePilotsLapsAndCoursesChangeNothing) {
    struct Case {
        std::string what;
        std::function<bool(RaceProgress&)> change;  // a setter's answer, else false
    } cases[] = {
        {"pass pilot 6", [](RaceProgress& p) { p.passCheckpoint(6); return false; }},
        {"pass pilot -1", [](RaceProgress& p) { p.passCheckpoint(-1); return false; }},
        {"lap pilot 6", [](RaceProgress& p) { p.completeLap(6); return false; }},
        {"timer pilot -1", [](RaceProgress& p) { p.advanceLapTime(-1, 100); return false; }},
        {"set lap pilot 6", [](RaceProgress& p) { return p.setLap(6, 1); }},
        {"set lap 17", [](RaceProgress& p) { return p.setLap(0, 17); }},
        {"set lap -1", [](RaceProgress& p) { return p.setLap(0, -1); }},
        {"set checkpoint pilot -1", [](RaceProgress& p) { return p.setCheckpoint(-1, 0); }},
        {"set checkpoint past the lap", [](RaceProgress& p) { return p.setCheckpoint(0, 2); }},
        {"lap place pilot 6", [](RaceProgress& p) { return p.setLapPlace(6, 0, 1); }},
        {"lap place lap 16", [](RaceProgress& p) { return p.setLapPlace(0, 16, 1); }},
        {"65 checkpoints", [](RaceProgress& p) { return p.setCheckpointsPerLap(65); }},
        {"-1 checkpoints", [](RaceProgress& p) { return p.setCheckpointsPerLap(-1); }},
        {"17 laps", [](RaceProgress& p) { return p.setLapCount(17); }},
        {"0 laps", [](RaceProgress& p) { return p.setLapCount(0); }},
    };
    RaceProgress start;
    start.setNowMs(4000);
    passAfter(start, 0, 1000);
    for (const Case& c : cases) {
        RaceProgress progress = start;
        EXPECT_FALSE(c.change(progress)) << c.what;
        EXPECT_TRUE(progress == start) << c.what;
    }

    for (int pilot : {-1, 6}) {
        EXPECT_EQ(start.lap(pilot), 0);
        EXPECT_EQ(start.checkpoint(pilot), 0);
        EXPECT_EQ(start.finishMs(pilot), 0);
        EXPECT_EQ(start.bestLap(pilot), 0);
        EXPECT_EQ(start.lapTimeMs(pilot, 0), 0);
        EXPECT_EQ(start.lastCheckpointTime(pilot), 0);
        EXPECT_EQ(start.lastCheckpointTimeIn(pilot, start), 0);
    }
    EXPECT_EQ(start.checkpointTimeMs(0, 16, 0), 0);
    EXPECT_EQ(start.checkpointTimeMs(0, 0, 64), 0);
    EXPECT_EQ(start.lapTimeMs(0, 16), 0);
    EXPECT_TRUE(start.setLapCount(16));
    EXPECT_TRUE(start.setCheckpointsPerLap(64));
}

TEST(RaceProgress, NoCheckpointsPerLapPassesNothing) {
    RaceProgress progress;
    ASSERT_TRUE(progress.setCheckpointsPerLap(0));
    passAfter(progress, 0, 1000);
    EXPECT_EQ(progress.checkpoint(0), 0);
    EXPECT_EQ(progress.lap(0), 0);
    EXPECT_EQ(progress.checkpointTimeMs(0, 0, 0), 0);
    // A lap counted from outside (a retired race) would look one checkpoint
    // back, before the first of the lap.
    ASSERT_TRUE(progress.setLap(0, 1));
    EXPECT_EQ(progress.lastCheckpointTime(0), 0);
    EXPECT_EQ(progress.lastCheckpointTimeIn(0, progress), 0);
}

TEST(RaceProgress, ShortenedCourseWrapsALeftOverCheckpoint) {
    RaceProgress progress;
    progress.setCheckpointsPerLap(5);
    ASSERT_TRUE(progress.setCheckpoint(0, 4));
    progress.setCheckpointsPerLap(2);
    passAfter(progress, 0, 700);
    EXPECT_EQ(progress.checkpoint(0), 0);
    EXPECT_EQ(progress.lap(0), 1);
    EXPECT_EQ(progress.checkpointTimeMs(0, 0, 4), 700);
}

TEST(RaceProgress, FinishedLapsOfAFullTableStayInside) {
    RaceProgress progress;
    ASSERT_TRUE(progress.setLapCount(RaceProgress::kMaxLaps));
    ASSERT_TRUE(progress.setCheckpointsPerLap(1));
    for (int lap = 0; lap < RaceProgress::kMaxLaps; ++lap) passAfter(progress, 0, 1000 + lap);
    EXPECT_EQ(progress.lap(0), RaceProgress::kMaxLaps);
    EXPECT_EQ(progress.bestLap(0), 0);
    // The lap timer and the queries have no row for a lap past the table.
    passAfter(progress, 0, 50);
    EXPECT_EQ(progress.lap(0), RaceProgress::kMaxLaps);
    EXPECT_EQ(progress.lastCheckpointTime(0), 1015);
}
