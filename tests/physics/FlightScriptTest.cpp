#include <gtest/gtest.h>

#include "tools/flightrun/FlightScript.h"

namespace {

TEST(FlightScript, ReadsEveryCommand) {
    const char* text =
        "# a drop\n"
        "ground 0 200\n"
        "start 10 0 20 1 0 0 0 1\n"
        "body cube 0 10 0 1\n"
        "pilot p1 box 1.2 0.07 0.13 0.07 0.4\n"
        "seed 7\n"
        "steps 300\n"
        "print 10\n";
    FlightScript s;
    std::string error;
    ASSERT_TRUE(parseFlightScript(text, "drop.txt", s, error)) << error;
    EXPECT_TRUE(s.hasGround);
    EXPECT_EQ(s.groundSize, 200);
    ASSERT_EQ(s.starts.size(), 1u);
    EXPECT_EQ(s.starts[0].position.x, 10);
    EXPECT_EQ(s.starts[0].direction.x, 1);
    EXPECT_TRUE(s.starts[0].enabled);
    ASSERT_EQ(s.bodies.size(), 1u);
    EXPECT_EQ(s.bodies[0].name, "cube");
    EXPECT_EQ(s.bodies[0].position.y, 10);
    ASSERT_EQ(s.pilots.size(), 1u);
    EXPECT_FLOAT_EQ(s.pilots[0].mass, 1.2f);
    EXPECT_FLOAT_EQ(s.pilots[0].moi.y, 0.13f);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.steps, 300);
    EXPECT_EQ(s.printEvery, 10);
}

TEST(FlightScript, RefusesABadLineByNumberAndReason) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"steps 10\nfly 3\n", "s.txt, line 2: unknown command \"fly\""},
        {"ground 0\n", "s.txt, line 1: the line ends where the ground size was expected"},
        {"ground 0 -5\n", "s.txt, line 1: the ground size must be above 0"},
        {"body a 0 x 0 1\n", "s.txt, line 1: a body position was expected, not \"x\""},
        {"body a 0 0 0 1 9\n", "s.txt, line 1: the line goes on after its last value"},
        {"body a 0 nan 0 1\n", "s.txt, line 1: a body position was expected"},
        {"pilot p sphere 1 1 1 1 1\n", "s.txt, line 1: a pilot is a box"},
        {"pilot p box 1 1 0 1 1\n", "s.txt, line 1: an inertia must be above 0"},
        {"start 0 0 0 1 0 0 4 1\n", "s.txt, line 1: a start list 0..3"},
        {"\n\nsteps -1\n", "s.txt, line 3: a step count"},
        {"print 0\n", "s.txt, line 1: a print interval"},
        {"body a 0 2e5 0 1\n", "s.txt, line 1: a body position must lie within 100000"},
        {"body a 0 0 0 1e30\n", "s.txt, line 1: the edge must be at most 1000"},
        {"pilot p box 1e30 1 1 1 1\n", "s.txt, line 1: the mass must be at most 1e+06"},
        {"body aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 0 0 0 1\n",
         "s.txt, line 1: a name is longer than 63 characters"},
    };
    for (const Case& c : cases) {
        FlightScript s;
        std::string error;
        EXPECT_FALSE(parseFlightScript(c.text, "s.txt", s, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(FlightScript, HoldsNoMoreThanEightPilots) {
    std::string text;
    for (int i = 0; i < 9; ++i) text += "pilot p box 1 1 1 1 1\n";
    FlightScript s;
    std::string error;
    EXPECT_FALSE(parseFlightScript(text, "s.txt", s, error));
    EXPECT_EQ(error, "s.txt, line 9: at most 8 pilots have start slots");
}

}  // namespace
