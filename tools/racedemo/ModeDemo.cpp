#include "tools/racedemo/ModeDemo.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "frontend/menu/ChampionshipLoop.h"
#include "game/race/ChampionshipRace.h"
#include "game/race/RaceModeSupport.h"
#include "game/race/TimeTrialRace.h"
#include "game/raceutil/RaceUtilities.h"
#include "game/raceutil/RacingList.h"

namespace {

std::vector<std::string> modelFolders() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(programFolder + "/models", error))
        if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
    sortNames(names);
    return names;
}

void printRecords(int landscape, int course, int raceClass, bool lastDay) {
    const GameSettings& s = theGameSettings;
    std::printf("racedemo: records: Lap %d%d = %d, Course %d%d = %d, Champ %d%d%d = %d", landscape, course,
                s.bestLapMs[landscape][course], landscape, course, s.bestCourseMs[landscape][course], raceClass,
                landscape, course, s.championshipPlaces[raceClass][landscape][course]);
    if (lastDay)
        std::printf(", Champ %d%d%d = %d", raceClass, landscape, kOverallPlace,
                    s.championshipPlaces[raceClass][landscape][kOverallPlace]);
    std::printf(", CR %d, CW %d, CP %d, CL %d, CLL %d\n", s.statistics[kStatChampionshipRaces],
                s.statistics[kStatChampionshipWins], s.statistics[kStatChampionshipPodiums],
                s.statistics[kStatChampionshipLaps], s.statistics[kStatChampionshipLapsLed]);
}

}  // namespace

int runChampionshipDemo(const ModeDemoOptions& options) {
    aircraftNames = modelFolders();
    const int player = indexOfName(aircraftNames, options.aircraft);
    const std::array<int, kChampionshipPilots> pilots =
        championshipAircraft(player, aircraftNames, racingAircraftNames(aircraftNames, programFolder));
    if (pilots[0] < 0) {
        std::fprintf(stderr, "racedemo: no aircraft %s in %s/models\n", options.aircraft.c_str(), programFolder.c_str());
        return 1;
    }
    ChampionshipRace::Points points{};
    auto race = std::make_unique<ChampionshipRace>(points);
    race->landscape = options.landscape;
    race->courseVariant = options.day;
    race->raceClass = aircraftClass(options.aircraft);
    race->setLapCount();
    race->aircraftIndex = pilots;
    race->playerByComputer = options.computerPilot;
    race->saveRecords = false;
    const int32_t result = race->run();
    if (result < 0) {
        std::fprintf(stderr, "racedemo: %s\n", race->error().empty() ? "the day did not start" : race->error().c_str());
        return 1;
    }
    const RaceProgress& p = race->progress();
    std::printf("racedemo: championship day %d on %s, class %d, %d laps, %d frames, %d steps, result %d%s\n",
                options.day + 1, courseName(options.landscape).c_str(), race->raceClass, p.lapCount(),
                race->frameCount, race->stepCount, result, race->finished() ? ", finished" : "");
    for (int i = 0; i < ChampionshipRace::kPilots; ++i) {
        const std::string finish = p.lap(i) >= p.lapCount() ? formatRaceTime(p.finishMs(i)) : "-";
        const int place = race->finished() ? race->racePlaces()[static_cast<size_t>(i)] : race->rankOf(i);
        std::printf("racedemo: %-7s %-5s lap %d finish %-9s place %d points %d\n",
                    i == 0 ? "Pilot 1" : ("Bot " + std::to_string(i + 1)).c_str(),
                    aircraftNames[static_cast<size_t>(pilots[static_cast<size_t>(i)])].c_str(), p.lap(i),
                    finish.c_str(), place, points[static_cast<size_t>(i)]);
    }
    if (race->recordsWritten()) printRecords(options.landscape, options.day, race->raceClass, options.day == 3);
    else std::printf("racedemo: no records written\n");
    return 0;
}

int runTimeTrialDemo(const ModeDemoOptions& options) {
    aircraftNames = modelFolders();
    auto trial = std::make_unique<TimeTrialRace>();
    trial->aircraftIndex = indexOfName(aircraftNames, options.aircraft);
    trial->landscape = options.landscape;
    trial->courseVariant = options.day;
    trial->playerByComputer = options.computerPilot;
    trial->saveRecords = false;
    if (trial->aircraftIndex < 0) {
        std::fprintf(stderr, "racedemo: no aircraft %s in %s/models\n", options.aircraft.c_str(), programFolder.c_str());
        return 1;
    }
    if (trial->run() < 0) {
        std::fprintf(stderr, "racedemo: %s\n", trial->error().empty() ? "the time trial did not start" : trial->error().c_str());
        return 1;
    }
    const RaceProgress& p = trial->progress();
    const GameSettings& s = theGameSettings;
    std::printf("racedemo: time trial on %s course %d, %d frames, %d steps, lap %d of %d%s\n",
                courseName(options.landscape).c_str(), options.day + 1, trial->frameCount, trial->stepCount, p.lap(0),
                p.lapCount(), trial->finished() ? ", finished" : "");
    std::printf("racedemo: best %s, ghost %s, records: Lap %d%d = %d, Course %d%d = %d\n",
                p.bestFinishMs() < 0 ? "-" : formatRaceTime(p.bestFinishMs()).c_str(), trial->hasGhost() ? "yes" : "no",
                options.landscape, options.day, s.bestLapMs[options.landscape][options.day], options.landscape,
                options.day, s.bestCourseMs[options.landscape][options.day]);
    return 0;
}
