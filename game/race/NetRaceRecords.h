#pragma once
// What a finished network race writes into the records and counters.
class GameSettings;

struct NetRaceResult {
    int landscape = 0;  // 0..3
    int course = 0;     // 0..3
    int place = 0;      // 1..6
    int bestLapMs = 0;
    int finishMs = 0;
    int lapCount = 0;
    int lapsLed = 0;    // laps completed in 1st place
};

// The course's Lap and Course records lowered, then the network counters:
// races +1, laps + lapCount, laps led, a win on place 1, a podium on 1..3.
// False, nothing written, for a landscape, course or place out of range.
bool recordNetworkRace(GameSettings& settings, const NetRaceResult& result);
