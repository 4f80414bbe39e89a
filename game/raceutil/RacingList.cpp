#include "game/raceutil/RacingList.h"

#include "flight/aircraft/AircraftLoader.h"

std::vector<std::string> racingAircraftNames(const std::vector<std::string>& folderNames,
                                             const std::string& programFolder) {
    AircraftFolders folders;
    folders.programFolder = programFolder;
    std::vector<std::string> racing;
    for (const std::string& name : folderNames) {
        PhysicsFileHeader header;
        std::string why;
        if (readPhysicsFileHeader(folders, name, header, why) && header.startCategory == kRacingCategory)
            racing.push_back(name);
    }
    return racing;
}
