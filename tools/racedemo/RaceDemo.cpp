#include "tools/racedemo/RaceDemo.h"

#include <cmath>
#include <cstdio>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/MusicPlaylist.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/ui/ScreenElement.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/Random.h"
#include "engine/sound/SoundDevice.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace {

// Checkpoints one lap of the race records hold at most.
constexpr int kMaxCheckpoints = 64;
constexpr uint32_t kRaceSeed = 1;

Vector3 toVector3(Vec3 v) { return Vector3(v.x, v.y, v.z); }
Vec3 toVec3(Vector3 v) { return Vec3{v.x, v.y, v.z}; }

}  // namespace

RaceDemo::RaceDemo(RaceDemoOptions options) : options_(std::move(options)) {
    landscape = options_.landscape;
    courseVariant = options_.course;
}

RaceDemo::~RaceDemo() {
    if (music) music->stop();
    release();
}

Result RaceDemo::load() {
    Result r = RaceScreen::load();
    if (r != RC_OK) {
        error_ = "the head-up display's pictures do not load";
        return r;
    }
    r = setupScene();
    if (r != RC_OK) return r;
    return createAircraft();
}

Result RaceDemo::setupScene() {
    Result r = loadCourseScene(error_);
    if (r != RC_OK) return r;
    if (options_.view >= 0) theGameSettings.viewSettings.view = options_.view;
    setupViewAndStart();
    applySoundVolumes();
    return RC_OK;
}

Result RaceDemo::createAircraft() {
    AircraftFolders folders;
    folders.programFolder = programFolder;
    folders.context = theRenderContext;
    folders.soundDevice = theSoundDevice;
    useComputerPilots(folders);
    std::string why;
    aircraft_ = loadAircraft(*scene, options_.aircraft, folders, why);
    if (!aircraft_) {
        error_ = "the aircraft " + options_.aircraft + " does not load: " + why;
        return RC_FAIL;
    }
    pilot_ = dynamic_cast<AiPilot*>(aircraft_->pilot());
    if (pilot_) {
        pilot_->loadCourseData(folders.modelsFolder() + "/" + options_.aircraft, landscape, courseVariant);
        pilot_->setupWaypoints();
    }
    if (options_.computerPilot && !pilot_) {
        error_ = "the aircraft " + options_.aircraft + " has no computer pilot";
        return RC_FAIL;
    }
    aircraft_->setComputerFlown(options_.computerPilot);
    restart();
    return RC_OK;
}

void RaceDemo::restart() {
    if (!scene || !aircraft_) return;
    // The same inputs from here give the same race.
    seedRandom(kRaceSeed);
    applyWindSettings();
    scene->setStepCounter(0);
    scene->placeAllAtStart();
    scene->resetCheckpoints();
    scene->updateCameras();
    progress_ = RaceProgress();
    progress_.setLapCount(options_.laps);
    progress_.setCheckpointsPerLap(scene->checkpointCount());
    resetCountdown();
    finishedMs_ = -1;
    lapMs_ = 0;
    restMs = 0;
    outOfAreaMs_ = crashWaitMs_ = 0;
    crashed_ = false;
    keyAileron = keyElevator = keyRudder = keyThrottle = 0;
    const Part* main = aircraft_->part(0);
    Matrix r = main ? main->rotationMatrix() : Matrix();
    const int type = viewType(0);
    const PilotCameraView& eye = scene->camera(0).views[static_cast<size_t>(std::clamp(type, 0, 3))];
    buildIntroPath(intro_, toVector3(aircraft_->position()), Vector3(r.m[0][0], r.m[0][1], r.m[0][2]),
                   Vector3(r.m[2][0], r.m[2][1], r.m[2][2]), toVector3(eye.eye), type, countdownLengthMs);
}

void RaceDemo::handleInput() {
    RaceScreen::handleInput();
    if (escapePressed) paused = paused ? 0 : 1;
    if (paused) return;
    keyboardFlying(theGameSettings.controllerSource);
    zoomInFirstPilot();
    zoomOutFirstPilot();
    cycleView();
    if (restMs > restLimitMs && isActionPressed(kActionResetAircraft)) scene->placeAtStart(0);
}

void RaceDemo::update() {
    advanceCountdown();
    const int32_t stepsBefore = stepCount;
    RaceScreen::update();
    countdownSounds();
    if (paused) return;
    updatePrecipitation();
    if (music) {
        music->start();
        music->update(frameMs);
    }
    if (aircraft_) updateListener(0, *aircraft_);
    const int32_t stepped = (stepCount - stepsBefore) * 20;
    if (raceRunning && finishedMs_ < 0) {
        progress_.advanceNow(stepped);
        progress_.advanceLapTime(0, stepped);
        lapMs_ += stepped;
    } else if (finishedMs_ >= 0) {
        finishedMs_ += frameMs;
    }
    if (checkpointMessageMs > 0) checkpointMessageMs -= frameMs;
    drawMessages();
}

