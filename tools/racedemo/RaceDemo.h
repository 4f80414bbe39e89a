#pragma once
// The demo mode of the race screen: one aircraft on a landscape's course,
// flown by the keyboard or by its computer pilot, with the countdown and
// fly-by, the views and zoom, Escape pausing, laps by RaceProgress, and
// after the last lap the end sound, the pilot flying on and the trophy.
#include <string>

#include "game/race/CameraPath.h"
#include "game/race/RaceProgress.h"
#include "game/race/RaceScreen.h"

class AiPilot;

struct RaceDemoOptions {
    int landscape = 2;
    int course = 1;  // 0..3
    std::string aircraft = "ZI-1";
    bool computerPilot = false;
    int view = -1;  // -1: the View setting
    int laps = 2;
    bool report = false;  // steps and lap times on stdout
};

class RaceDemo : public RaceScreen {
public:
    explicit RaceDemo(RaceDemoOptions options);
    ~RaceDemo() override;

    Result load() override;
    void handleInput() override;
    void update() override;
    void render() override;
    void stepControls() override;
    void stepCheckpoints() override;
    void restart() override;
    Result setupScene() override;

    const RaceProgress& progress() const { return progress_; }
    bool finished() const { return finishedMs_ >= 0; }
    int resets() const { return resets_; }
    // Why load failed, for the tool's message.
    const std::string& error() const { return error_; }

protected:
    // Called once a frame between the world and the head-up display, for
    // timing the two apart.
    virtual void worldRendered() {}

private:
    Result createAircraft();

    RaceDemoOptions options_;
    Aircraft* aircraft_ = nullptr;
    AiPilot* pilot_ = nullptr;
    RaceProgress progress_;
    CameraPath intro_;
    int32_t finishedMs_ = -1;
    int32_t lapMs_ = 0;
    int32_t outOfAreaMs_ = 0, crashWaitMs_ = 0;
    bool crashed_ = false;
    int resets_ = 0;
    std::string error_;
};
