#include "game/race/RaceRules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/system/GameSettings.h"
#include "platform/store/SettingsFile.h"

using namespace race_rules;

namespace {

// A progress record with each pilot at (lap, checkpoint).
RaceProgress progressAt(int lapCount, int checkpoints, const std::array<std::pair<int, int>, kPilots>& at) {
    RaceProgress p;
    p.setLapCount(lapCount);
    p.setCheckpointsPerLap(checkpoints);
    for (int i = 0; i < kPilots; ++i) {
        p.setLap(i, at[static_cast<size_t>(i)].first);
        p.setCheckpoint(i, at[static_cast<size_t>(i)].second);
    }
    return p;
}

// Drives pilot `pilot` through `checkpoints` passes with the clock at `nowMs`.
void pass(RaceProgress& p, int pilot, int checkpoints, int nowMs) {
    p.setNowMs(nowMs);
    for (int i = 0; i < checkpoints; ++i) p.passCheckpoint(pilot);
}

}  // namespace

TEST(RaceRules, LapsAndPointsByClassAndPlace) {
    EXPECT_EQ(lapsForClass(0), 2);
    EXPECT_EQ(lapsForClass(1), 3);
    EXPECT_EQ(lapsForClass(2), 5);
    EXPECT_EQ(lapsForClass(7), 5);
    EXPECT_EQ(lapsForClass(-1), 2);
    const int points[] = {0, 10, 7, 5, 3, 2, 1, 0};
    for (int place = 0; place <= 7; ++place) EXPECT_EQ(pointsForPlace(place), points[place]) << place;
}

TEST(RaceRules, RankOrdersByLapThenCheckpointThenDistance) {
    // Pilot 0 and 1 level in everything; 2 a lap ahead; 3 a checkpoint
    // ahead of 0; 4 nearer its checkpoint than 0; 5 behind everybody.
    RaceProgress p = progressAt(3, 6, {{{1, 2}, {1, 2}, {2, 0}, {1, 3}, {1, 2}, {0, 5}}});
    Distances d = {100, 100, 900, 900, 25, 1};
    struct Case {
        int pilot, rank;
    } cases[] = {{2, 1}, {3, 2}, {4, 3}, {0, 4}, {1, 4}, {5, 6}};
    for (const Case& c : cases) EXPECT_EQ(rankOf(p, d, c.pilot), c.rank) << "pilot " << c.pilot;
    EXPECT_EQ(rankOf(p, d, 6), 0);
    EXPECT_EQ(rankOf(p, d, -1), 0);
    // With three pilots only those three count.
    EXPECT_EQ(rankOf(p, d, 0, 3), 2);
}

TEST(RaceRules, EqualPilotsShareSecondAndTheNextIsFourth) {
    RaceProgress p = progressAt(3, 6, {{{2, 0}, {1, 4}, {1, 4}, {1, 1}, {0, 0}, {0, 0}}});
    Distances d = {0, 49, 49, 0, 4, 9};
    EXPECT_EQ(rankOf(p, d, 1), 2);
    EXPECT_EQ(rankOf(p, d, 2), 2);
    EXPECT_EQ(rankOf(p, d, 3), 4);
    // The places at the end are still unique: the lower pilot first.
    std::array<int, kPilots> places = racePlaces(p, d, false);
    EXPECT_EQ(places, (std::array<int, kPilots>{1, 2, 3, 4, 5, 6}));
}

TEST(RaceRules, FinishedPilotsArePlacedByFinishTime) {
    RaceProgress p;
    p.setLapCount(2);
    p.setCheckpointsPerLap(3);
    pass(p, 3, 6, 80000);
    pass(p, 0, 6, 82000);
    pass(p, 1, 6, 90000);
    pass(p, 2, 5, 90000);
    pass(p, 4, 4, 90000);
    pass(p, 5, 4, 90000);
    Distances d = {0, 0, 0, 0, 30, 20};
    EXPECT_EQ(racePlaces(p, d, false), (std::array<int, kPilots>{2, 3, 4, 1, 6, 5}));
}

