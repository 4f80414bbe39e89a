#pragma once
// Which racing aircraft the player may choose: ZI-1 always, the others once
// the overall championship places of a class earn them; any other name never.
#include <string_view>

class GameSettings;

struct AircraftUnlock {
    bool unlocked = false;
    // The rule shown while the aircraft is locked; empty when unlocked.
    const char* text = "";
};

// Names are compared without regard to letter case.
AircraftUnlock aircraftUnlock(std::string_view aircraftName, const GameSettings& settings);
