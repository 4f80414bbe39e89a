#include "game/race/NetRaceRecords.h"

#include "engine/system/GameSettings.h"
#include "game/race/RaceRules.h"

bool recordNetworkRace(GameSettings& settings, const NetRaceResult& r) {
    if (r.landscape < 0 || r.landscape > 3 || r.course < 0 || r.course > 3 || r.place < 1 || r.place > 6) return false;
    race_rules::lowerCourseRecords(settings, r.landscape, r.course, r.bestLapMs, r.finishMs);
    int32_t* s = settings.statistics;
    s[kStatNetworkRaces] += 1;
    s[kStatNetworkLaps] += r.lapCount;
    s[kStatNetworkLapsLed] += r.lapsLed;
    if (r.place == 1) s[kStatNetworkWins] += 1;
    if (r.place <= 3) s[kStatNetworkPodiums] += 1;
    return true;
}
