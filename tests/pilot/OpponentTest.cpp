// The five computer pilots' aircraft chosen by class from the racing list.
#include <gtest/gtest.h>

#include "game/raceutil/OpponentAircraft.h"

namespace {

TEST(Opponents, PilotsFlyTheTwoAircraftOfTheirClass) {
    const std::vector<std::string> six = {"EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6", "ZI-1"};
    struct Case {
        int raceClass;
        std::vector<std::string> names;
        int odd, even;
    };
    const Case cases[] = {
        {0, six, 0, 5},                                    // EZ-2, ZI-1
        {1, six, 1, 2},                                    // EZ-3, EZ-4
        {2, six, 3, 4},                                    // EZ-5, EZ-6
        {1, {"EZ-2", "EZ-3", "EZ-5", "EZ-6", "ZI-1"}, 1, 1},  // without EZ-4: all fly EZ-3
        {2, {"EZ-2", "ZI-1"}, -1, -1},                     // none: the player's
    };
    for (const Case& c : cases) {
        for (int pilot = 1; pilot <= 5; ++pilot)
            EXPECT_EQ(opponentAircraft(c.raceClass, pilot, c.names), pilot % 2 ? c.odd : c.even)
                << "class " << c.raceClass << " pilot " << pilot << " of " << c.names.size();
    }
    EXPECT_EQ(opponentAircraft(0, 0, six), -1);
    EXPECT_EQ(opponentAircraft(0, 6, six), -1);
}

}  // namespace
