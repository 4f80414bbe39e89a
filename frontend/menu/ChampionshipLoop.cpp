#include "frontend/menu/ChampionshipLoop.h"

#include <cstdio>
#include <memory>

#include "engine/sound/SoundStream.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/MessageScreen.h"
#include "game/race/ChampionshipRace.h"
#include "game/raceutil/OpponentAircraft.h"
#include "game/raceutil/RaceUtilities.h"
#include "game/raceutil/RacingList.h"

const char* const kDayNotLoadedText =
    "The race day could not be loaded. The championship ends here; the days flown so far are kept.";

namespace {

constexpr int32_t kMusicFadeFromVolume = 65;
constexpr int32_t kMusicFadeMs = 3000;

}  // namespace

std::array<int, kChampionshipPilots> championshipAircraft(int playerIndex, const std::vector<std::string>& folderNames,
                                                          const std::vector<std::string>& racingNames) {
    std::array<int, kChampionshipPilots> pilots;
    pilots.fill(-1);
    if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= folderNames.size()) return pilots;
    pilots[0] = playerIndex;
    const int raceClass = aircraftClass(folderNames[static_cast<size_t>(playerIndex)]);
    for (int pilot = 1; pilot < kChampionshipPilots; ++pilot) {
        const int racing = opponentAircraft(raceClass, pilot, racingNames);
        const int index = racing < 0 ? -1 : indexOfName(folderNames, racingNames[static_cast<size_t>(racing)].c_str());
        pilots[static_cast<size_t>(pilot)] = index < 0 ? playerIndex : index;
    }
    return pilots;
}

ChampionshipEnd runChampionshipDays(const std::function<int(int, ChampionshipPoints&)>& raceDay,
                                    const std::function<bool()>& quit, ChampionshipPoints& points, int& daysRun) {
    points.fill(0);
    daysRun = 0;
    for (int day = 0; day < kChampionshipDays; ++day) {
        ++daysRun;
        const int result = raceDay(day, points);
        if (result < 0) return ChampionshipEnd::kDayFailed;
        if (result == 1) return ChampionshipEnd::kExit;
        if (quit()) return ChampionshipEnd::kQuit;
    }
    return ChampionshipEnd::kAllDays;
}

void runChampionship() {
    const GameSettings& s = theGameSettings;
    const std::array<int, kChampionshipPilots> pilots =
        championshipAircraft(s.aircraftIndex, aircraftNames, racingAircraftNames(aircraftNames, programFolder));
    if (pilots[0] < 0 || s.landscapeIndex < 0 || s.landscapeIndex >= kCourseCount) {
        std::fprintf(stderr, "championship: no aircraft %d or landscape %d\n", s.aircraftIndex, s.landscapeIndex);
        MessageScreen message(kDayNotLoadedText);
        message.run();
        return;
    }
    const int raceClass = aircraftClass(aircraftNames[static_cast<size_t>(pilots[0])]);
    stopStream(menuMusic);
    ChampionshipPoints points{};
    int daysRun = 0;
    auto day = [&](int number, ChampionshipPoints& total) {
        auto race = std::make_unique<ChampionshipRace>(total);
        race->landscape = s.landscapeIndex;
        race->courseVariant = number;
        race->raceClass = raceClass;
        race->setLapCount();
        race->aircraftIndex = pilots;
        return race->run();
    };
    ChampionshipEnd end = runChampionshipDays(day, [] { return quitRequested != 0; }, points, daysRun);
    if (end == ChampionshipEnd::kDayFailed && !quitRequested) {
        MessageScreen message(kDayNotLoadedText);
        message.run();
    }
    if (menuMusic) {
        menuMusic->startFade(kMusicFadeFromVolume, theGameSettings.musicVolume, kMusicFadeMs);
        playStreamLooped(menuMusic);
    }
}
