#pragma once
// Headless races of computer-flown aircraft on a generated landscape, stepped
// as a championship steps them: the pilot towards its next checkpoint, a
// stuck aircraft back to the start, a crash reset after 5 s, an aircraft out
// of the flying area for 3 s reset, the physics step, the checkpoint touch.
//
// A race script (README.md) starts with a `race` line. Learning runs fly the
// same race several times, carrying the pilot's course file over in a copy
// of the aircraft folder under $TMPDIR; build/dist is only read.
#include <string>
#include <string_view>
#include <vector>

struct RaceScript {
    std::string program;
    std::string landscape;
    int course = 0;
    int laps = 2;
    std::vector<std::string> aircraft;
    // Races flown in a row with the course file carried over (learning).
    int races = 1;
    // The longest race, simulated.
    float minutes = 10;
    uint32_t seed = 1;
    // Every this many steps a line of the pilot's state on stderr (0 none).
    int traceEvery = 0;
    // Each race recorded, restarted and replayed from its recording.
    bool replay = false;
    // The courses flown, each by every aircraft; empty: `course` alone.
    std::vector<int> courses;
    // The run fails unless at least this many races finish every lap with
    // no reset (-1: no such check).
    int cleanFloor = -1;
    // With `learn`: the run fails unless each aircraft's last race has no
    // more crashes than its first and a time at most this many per cent
    // above it (-1: no such check).
    float learnedPercent = -1;
};

struct RaceResult {
    std::string aircraft;
    std::vector<float> lapSeconds;
    bool finished = false;
    // Checkpoints touched in all.
    int checkpoints = 0;
    int crashes = 0;
    int resets = 0;
    int offCourse = 0;
    float divisor = 1;
    float seconds = 0;
    // With `replay`: steps replayed and the largest distance between the
    // main part and its recorded position, in all and while flying (not
    // crashed, not put back at the start in that step).
    int replaySteps = 0;
    float replayError = 0;
    float replayFlyingError = 0;
    // Every lap flown and never put back at the start.
    bool clean() const { return finished && resets == 0; }
};

// True when the script's first command is `race`.
bool isRaceScript(std::string_view text);
bool parseRaceScript(std::string_view text, const std::string& name, RaceScript& out, std::string& error);
// Every aircraft of the script flown alone on each course, `races` times
// each; one line per race on stdout. False with `error` when a landscape or
// aircraft does not load, or when fewer races than `cleanFloor` are clean.
bool runRaceScript(const RaceScript& script, std::vector<RaceResult>& results, std::string& error);
// The learning condition: the last race no worse in crashes than the first
// and at most `percent` per cent slower.
bool learningHolds(const RaceResult& first, const RaceResult& last, float percent);
std::string raceResultLine(const RaceScript& script, const RaceResult& result, int race);
std::string replayResultLine(const RaceScript& script, const RaceResult& result, int race);
