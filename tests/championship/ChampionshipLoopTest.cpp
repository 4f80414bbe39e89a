// The championship loop without a device: who flies what, and how the days
// follow one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/Names.h"
#include "frontend/menu/ChampionshipLoop.h"
#include "game/raceutil/RacingList.h"

namespace {

// The six aircraft among a sounds folder without a physics file and a
// folder of another category.
std::vector<std::string> fixtureFolders() {
    std::vector<std::string> folders = {"EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6", "Hangar", "sounds", "ZI-1"};
    sortNames(folders);
    return folders;
}

std::vector<std::string> namesOf(const std::array<int, kChampionshipPilots>& pilots,
                                 const std::vector<std::string>& folders) {
    std::vector<std::string> names;
    for (int index : pilots) names.push_back(index < 0 ? "?" : folders[static_cast<size_t>(index)]);
    return names;
}

}  // namespace

TEST(ChampionshipLoop, OpponentsFlyTheAircraftOfThePlayersClass) {
    const std::vector<std::string> folders = fixtureFolders();
    const std::vector<std::string> racing =
        racingAircraftNames(folders, std::string(SD_TEST_DATA_DIR) + "/select");
    ASSERT_EQ(racing.size(), 6u);
    struct Case {
        const char* player;
        std::vector<std::string> pilots;
    } cases[] = {
        {"ZI-1", {"ZI-1", "EZ-2", "ZI-1", "EZ-2", "ZI-1", "EZ-2"}},
        {"EZ-2", {"EZ-2", "EZ-2", "ZI-1", "EZ-2", "ZI-1", "EZ-2"}},
        {"EZ-4", {"EZ-4", "EZ-3", "EZ-4", "EZ-3", "EZ-4", "EZ-3"}},
        {"EZ-6", {"EZ-6", "EZ-5", "EZ-6", "EZ-5", "EZ-6", "EZ-5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(championshipAircraft(indexOfName(folders, c.player), folders, racing), folders), c.pilots)
            << c.player;
    // A class with nothing to race: everybody flies the player's aircraft.
    const std::vector<std::string> onlyZi = {"ZI-1"};
    EXPECT_EQ(namesOf(championshipAircraft(indexOfName(folders, "EZ-4"), folders, onlyZi), folders),
              std::vector<std::string>(6, "EZ-4"));
    // A player index outside the list gives no championship.
    EXPECT_EQ(championshipAircraft(-1, folders, racing)[0], -1);
    EXPECT_EQ(championshipAircraft(static_cast<int>(folders.size()), folders, racing)[3], -1);
}

TEST(ChampionshipLoop, DaysGoOnUntilExitOrAFailedDayWithPointsCarriedOver) {
    struct Case {
        const char* name;
        std::vector<int> results;  // what each day returns
        ChampionshipEnd end;
        int days;
    } cases[] = {
        {"four days", {2, 0, 2, 2}, ChampionshipEnd::kAllDays, 4},
        {"exit on day 2", {2, 1, 2, 2}, ChampionshipEnd::kExit, 2},
        {"a retire goes on", {0, 0, 0, 0}, ChampionshipEnd::kAllDays, 4},
        {"a day that does not load", {2, 2, -1, 2}, ChampionshipEnd::kDayFailed, 3},
    };
    for (const Case& c : cases) {
        ChampionshipPoints points{};
        points.fill(99);  // a fresh championship starts at 0
        std::vector<int> seenFirst;
        int days = 0;
        auto day = [&](int number, ChampionshipPoints& total) {
            seenFirst.push_back(total[0]);
            total[0] += 10;
            total[5] += number;
            return c.results[static_cast<size_t>(number)];
        };
        EXPECT_EQ(runChampionshipDays(day, [] { return false; }, points, days), c.end) << c.name;
        EXPECT_EQ(days, c.days) << c.name;
        ASSERT_EQ(seenFirst.size(), static_cast<size_t>(c.days)) << c.name;
        for (int d = 0; d < c.days; ++d) EXPECT_EQ(seenFirst[static_cast<size_t>(d)], 10 * d) << c.name;
        EXPECT_EQ(points[0], 10 * c.days) << c.name;
    }
}

TEST(ChampionshipLoop, AQuitRequestEndsItAfterTheDay) {
    ChampionshipPoints points{};
    int days = 0, raced = 0;
    auto day = [&](int, ChampionshipPoints&) { return ++raced == 2 ? 2 : 0; };
    EXPECT_EQ(runChampionshipDays(day, [&] { return raced == 2; }, points, days), ChampionshipEnd::kQuit);
    EXPECT_EQ(days, 2);
}