TEST(RaceRules, RetireGivesUniquePlacesWithThePlayerLast) {
    RaceProgress p;
    p.setLapCount(2);
    p.setCheckpointsPerLap(6);
    pass(p, 1, 12, 95000);  // finished
    pass(p, 2, 6 + 5, 95000);
    pass(p, 3, 6 + 3, 95000);
    pass(p, 0, 6 + 4, 95000);  // the player is ahead of pilot 3 yet retires
    Distances d = {10, 10, 10, 10, 50, 50};  // pilots 4 and 5 level on lap 0
    ASSERT_EQ(p.finishMs(1), 95000);
    std::array<int, kPilots> places = racePlaces(p, d, true);
    EXPECT_EQ(places, (std::array<int, kPilots>{6, 1, 2, 3, 4, 5}));
    std::array<int, kPilots> points{};
    for (int i = 0; i < kPilots; ++i) points[static_cast<size_t>(i)] = pointsForPlace(places[static_cast<size_t>(i)]);
    EXPECT_EQ(points, (std::array<int, kPilots>{1, 10, 7, 5, 3, 2}));
}

TEST(RaceRules, OverallTiesGoToTheLowerPilotNumber) {
    EXPECT_EQ(overallPlaces({17, 20, 17, 5, 20, 0}), (std::array<int, kPilots>{3, 1, 4, 5, 2, 6}));
    EXPECT_EQ(overallPlaces({4, 4, 4, 4, 4, 4}), (std::array<int, kPilots>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(overallPlaces({1, 9, 5, 0, 0, 0}, 3), (std::array<int, kPilots>{3, 1, 2, 0, 0, 0}));
}

TEST(RaceRules, CourseRecordsAreLoweredOnlyWhenSmaller) {
    GameSettings s;
    ASSERT_EQ(s.bestLapMs[2][1], GameSettings::kDefaultBestLapMs);
    ASSERT_EQ(s.bestCourseMs[2][1], GameSettings::kDefaultBestCourseMs);
    EXPECT_TRUE(lowerCourseRecords(s, 2, 1, 40000, 81000));
    EXPECT_EQ(s.bestLapMs[2][1], 40000);
    EXPECT_EQ(s.bestCourseMs[2][1], 81000);
    EXPECT_FALSE(lowerCourseRecords(s, 2, 1, 40000, 82000));  // equal and slower keep them
    EXPECT_TRUE(lowerCourseRecords(s, 2, 1, 45000, 80999));
    EXPECT_EQ(s.bestLapMs[2][1], 40000);
    EXPECT_EQ(s.bestCourseMs[2][1], 80999);
    EXPECT_FALSE(lowerCourseRecords(s, 2, 1, 0, 0));  // no time is no record
    EXPECT_FALSE(lowerCourseRecords(s, 4, 0, 1, 1));
    EXPECT_FALSE(lowerCourseRecords(s, 0, -1, 1, 1));
    EXPECT_EQ(s.bestLapMs[2][1], 40000);
}

TEST(RaceRules, ChampionshipDayWritesPlacesAndCounters) {
    struct Case {
        const char* name;
        int stored, racePlace;
        int expectPlace, wins, podiums;
    } cases[] = {
        {"first place, nothing stored", 0, 1, 1, 1, 1},
        {"second place, nothing stored", 0, 2, 2, 0, 1},
        {"better than stored", 4, 3, 3, 0, 1},
        {"worse than stored", 2, 5, 2, 0, 0},
        {"a bad stored value", -3, 6, 6, 0, 0},
    };
    for (const Case& c : cases) {
        GameSettings s;
        s.championshipPlaces[1][3][2] = c.stored;
        DayResult r;
        r.landscape = 3;
        r.day = 2;
        r.raceClass = 1;
        r.racePlace = c.racePlace;
        r.overallPlace = 1;
        r.bestLapMs = 30000;
        r.finishMs = 95000;
        r.lapCount = 3;
        r.lapsLed = 2;
        EXPECT_TRUE(recordChampionshipDay(s, r)) << c.name;
        EXPECT_EQ(s.championshipPlaces[1][3][2], c.expectPlace) << c.name;
        EXPECT_EQ(s.championshipPlaces[1][3][kOverallPlace], 0) << c.name << ": only the last day";
        EXPECT_EQ(s.statistics[kStatChampionshipRaces], 1) << c.name;
        EXPECT_EQ(s.statistics[kStatChampionshipLaps], 3) << c.name;
        EXPECT_EQ(s.statistics[kStatChampionshipLapsLed], 2) << c.name;
        EXPECT_EQ(s.statistics[kStatChampionshipWins], c.wins) << c.name;
        EXPECT_EQ(s.statistics[kStatChampionshipPodiums], c.podiums) << c.name;
        EXPECT_EQ(s.bestLapMs[3][2], 30000) << c.name;
        EXPECT_EQ(s.bestCourseMs[3][2], 95000) << c.name;
    }
}

TEST(RaceRules, ReplayRetireAndBadIndicesWriteNothing) {
    DayResult r;
    r.landscape = 1;
    r.day = 3;
    r.racePlace = 1;
    r.overallPlace = 1;
    r.bestLapMs = 1000;
    r.finishMs = 2000;
    r.lapCount = 2;
    DayResult replay = r, retired = r, badLandscape = r, badDay = r, badClass = r;
    replay.replay = true;
    retired.retired = true;
    badLandscape.landscape = 4;
    badDay.day = 4;
    badClass.raceClass = 3;
    const GameSettings fresh;
    for (const DayResult& bad : {replay, retired, badLandscape, badDay, badClass}) {
        GameSettings s;
        EXPECT_FALSE(recordChampionshipDay(s, bad));
        EXPECT_EQ(std::memcmp(s.statistics, fresh.statistics, sizeof s.statistics), 0);
        EXPECT_EQ(std::memcmp(s.championshipPlaces, fresh.championshipPlaces, sizeof s.championshipPlaces), 0);
        EXPECT_EQ(std::memcmp(s.bestLapMs, fresh.bestLapMs, sizeof s.bestLapMs), 0);
        EXPECT_EQ(std::memcmp(s.bestCourseMs, fresh.bestCourseMs, sizeof s.bestCourseMs), 0);
    }
}

TEST(RaceRules, LastDayPlacesReachTheSettingsFileClassFirst) {
    char pattern[] = "/tmp/racerules-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern, path = folder / "settings.ini";
    store::setSettingsFilePath(path.string());
    GameSettings s;
    DayResult r;
    r.landscape = 2;  // Siberia
    r.day = 3;
    r.raceClass = 1;
    r.racePlace = 2;
    r.overallPlace = 1;
    r.bestLapMs = 30000;
    r.finishMs = 95000;
    r.lapCount = 3;
    ASSERT_TRUE(recordChampionshipDay(s, r));
    ASSERT_TRUE(s.save());
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("Champ 123 = dword:2"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Champ 124 = dword:1"), std::string::npos);
    GameSettings back;
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.championshipPlaces[1][2][3], 2);
    EXPECT_EQ(back.championshipPlaces[1][2][kOverallPlace], 1);
    EXPECT_EQ(back.statistics[kStatChampionshipRaces], 1);
    store::setSettingsFilePath("");
    std::filesystem::remove_all(folder);
}

TEST(RaceRules, ResultStagesMoveByKeyAfterTheirMinimumOrByThemselves) {
    // A frame every 100 ms; `pressAt` the results clock of one key press
    // (-1: none). Each case gives the clock when each stage was reached.
    struct Case {
        const char* name;
        int place;
        int pressAt[3];
        int lapAt, standingsAt, menuAt, endAt;
    } cases[] = {
        {"podium, no keys", 2, {-1, -1, -1}, 30100, 60100, 90100, 120100},
        {"podium, early keys do nothing", 1, {500, 900, 1000}, 30100, 60100, 90100, 120100},
        {"podium, one key each", 3, {1100, 2100, 3100}, 1100, 2100, 3100, 120100},
        {"podium, one late key moves one stage", 1, {3100, -1, -1}, 3100, 60100, 90100, 120100},
        {"fourth place starts at the lap table", 4, {-1, -1, -1}, 0, 60100, 90100, 120100},
        {"fourth place, keys", 4, {2100, 5000, 9000}, 0, 2100, 5000, 120100},
    };
    for (const Case& c : cases) {
        ResultStages stages;
        stages.start(c.place);
        int reached[5] = {0, -1, -1, -1, -1};
        reached[ResultStages::kLapTable] = stages.stage() == ResultStages::kLapTable ? 0 : -1;
        for (int ms = 100; ms <= 130000; ms += 100) {
            bool key = ms == c.pressAt[0] || ms == c.pressAt[1] || ms == c.pressAt[2];
            ResultStages::Stage before = stages.stage();
            stages.advance(100, key);
            if (stages.stage() != before) {
                EXPECT_EQ(static_cast<int>(stages.stage()), static_cast<int>(before) + 1) << c.name << ": one stage";
                reached[stages.stage()] = ms;
            }
        }
        EXPECT_EQ(reached[ResultStages::kLapTable], c.lapAt) << c.name;
        EXPECT_EQ(reached[ResultStages::kStandings], c.standingsAt) << c.name;
        EXPECT_EQ(reached[ResultStages::kMenu], c.menuAt) << c.name;
        EXPECT_EQ(reached[ResultStages::kTimedOut], c.endAt) << c.name;
    }
}

TEST(RaceRules, ResultStageClocksRunOnlyInTheirStage) {
    ResultStages stages;
    stages.start(5);
    for (int i = 0; i < 30; ++i) stages.advance(100, false);
    stages.advance(100, true);  // 3100: to the standings
    ASSERT_EQ(stages.stage(), ResultStages::kStandings);
    for (int i = 0; i < 5; ++i) stages.advance(100, false);
    EXPECT_EQ(stages.lapStageMs(), 3100);
    EXPECT_EQ(stages.standingsStageMs(), 500);
    EXPECT_EQ(stages.resultsMs(), 3600);
}

TEST(RaceRules, OutOfAreaTimeAddsUpOverExcursions) {
    // One second more than 50 m outside, one second back inside, repeated:
    // the fourth excursion's first step passes 3000 ms.
    ResetTimer t;
    int steps = 0, resetAt = -1;
    for (int round = 0; round < 5 && resetAt < 0; ++round) {
        for (int i = 0; i < 50 && resetAt < 0; ++i)
            if (t.step(-60, false)) resetAt = steps + 1;
            else ++steps;
        for (int i = 0; i < 50 && resetAt < 0; ++i, ++steps)
            EXPECT_FALSE(t.step(i % 2 ? 10.0f : -50.0f, false)) << "50 m out is not yet outside";
    }
    EXPECT_EQ(resetAt, 3 * 100 + 1);
    EXPECT_EQ(t.outOfAreaMs(), 0);
    EXPECT_FALSE(t.warning());
}

TEST(RaceRules, CrashResetsAfterFiveSecondsWithAWarningBefore) {
    ResetTimer t;
    EXPECT_FALSE(t.step(0, true));
    int step = 1, warnedAt = -1;
    while (!t.step(0, false)) {
        ++step;
        if (warnedAt < 0 && t.warning()) warnedAt = step;
        ASSERT_LT(step, 1000);
    }
    ++step;
    EXPECT_EQ(warnedAt, 226);  // 4520 ms
    EXPECT_EQ(step, 251);      // 5020 ms
    EXPECT_FALSE(t.crashed());
    EXPECT_FALSE(t.warning());
    EXPECT_FALSE(t.step(0, false));
}

TEST(RaceRules, GhostTakesTheFirstOrAStrictlyFasterRun) {
    EXPECT_TRUE(takesGhost(-1, 90000, false));
    EXPECT_TRUE(takesGhost(90000, 89999, false));
    EXPECT_FALSE(takesGhost(90000, 90000, false));
    EXPECT_FALSE(takesGhost(90000, 95000, false));
    EXPECT_FALSE(takesGhost(-1, 80000, true));
    EXPECT_FALSE(takesGhost(90000, 80000, true));
    EXPECT_FLOAT_EQ(ghostAlpha(0), 0.0f);
    EXPECT_FLOAT_EQ(ghostAlpha(2), 0.2f);
    EXPECT_FLOAT_EQ(ghostAlpha(4), 0.4f);
    EXPECT_FLOAT_EQ(ghostAlpha(40), 0.4f);
}