void RaceDemo::stepControls() {
    if (!aircraft_) return;
    restMs = aircraft_->atRest() ? restMs + 20 : 0;
    // Out of the flying area or crashed for too long: back to the start.
    outOfAreaMs_ = distanceToAreaEdge(*aircraft_, *scene) < 0 ? outOfAreaMs_ + 20 : 0;
    if (aircraft_->takeStatus().code == kStatusCrash) crashed_ = true;
    if (crashed_) crashWaitMs_ += 20;
    if (outOfAreaMs_ > 2500 || crashWaitMs_ > 4500) resetBlink();
    if (outOfAreaMs_ > 5000 || crashWaitMs_ > 6000) {
        scene->placeAtStart(0);
        outOfAreaMs_ = crashWaitMs_ = 0;
        crashed_ = false;
        ++resets_;
    }
    advanceBlink(20);
    // After the finish the pilot flies on.
    if ((options_.computerPilot || finishedMs_ >= 0) && pilot_) {
        aircraft_->setComputerFlown(true);
        aircraft_->mixer().setExpoAll(false);
        if (pilot_->stuck()) scene->placeAtStart(0);
        pilot_->setupWaypoints();
        pilot_->step(0.02f, progress_.checkpoint(0));
        return;
    }
    ChannelMixer& mixer = aircraft_->mixer();
    mixer.setChannel(0, aileronOut);
    mixer.setChannel(1, elevatorOut);
    mixer.setChannel(2, throttleOut);
    mixer.setChannel(3, rudderOut);
}

void RaceDemo::stepCheckpoints() {
    if (!aircraft_ || !scene || scene->checkpointCount() == 0) return;
    const int next = progress_.checkpoint(0);
    SceneObject* checkpoint = scene->checkpoint(next);
    if (!checkpoint || !touchesObject(*aircraft_, *checkpoint)) return;
    const int lapBefore = progress_.lap(0);
    progress_.passCheckpoint(0);
    checkpoint->setCheckpointActive(false);
    scene->checkpoint(progress_.checkpoint(0))->setCheckpointActive(true);
    checkpointMessageMs = checkpointMessageLengthMs;
    if (progress_.lap(0) != lapBefore) {
        if (options_.report)
            std::printf("racedemo: lap %d in %s at step %d\n", progress_.lap(0), formatRaceTime(lapMs_).c_str(),
                        stepCount + 1);
        lapMs_ = 0;
        if (progress_.lap(0) >= progress_.lapCount() && finishedMs_ < 0) {
            finishedMs_ = 0;
            playSample(endSound);
            if (options_.report)
                std::printf("racedemo: finished in %s at step %d\n", formatRaceTime(progress_.finishMs(0)).c_str(),
                            stepCount + 1);
        }
    }
}

void RaceDemo::render() {
    if (!theGraphicsDevice || !theRenderContext || !scene || !aircraft_) return;
    GraphicsDevice& gd = *theGraphicsDevice;
    RenderContext& context = *theRenderContext;
    context.beginScene();
    gd.clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
    context.setProjectionTransform(projection);
    Vec3 eye, target, up;
    if (!raceRunning) {
        CameraView v = intro_.evaluate(countdownElapsedMs);
        eye = toVec3(v.position);
        target = eye + toVec3(v.direction);
        up = toVec3(v.up);
    } else {
        const PilotCameraView& v = scene->camera(0).views[static_cast<size_t>(std::clamp(viewType(0), 0, 3))];
        eye = v.eye;
        target = v.target;
        up = v.up;
    }
    Matrix view = matrixLookAtLH(eye, target, up);
    context.setViewTransform(view);
    scene->render(view, eye, target, up);
    worldRendered();

    const int32_t a = hudAlpha;
    const int next = progress_.checkpoint(0);
    updateCheckArrow(eye, target - eye, scene->checkpoint(next)->position());
    lapCounter->setText((std::to_string(std::min(progress_.lap(0) + 1, progress_.lapCount())) + "/" +
                         std::to_string(progress_.lapCount()))
                            .c_str());
    raceTimeValue->setText(formatRaceTime(progress_.nowMs()).c_str());
    lapTimeValue->setText(formatRaceTime(lapMs_).c_str());
    checkpointTimeValue->setText(formatRaceTime(progress_.lastCheckpointTime(0)).c_str());
    if (a > 0) {
        setHudColours(a);
        drawHorizon(a, *aircraft_, 0);
        drawMapBlip(0xff0000u | static_cast<uint32_t>(a) << 24, *aircraft_);
    }
    if (paused) {
        announcement->setText("Paused - press Escape to fly on");
        announcement->draw(&gd, 0xffffffffu);
    } else if (raceRunning && announceAlpha != 0) {
        announcement->setText(announcementText.c_str());
        announcement->draw(&gd, 0x00ffffffu | announceAlpha);
    }
    drawMessageText();
    drawFlash();
    if (finishedMs_ >= 0) drawTrophy(1, finishedMs_);
    context.endScene();
}
