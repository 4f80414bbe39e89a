// flightrun's race scripts: the lines that choose courses and the floor of
// clean races.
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
}

TEST(RaceScript, BadCourseAndFloorLinesNameTheirLine) {
    const char* bad[] = {
        "race dist Wales 1 2\npilot ZI-1\ncourses\n",
        "race dist Wales 1 2\npilot ZI-1\ncourses 0 4\n",
        "race dist Wales 1 2\npilot ZI-1\ncourses 0 x\n",
        "race dist Wales 1 2\npilot ZI-1\nclean -1\n",
        "race dist Wales 1 2\npilot ZI-1\nclean 3 4\n",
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

}  // namespace
