#include "frontend/select/UnlockRules.h"

#include "engine/system/GameSettings.h"
#include "engine/system/Names.h"

namespace {

enum class Needs { Nothing, Podiums, Wins };

struct Rule {
    const char* name;
    Needs needs;
    int aircraftClass;  // C 0, B 1, A 2
    const char* text;
};

const Rule kRules[] = {
    {"ZI-1", Needs::Nothing, 0, ""},
    {"EZ-2", Needs::Podiums, 0, "Unlock by achieving all podium finishes in Class C"},
    {"EZ-3", Needs::Wins, 0, "Unlock by achieving all wins in Class C"},
    {"EZ-4", Needs::Podiums, 1, "Unlock by achieving all podium finishes in Class B"},
    {"EZ-5", Needs::Wins, 1, "Unlock by achieving all wins in Class B"},
    {"EZ-6", Needs::Podiums, 2, "Unlock by achieving all podium finishes in Class A"},
};

}  // namespace

AircraftUnlock aircraftUnlock(std::string_view aircraftName, const GameSettings& settings) {
    for (const Rule& rule : kRules) {
        if (compareIgnoringCase(aircraftName, rule.name) != 0) continue;
        bool earned = rule.needs == Needs::Nothing ||
                      (rule.needs == Needs::Podiums && settings.hasPodiumsInAllChampionships(rule.aircraftClass)) ||
                      (rule.needs == Needs::Wins && settings.hasWonAllChampionships(rule.aircraftClass));
        return earned ? AircraftUnlock{true, ""} : AircraftUnlock{false, rule.text};
    }
    return AircraftUnlock{false, "This aircraft is unknown."};
}
