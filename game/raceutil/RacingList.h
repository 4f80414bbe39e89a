#pragma once
// The racing aircraft list: the aircraft a player or a computer pilot can
// race. The championship's opponent choice, the network race and the aircraft
// selection use this list, never the raw folder list.
#include <string>
#include <vector>

inline constexpr int kRacingCategory = 1;

// The entries of `folderNames` (the sorted sub-folders of "models") whose
// physics file models/NAME/NAME.kwm reads and whose header names start
// category 1, in the order of `folderNames`. Folders that are no aircraft (the
// sounds folder, no physics file, a header cut short or not numeric) are left
// out.
std::vector<std::string> racingAircraftNames(const std::vector<std::string>& folderNames,
                                             const std::string& programFolder);
