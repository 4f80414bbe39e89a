// The racing aircraft list over a fixture models folder: six aircraft
// headers among folders that are not racing aircraft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/Names.h"
#include "game/raceutil/RacingList.h"

TEST(RacingList, OnlyReadableCategoryOneHeadersInListOrder) {
    std::vector<std::string> folders = {"Cut",  "EZ-2",    "EZ-3", "EZ-4",  "EZ-5",  "EZ-6", "Hangar",
                                        "NoFile", "sounds", "Words", "Wrong", "ZI-1", "Missing"};
    sortNames(folders);
    const std::string program = std::string(SD_TEST_DATA_DIR) + "/select";
    EXPECT_EQ(racingAircraftNames(folders, program),
              (std::vector<std::string>{"EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6", "ZI-1"}));
    // Names that would leave the models folder are no aircraft.
    EXPECT_TRUE(racingAircraftNames({"../models/ZI-1", "/etc", ""}, program).empty());
    EXPECT_TRUE(racingAircraftNames(folders, program + "/nowhere").empty());
}
