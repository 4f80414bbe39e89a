#include "game/raceutil/OpponentAircraft.h"

#include "game/raceutil/RaceUtilities.h"

int opponentAircraft(int raceClass, int pilot, const std::vector<std::string>& names) {
    if (pilot < 1 || pilot > 5) return -1;
    int first = -1, second = -1;
    for (size_t i = 0; i < names.size() && second < 0; ++i) {
        if (aircraftClass(names[i]) != raceClass) continue;
        if (first < 0)
            first = static_cast<int>(i);
        else
            second = static_cast<int>(i);
    }
    if (first < 0) return -1;
    return pilot % 2 == 1 || second < 0 ? first : second;
}
