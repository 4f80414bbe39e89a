// The selection screens' rules without a device: unlocks, the info file,
// pages, the landscape screen's starting entry, title and pulse, and the bar
// easing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/GameSettings.h"
#include "frontend/select/AircraftInfo.h"
#include "frontend/select/SelectRules.h"
#include "frontend/select/UnlockRules.h"

namespace {

GameSettings withOverallPlaces(int aircraftClass, const int (&places)[4]) {
    GameSettings s;
    for (int l = 0; l < 4; ++l) s.championshipPlaces[aircraftClass][l][kOverallPlace] = places[l];
    return s;
}

TEST(UnlockRules, OverallPlacesOfAClassUnlockItsTwoAircraft) {
    struct Case {
        int aircraftClass;
        int places[4];
        const char* podiumAircraft;
        const char* winAircraft;  // null: the class has none
        bool podiumUnlocked, winUnlocked;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 1}, "EZ-2", "EZ-3", true, false},
        {0, {1, 1, 1, 1}, "EZ-2", "EZ-3", true, true},
        {0, {1, 1, 1, 0}, "EZ-2", "EZ-3", false, false},
        {0, {1, 4, 1, 1}, "EZ-2", "EZ-3", false, false},
        {1, {1, 2, 3, 1}, "EZ-4", "EZ-5", true, false},
        {1, {1, 1, 1, 1}, "EZ-4", "EZ-5", true, true},
        {1, {1, 1, 1, 0}, "EZ-4", "EZ-5", false, false},
        {2, {1, 2, 3, 1}, "EZ-6", nullptr, true, false},
        {2, {1, 1, 1, 0}, "EZ-6", nullptr, false, false},
    };
    for (const Case& c : cases) {
        const GameSettings s = withOverallPlaces(c.aircraftClass, c.places);
        SCOPED_TRACE(c.podiumAircraft + std::string(" ") + std::to_string(c.places[0]) + std::to_string(c.places[1]) +
                     std::to_string(c.places[2]) + std::to_string(c.places[3]));
        EXPECT_EQ(aircraftUnlock(c.podiumAircraft, s).unlocked, c.podiumUnlocked);
        if (c.winAircraft) {
            EXPECT_EQ(aircraftUnlock(c.winAircraft, s).unlocked, c.winUnlocked);
        }
        // Places of one class unlock nothing of another.
        for (const char* other : {"EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6"}) {
            bool ofThisClass = std::string(other) == c.podiumAircraft || (c.winAircraft && std::string(other) == c.winAircraft);
            if (!ofThisClass) {
                EXPECT_FALSE(aircraftUnlock(other, s).unlocked) << other;
            }
        }
    }
}

TEST(UnlockRules, TextsWhileLockedAndNamesInAnyCase) {
    const GameSettings fresh;
    struct Case {
        const char* name;
        bool unlocked;
        const char* text;
    };
    const Case cases[] = {
        {"ZI-1", true, ""},
        {"zi-1", true, ""},
        {"ez-2", false, "Unlock by achieving all podium finishes in Class C"},
        {"EZ-3", false, "Unlock by achieving all wins in Class C"},
        {"Ez-4", false, "Unlock by achieving all podium finishes in Class B"},
        {"EZ-5", false, "Unlock by achieving all wins in Class B"},
        {"EZ-6", false, "Unlock by achieving all podium finishes in Class A"},
        {"Glider", false, "This aircraft is unknown."},
        {"", false, "This aircraft is unknown."},
        {"EZ-7", false, "This aircraft is unknown."},
    };
    for (const Case& c : cases) {
        AircraftUnlock u = aircraftUnlock(c.name, fresh);
        EXPECT_EQ(u.unlocked, c.unlocked) << c.name;
        EXPECT_STREQ(u.text, c.text) << c.name;
    }
    GameSettings all;
    for (auto& byClass : all.championshipPlaces)
        for (auto& byLandscape : byClass) byLandscape[kOverallPlace] = 1;
    EXPECT_TRUE(aircraftUnlock("ez-3", all).unlocked);
    EXPECT_FALSE(aircraftUnlock("Glider", all).unlocked);
}

