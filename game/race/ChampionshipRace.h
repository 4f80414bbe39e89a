#pragma once
// One day of a championship: the player against five computer pilots on one
// course of a landscape, in the class of the player's aircraft. The race
// counts laps and checkpoints, records all six aircraft so the day can be
// replayed, places the pilots, adds the day's points to the championship's,
// writes the player's records and counters, and shows the results in stages
// (trophy on the podium, lap table, championship table) and a results menu.
//
// run() returns 0 when the player retired (or chose Next Race in a paused
// replay), 1 for Exit (the championship ends), 2 for Next Race, -1 when the
// day did not load.
#include <algorithm>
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

class ChampionshipRace : public RaceScreen {
public:
    static constexpr int kPilots = race_rules::kPilots;
    using Points = std::array<int, kPilots>;

    // `points` is the championship's running total, kept by the caller; the
    // day adds its points when the race is finished or retired.
    explicit ChampionshipRace(Points& points);
    ~ChampionshipRace() override;

    Result load() override;
    void release() override;
    void onEnter() override;
    void handleInput() override;
    void update() override;
    void render() override;
    void stepControls() override;
    void stepCheckpoints() override;
    void restart() override;
    Result setupScene() override;

    // progress.lapCount from raceClass: 2, 3 or 5 laps.
    void setLapCount();
    // The running place 1..6 of `pilot`.
    int rankOf(int pilot) const;
    // Pilot `pilot` has passed its next checkpoint.
    void checkpointPassed(int pilot);
    // Places and points at the end: by finish time, then by rank; a retiring
    // player last. Nothing in a replay.
    void computePlaces(bool retired);
    void finishRace();
    void startReplay();

    // Set by the championship loop before run: the six pilots' aircraft
    // (indices into aircraftNames, pilot 0 the player's) and the class.
    std::array<int, kPilots> aircraftIndex{};
    int raceClass = 0;
    // The player's aircraft flown by its computer pilot from the start (the
    // device tests and the demo tool; never the game).
    bool playerByComputer = false;
    // Off: the records go into theGameSettings but not to the file (the demo tool).
    bool saveRecords = true;

    const RaceProgress& progress() const { return progress_; }
    bool finished() const { return finished_; }
    bool replaying() const { return replaying_; }
    race_rules::ResultStages::Stage stage() const { return stages_.stage(); }
    const std::array<int, kPilots>& racePlaces() const { return racePlace_; }
    const std::array<int, kPilots>& overallPlaces() const { return overallPlace_; }
    const Points& points() const { return points_; }
    Aircraft* aircraft(int pilot) const { return pilot >= 0 && pilot < kPilots ? aircraft_[pilot] : nullptr; }
    const FlightRecorder& recorder(int pilot) const { return *recorders_[static_cast<size_t>(std::clamp(pilot, 0, kPilots - 1))]; }
    // The records this day wrote (none before the finish, in a replay or on
    // a retire).
    bool recordsWritten() const { return recordsWritten_; }
    // Why load failed, for the tools.
    const std::string& error() const { return error_; }

private:
    Result loadThumbnails();
    Result createAircraft();
    void makeElements();
    void releaseElements();
    void holdAllEngines(bool on);
    race_rules::Distances distances() const;
    void fillResultTable();
    void drawStandings();
    void drawNameTags();
    void drawLapTable();
    void drawResultTable();
    // The translucent menu panel with two buttons over Exit.
    void drawPanel(Button& top, const char* topText, Button& middle, const char* middleText);
    bool anyPress() const;

    Points& points_;
    std::array<Aircraft*, kPilots> aircraft_{};
    std::array<std::unique_ptr<Texture>, kPilots> thumbnails_;
    std::array<std::unique_ptr<FlightRecorder>, kPilots> recorders_;
    std::array<race_rules::ResetTimer, kPilots> resetTimers_;
    RaceProgress progress_, recordedProgress_;
    race_rules::ResultStages stages_;
    std::array<int, kPilots> racePlace_{}, overallPlace_{};
    CameraPath intro_;
    bool replaying_ = false;
    bool finishProcessed_ = false;
    bool finished_ = false;
    bool menuShown_ = false;
    bool stageKey_ = false;
    bool recordsWritten_ = false;
    bool scored_ = false;
    std::string error_;

    std::unique_ptr<Button> panel_, resumeButton_, nextRaceButton_, replayButton_, retireButton_, exitButton_;
    std::unique_ptr<Label> nameTag_;
    std::unique_ptr<CellGrid> standingsTable_, standingsBackground_, lapTable_, resultTable_, resultBackground_;
};
