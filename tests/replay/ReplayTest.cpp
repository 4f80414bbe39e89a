#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/AircraftReplay.h"
#include "world/scene/LandscapeLoader.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 3000;
constexpr uint32_t kSeed = 7;
const std::string kProgram = SD_DIST_DIR;

// ZI-1 alone on Siberia's course 2, its computer pilot reading its files.
struct RaceFixture {
    RenderContext context{nullptr};
    std::unique_ptr<Scene> loaded;
    PhysicsScene* scene = nullptr;
    Aircraft* aircraft = nullptr;
    AiPilot* pilot = nullptr;

    bool load(std::string& error) {
        if (!loadLandscape(context, kProgram, "Siberia", 2, false, {}, nullptr, flightSceneMakers(), loaded, error))
            return false;
        scene = dynamic_cast<PhysicsScene*>(loaded.get());
        AircraftFolders folders;
        folders.programFolder = kProgram;
        folders.models = kProgram + "/models";
        folders.context = &context;
        useComputerPilots(folders);
        std::string why;
        aircraft = scene ? loadAircraft(*scene, "ZI-1", folders, why) : nullptr;
        pilot = aircraft ? dynamic_cast<AiPilot*>(aircraft->pilot()) : nullptr;
        if (!pilot || scene->checkpointCount() == 0) {
            error = "no aircraft, pilot or checkpoints: " + why;
            return false;
        }
        aircraft->setComputerFlown(true);
        pilot->setupWaypoints();
        return true;
    }

    // The race's restart: generator and wind as before the race, everything
    // on its start (which resets the aircraft and its pilot), two settling
    // steps, placed again, the step counter at 0.
    void restart() {
        seedRandom(kSeed);
        scene->wind().reset();
        scene->placeAllAtStart();
        for (int i = 0; i < 2; ++i) {
            scene->step(kStep);
            scene->updateCameras();
        }
        scene->updateObjects(2 * kStep);
        scene->placeAllAtStart();
        scene->updateCameras();
        scene->setStepCounter(0);
        scene->resetCheckpoints();
    }

    Vec3 mainPosition() const { return AircraftReplay(*aircraft).mainPartPosition(); }
};

float distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        if (!fs::exists(kProgram + "/models/ZI-1") || !fs::exists(kProgram + "/landscapes"))
            GTEST_SKIP() << "no generated models or landscapes in " << kProgram;
        std::string error;
        ASSERT_TRUE(race_.load(error)) << error;
        recorder_ = std::make_unique<FlightRecorder>();
        record();
    }

    // The computer pilot flies the course; every step's inputs and position
    // go into the recorder, the position after each physics step into path_.
    void record() {
        race_.restart();
        AircraftReplay replay(*race_.aircraft);
        int next = 0;
        for (int step = 0; step < kSteps; ++step) {
            ASSERT_NE(race_.aircraft->takeStatus().code, kStatusCrash) << "crash at step " << step;
            ASSERT_GT(distanceToAreaEdge(*race_.aircraft, *race_.scene), -50.0f) << "out of the area at step " << step;
            ASSERT_FALSE(race_.pilot->stuck()) << "stuck at step " << step;
            race_.aircraft->mixer().setExpoAll(false);
            race_.pilot->setupWaypoints();
            race_.pilot->step(kStep, next);
            recordFlightStep(replay, *recorder_, race_.scene->stepCounter(), computerPilotInputs(*race_.pilot));
            race_.scene->step(kStep);
            path_.push_back(race_.mainPosition());
            if (touchesObject(*race_.aircraft, *race_.scene->checkpoint(next)) &&
                ++next == race_.scene->checkpointCount())
                next = 0;
        }
    }

    RaceFixture race_;
    std::unique_ptr<FlightRecorder> recorder_;
    std::vector<Vec3> path_;
};

TEST_F(ReplayTest, RecordedInputsAloneRetraceThePathBitForBit) {
    ASSERT_EQ(recorder_->stepCount(), kSteps);
    // Take-off, climb and turns towards the first checkpoint, 900 m away.
    EXPECT_GT(distance(path_.front(), path_.back()), 500.0f);
    race_.restart();
    recorder_->rewind();
    AircraftReplay replay(*race_.aircraft);
    for (int step = 0; step < kSteps; ++step) {
        replay.setExpoAll(false);
        const Vec3 recorded{recorder_->recordedX(), recorder_->recordedY(), recorder_->recordedZ()};
        const Vec3 now = race_.mainPosition();
        ASSERT_TRUE(now.x == recorded.x && now.y == recorded.y && now.z == recorded.z)
            << "before step " << step << " off by " << distance(now, recorded);
        writeControls(replay, {recorder_->aileron(), recorder_->elevator(), recorder_->rudder(), recorder_->throttle()});
        recorder_->nextStep();
        race_.scene->step(kStep);
        const Vec3 after = race_.mainPosition();
        const Vec3 want = path_[size_t(step)];
        ASSERT_TRUE(after.x == want.x && after.y == want.y && after.z == want.z)
            << "after step " << step << " off by " << distance(after, want);
    }
}

TEST_F(ReplayTest, PlaybackWithSnapshotsStaysWithinACentimetre) {
    race_.restart();
    recorder_->rewind();
    AircraftReplay replay(*race_.aircraft);
    float largest = 0;
    for (int step = 0; step < kSteps; ++step) {
        if (race_.aircraft->takeStatus().code == kStatusCrash) replay.setCrashed(true);
        playFlightStep(replay, *recorder_, race_.scene->stepCounter(), false);
        race_.scene->step(kStep);
        largest = std::max(largest, distance(race_.mainPosition(), path_[size_t(step)]));
    }
    std::printf("largest replay error over %d steps: %.6f m\n", kSteps, double(largest));
    EXPECT_LE(largest, 0.01f);
}

}  // namespace
