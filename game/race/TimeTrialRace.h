#pragma once
// Two laps of one course alone against a ghost: a second copy of the
// player's aircraft replaying the best run of this screen. The ghost and
// the best time live as long as the screen: retries and replays keep them,
// leaving forgets them. After each run the lap and total times show, the
// course's Lap and Course records are lowered, and the player can replay
// the run, retry or exit. run() returns 0, or -1 when it did not load.
#include <array>
#include <memory>
#include <string>

#include "game/race/CameraPath.h"
#include "game/race/FlightRecorder.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceRules.h"
#include "game/race/RaceScreen.h"

class Aircraft;
class Button;
class CellGrid;

class TimeTrialRace : public RaceScreen {
public:
    static constexpr int kLaps = 2;

    TimeTrialRace();
    ~TimeTrialRace() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void update() override;
    void render() override;
    void stepControls() override;
    void stepCheckpoints() override;
    void restart() override;
    Result setupScene() override;

    // The player passed its next checkpoint.
    void checkpointPassed();
    void finishRun();
    // Fly again: a new run against the ghost, or the last run replayed.
    void retry();
    void startReplay();

    // Set by the main menu before run: the aircraft (index into
    // aircraftNames) flown by the player and the ghost.
    int aircraftIndex = 0;
    // The player's aircraft flown by its computer pilot from the start (the
    // device tests and the demo tool; never the game).
    bool playerByComputer = false;
    // Off: the records go into theGameSettings but not to the file.
    bool saveRecords = true;

    const RaceProgress& progress() const { return progress_; }
    bool finished() const { return finished_; }
    bool replaying() const { return replaying_; }
    bool hasGhost() const { return hasGhost_; }
    bool ghostShown() const { return ghostShown_; }
    bool menuShown() const { return menuShown_; }
    int resultsMs() const { return resultsMs_; }
    Aircraft* aircraft(int which) const { return which == 0 || which == 1 ? aircraft_[which] : nullptr; }
    const FlightRecorder& ghostRecorder() const { return *ghostRecorder_; }
    const std::string& error() const { return error_; }

private:
    Result createAircraft();
    void makeElements();
    void releaseElements();
    void holdEngines(bool on);
    void showGhost(bool on);
    void fadeGhost();
    bool anyPress() const;
    void drawPanel(Button& top, const char* topText);

    std::array<Aircraft*, 2> aircraft_{};
    std::array<race_rules::ResetTimer, 2> resetTimers_;
    std::unique_ptr<FlightRecorder> playerRecorder_, ghostRecorder_;
    RaceProgress progress_, recordedProgress_;
    CameraPath intro_;
    bool replaying_ = false;
    bool hasGhost_ = false;
    bool ghostShown_ = false;
    bool finishProcessed_ = false;
    bool finished_ = false;
    bool menuShown_ = false;
    int resultsMs_ = 0;
    std::string error_;

    std::unique_ptr<Button> panel_, resumeButton_, replayButton_, retryButton_, exitButton_;
    std::unique_ptr<CellGrid> lapTable_;
};
