#pragma once
// The rules of a race that need no device: laps per aircraft class, points
// per place, the running rank, the places at the end of a race, and what a
// finished race writes into the records and counters of the settings.
// The championship race, the time trial and the network race all use these,
// so a race is ranked and scored the same way in every mode.
//
// Pilot numbers run 0..pilotCount-1 with pilot 0 the player; pilotCount is
// at most RaceProgress::kMaxPilots (larger values are cut to it).
#include <array>

#include "game/race/RaceProgress.h"

class GameSettings;

namespace race_rules {

inline constexpr int kPilots = RaceProgress::kMaxPilots;

// 2, 3 and 5 laps for classes 0, 1 and 2; a class outside 0..2 is clamped.
int lapsForClass(int raceClass);

// 10, 7, 5, 3, 2, 1 for places 1..6; 0 for anything else.
int pointsForPlace(int place);

// Squared distance of each pilot to the checkpoint it heads for.
using Distances = std::array<float, kPilots>;

// The running place 1..pilotCount of `pilot`: 1 + the pilots with more laps,
// or the same laps and a higher next checkpoint, or the same laps and
// checkpoint and a strictly smaller squared distance. Pilots equal in all
// three share a place and the next place is skipped. 0 for a pilot outside
// 0..pilotCount-1.
int rankOf(const RaceProgress& progress, const Distances& distanceSquared, int pilot, int pilotCount = kPilots);

// Unique places 1..pilotCount at the end of a race: pilots that completed
// every lap by finish time, then the others by rankOf, ties to the lower
// pilot number. When the player retired it is placed last whatever its
// progress. Entries from pilotCount on are 0.
std::array<int, kPilots> racePlaces(const RaceProgress& progress, const Distances& distanceSquared, bool retired,
                                    int pilotCount = kPilots);

// Places 1..pilotCount by points, most first; equal points go to the lower
// pilot number. Entries from pilotCount on are 0.
std::array<int, kPilots> overallPlaces(const std::array<int, kPilots>& points, int pilotCount = kPilots);

// The player's result of one championship day, as the records want it.
struct DayResult {
    int landscape = 0;      // 0..3
    int day = 0;            // course variant 0..3; 3 is the last day
    int raceClass = 0;      // 0..2
    int racePlace = 0;      // 1..6
    int overallPlace = 0;   // 1..6, after this day's points
    int bestLapMs = 0;
    int finishMs = 0;
    int lapCount = 0;
    int lapsLed = 0;        // laps completed in 1st place
    bool replay = false;    // a replay writes nothing
    bool retired = false;   // a retire writes nothing
};

// Lowers the Lap and Course records of the landscape's course to the given
// times when they are smaller and positive; true when one changed.
// Nothing for a landscape or course outside 0..3.
bool lowerCourseRecords(GameSettings& settings, int landscape, int course, int bestLapMs, int finishMs);

// The day's Lap and Course records, the best place of the class on this
// landscape and day (written when none is stored or the new one is better),
// on the last day the overall place at day index kOverallPlace under the
// same rule, and the championship counters: races, laps, laps led, wins and
// podiums. Nothing for a replay, a retire, or a landscape, day or class out
// of range; false then.
bool recordChampionshipDay(GameSettings& settings, const DayResult& result);

// The results of a finished race in stages: the trophy (only on the
// podium), the lap table, the championship table and the results menu.
// A stage moves on by a newly pressed key or button once it has shown long
// enough, or by itself after a longer time; one press moves one stage. With
// the menu up nothing happens before kMenuTimeoutMs, which ends the race.
class ResultStages {
public:
    enum Stage { kTrophy, kLapTable, kStandings, kMenu, kTimedOut };
    static constexpr int kTrophyMinMs = 1000, kTrophyMaxMs = 30000;
    static constexpr int kLapMinMs = 2000, kLapMaxMs = 60000;
    static constexpr int kStandingsMinMs = 3000, kStandingsMaxMs = 90000;
    static constexpr int kMenuTimeoutMs = 120000;

    // Starts at the trophy when the place is 1..3, else at the lap table.
    void start(int place);
    // Advances the clocks by `ms`, then checks the stages in the order
    // standings, lap table, trophy: the first whose time allows it and
    // whose key or time-out is there moves on.
    void advance(int ms, bool keyPressed);

    Stage stage() const { return stage_; }
    int resultsMs() const { return resultsMs_; }
    // Time spent in the lap table and in the standings: their fade clocks.
    int lapStageMs() const { return lapStageMs_; }
    int standingsStageMs() const { return standingsStageMs_; }

private:
    Stage stage_ = kTrophy;
    int resultsMs_ = 0, lapStageMs_ = 0, standingsStageMs_ = 0;
};

// One aircraft's time outside the flying area and since a crash, per 20 ms
// step. Out-of-area time adds up over excursions and is not cleared on
// return; past its limit, or past the crash limit, the aircraft goes back to
// its start and the clock of that cause is cleared (with the crash flag).
class ResetTimer {
public:
    static constexpr int kStepMs = 20;
    static constexpr int kOutOfAreaLimitMs = 3000;
    static constexpr int kCrashLimitMs = 5000;
    // The player sees a warning flash this long before each reset.
    static constexpr int kOutOfAreaWarnMs = 2500;
    static constexpr int kCrashWarnMs = 4500;
    // How far outside the area's edge counts as out of the area.
    static constexpr float kOutsideMetres = 50.0f;

    // One step: `edgeDistance` is the signed distance to the area's edge
    // (negative outside), `crashedNow` a crash reported this step. True when
    // the aircraft is to go back to its start now.
    bool step(float edgeDistance, bool crashedNow);
    // The warning flash should show this step.
    bool warning() const { return outOfAreaMs_ > kOutOfAreaWarnMs || crashWaitMs_ > kCrashWarnMs; }
    void clear() { *this = ResetTimer(); }

    bool crashed() const { return crashed_; }
    int outOfAreaMs() const { return outOfAreaMs_; }
    int crashWaitMs() const { return crashWaitMs_; }

private:
    int outOfAreaMs_ = 0;
    int crashWaitMs_ = 0;
    bool crashed_ = false;
};

// A time trial's run becomes the ghost when it is no replay and it is the
// first finish (`bestFinishMs` below 0) or strictly faster.
bool takesGhost(int bestFinishMs, int finishMs, bool replay);
// The ghost's transparency at `distance` metres from the player: 0.1 per
// metre, at most 0.4.
float ghostAlpha(float distance);

}  // namespace race_rules