TEST(AircraftInfo, LinesNumbersAndFailures) {
    struct Case {
        const char* what;
        std::string text;
        std::string classText;
        std::vector<int> values;
    };
    const std::string long70(70, 'x');
    const Case cases[] = {
        {"plain", "ZI-1\nClass C electric trainer\n35 45 80 20 0 0\n", "Class C electric trainer", {35, 45, 80, 20, 0, 0}},
        {"windows line ends", "ZI-1\r\nTrainer\r\n1 2 3 4 5 6\r\n", "Trainer", {1, 2, 3, 4, 5, 6}},
        {"numbers on several lines", "A\nB\n10\n20 30\n40 7 8", "B", {10, 20, 30, 40, 7, 8}},
        {"a long line is cut and its rest is not the next line", "name\n" + long70 + "\n1 2 3 4 5 6",
         std::string(59, 'x'), {1, 2, 3, 4, 5, 6}},
        {"bar values kept within 0..100", "A\nB\n-5 150 100 0 -3 900", "B", {0, 100, 100, 0, -3, 900}},
        {"five numbers", "A\nB\n1 2 3 4 5", "Error", {0, 0, 0, 0, 0, 0}},
        {"a word for a number", "A\nB\n1 2 fast 4 5 6", "Error", {0, 0, 0, 0, 0, 0}},
        {"one line", "A", "Error", {0, 0, 0, 0, 0, 0}},
        {"empty", "", "Error", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        AircraftInfo info = parseAircraftInfo(c.text);
        EXPECT_EQ(info.classText, c.classText) << c.what;
        EXPECT_EQ(std::vector<int>(info.values, info.values + kInfoValueCount), c.values) << c.what;
    }
    AircraftInfo missing = readAircraftInfo(std::string(SD_TEST_DATA_DIR) + "/select/no such file.txt");
    EXPECT_EQ(missing.classText, "Error");
    EXPECT_EQ(missing.values[0], 0);
}

TEST(SelectRules, PagesOfAList) {
    EXPECT_EQ(pageCount(0, 6), 1);
    EXPECT_EQ(pageCount(1, 6), 1);
    EXPECT_EQ(pageCount(6, 6), 1);
    EXPECT_EQ(pageCount(7, 6), 2);
    EXPECT_EQ(pageCount(5, 4), 2);
    EXPECT_EQ(pageCount(8, 4), 2);
}

TEST(SelectRules, TheLandscapeScreenStartsOnTheStoredLandscapesName) {
    const std::vector<std::string> four = {"Arizona", "Mars", "Siberia", "Wales"};
    const std::vector<std::string> onlySiberia = {"Siberia"};
    const std::vector<std::string> five = {"Arizona", "Atlantis", "Mars", "Siberia", "Wales"};
    struct Case {
        const std::vector<std::string>* names;
        int stored, entry;
    };
    const Case cases[] = {
        {&four, 0, 0},        {&four, 3, 3},        {&onlySiberia, 2, 0}, {&onlySiberia, 0, 0},
        {&five, 1, 2},        {&five, 3, 4},        {&five, 4, 4},  // no fifth number: the stored entry
        {&five, 7, 0},        {&five, -1, 0},       {&four, 99, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startLandscapeEntry(*c.names, c.stored), c.entry) << c.names->size() << " " << c.stored;
    EXPECT_EQ(startLandscapeEntry({}, 2), 0);
}

TEST(SelectRules, TitleLine) {
    EXPECT_EQ(landscapeTitle("Siberia", 0), "Siberia: Day 1");
    EXPECT_EQ(landscapeTitle("Wales", 3), "Wales: Day 4");
    EXPECT_EQ(landscapeTitle("Mars", -1), "Mars Championship");
}

TEST(SelectRules, PulseRisesAndFallsOnceASecond) {
    const int ms[] = {0, 250, 500, 750, 1000, 1250, 1999, 2500};
    const int alpha[] = {127, 191, 255, 191, 127, 191, 127, 255};
    for (size_t i = 0; i < std::size(ms); ++i) EXPECT_EQ(landscapePulseAlpha(ms[i]), alpha[i]) << ms[i];
    for (int t = 0; t < 1000; ++t) {
        EXPECT_GE(landscapePulseAlpha(t), 127);
        EXPECT_LE(landscapePulseAlpha(t), 255);
    }
}

TEST(SelectRules, BarsEaseAndStopOnTheirTarget) {
    EXPECT_FLOAT_EQ(easeTowards(0, 35, 20), 1.4f);
    EXPECT_FLOAT_EQ(easeTowards(34.5f, 35, 20), 35);
    EXPECT_FLOAT_EQ(easeTowards(100, 0, 50), 96.5f);
    EXPECT_FLOAT_EQ(easeTowards(1, 0, 50), 0);
    EXPECT_FLOAT_EQ(easeTowards(20, 20, 50), 20);
    EXPECT_FLOAT_EQ(easeTowards(20, 30, -5), 20);
    // 80 is reached after 1143 ms.
    float v = 0;
    int ms = 0;
    while (v < 80) {
        v = easeTowards(v, 80, 1);
        ++ms;
    }
    EXPECT_EQ(ms, 1143);
}

}  // namespace
