// flightrun's race scripts: the lines that choose courses, the floor of
// clean races and the learning condition.
#include <gtest/gtest.h>

#include "tools/flightrun/RaceRun.h"

namespace {

TEST(RaceScript, CoursesAndTheCleanFloorRead) {
    RaceScript script;
    std::string error;
    ASSERT_TRUE(parseRaceScript("race dist Wales 1 2\ncourses 0 2 3\npilot ZI-1\nclean 4\n", "s", script, error))
        << error;
    EXPECT_EQ(script.course, 1);
    EXPECT_EQ(script.courses, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(script.cleanFloor, 4);

    ASSERT_TRUE(parseRaceScript("race dist Wales 1 2\npilot ZI-1\n", "s", script, error)) << error;
    EXPECT_TRUE(script.courses.empty());
    EXPECT_EQ(script.cleanFloor, -1);
    EXPECT_EQ(script.learnedPercent, -1);

    ASSERT_TRUE(parseRaceScript("race dist Wales 1 2\npilot ZI-1\nlearn 5\nlearned 2\n", "s", script, error)) << error;
    EXPECT_EQ(script.races, 5);
    EXPECT_EQ(script.learnedPercent, 2);
}

TEST(RaceScript, BadCourseAndFloorLinesNameTheirLine) {
    const char* bad[] = {
        "race dist Wales 1 2\npilot ZI-1\ncourses\n",
        "race dist Wales 1 2\npilot ZI-1\ncourses 0 4\n",
        "race dist Wales 1 2\npilot ZI-1\ncourses 0 x\n",
        "race dist Wales 1 2\npilot ZI-1\nclean -1\n",
        "race dist Wales 1 2\npilot ZI-1\nclean 3 4\n",
        "race dist Wales 1 2\npilot ZI-1\nlearned\n",
        "race dist Wales 1 2\npilot ZI-1\nlearned -1\n",
        "race dist Wales 1 2\npilot ZI-1\nlearned 101\n",
        "race dist Wales 1 2\npilot ZI-1\nlearned x\n",
    };
    for (const char* text : bad) {
        RaceScript script;
        std::string error;
        EXPECT_FALSE(parseRaceScript(text, "s", script, error)) << text;
        EXPECT_NE(error.find("s, line 3"), std::string::npos) << error;
    }
}

TEST(RaceScript, ACleanRaceFinishedEveryLapWithNoReset) {
    RaceResult r;
    r.finished = true;
    EXPECT_TRUE(r.clean());
    r.resets = 1;
    EXPECT_FALSE(r.clean());
    r.resets = 0;
    r.finished = false;
    EXPECT_FALSE(r.clean());
}

// The last learning race against the first: no more crashes, and a time at
// most the given per cent above.
TEST(RaceScript, LearningHoldsOnCrashesAndTime) {
    struct Case {
        int firstCrashes, lastCrashes;
        float firstSeconds, lastSeconds;
        bool holds;
    };
    const Case cases[] = {
        {0, 0, 200, 200, true},  {2, 1, 200, 180, true},  {0, 0, 200, 204, true},  {0, 0, 200, 204.1f, false},
        {0, 1, 200, 150, false}, {3, 3, 600, 600, true},  {1, 0, 300, 307, false},
    };
    for (const Case& c : cases) {
        RaceResult first, last;
        first.crashes = c.firstCrashes;
        first.seconds = c.firstSeconds;
        last.crashes = c.lastCrashes;
        last.seconds = c.lastSeconds;
        EXPECT_EQ(learningHolds(first, last, 2), c.holds)
            << c.firstCrashes << " " << c.lastCrashes << " " << c.firstSeconds << " " << c.lastSeconds;
    }
}

}  // namespace
