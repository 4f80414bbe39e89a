#include "game/race/TimeTrialRace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/MusicPlaylist.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/ContentNames.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/MessageScreen.h"
#include "engine/ui/ScreenHost.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/AircraftReplay.h"
#include "game/race/RaceModeSupport.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace {

constexpr int kLapRows = 5;
// The ghost's blip once the head-up display has faded in.
constexpr int kGhostBlipAlpha = 0x77;
constexpr float kGhostOpacity = 0.4f;

void setText(CellGrid& grid, int row, int column, const char* text) {
    if (Button* cell = grid.cell(row, column)) {
        cell->setText(text);
        cell->setTextScale(1.5f);
    }
}

void setPartOpacity(Aircraft& aircraft, float opacity) {
    for (int i = 0; i < aircraft.partCount(); ++i)
        if (Part* part = aircraft.part(i)) part->setOpacity(opacity);
}

}  // namespace

TimeTrialRace::TimeTrialRace()
    : playerRecorder_(std::make_unique<FlightRecorder>()), ghostRecorder_(std::make_unique<FlightRecorder>()) {
    hudAlpha = 0xff;
}

TimeTrialRace::~TimeTrialRace() {
    if (music) music->stop();
    TimeTrialRace::release();
}

Result TimeTrialRace::setupScene() {
    aircraft_.fill(nullptr);
    Result r = race_mode::loadScene(*this, error_);
    if (r != RC_OK) std::fprintf(stderr, "time trial: %s\n", error_.c_str());
    return r;
}

Result TimeTrialRace::load() {
    Result r = RaceScreen::load();
    if (r != RC_OK) {
        error_ = "the head-up display's pictures do not load";
        return r;
    }
    r = setupScene();
    if (r == RC_OK) r = createAircraft();
    if (r != RC_OK) return r;
    makeElements();
    if (theScreenHost) lastClockMs = theScreenHost->now();
    return RC_OK;
}

void TimeTrialRace::release() {
    releaseElements();
    aircraft_.fill(nullptr);
    RaceScreen::release();
}

Result TimeTrialRace::createAircraft() {
    aircraft_.fill(nullptr);
    const bool known = aircraftIndex >= 0 && static_cast<size_t>(aircraftIndex) < aircraftNames.size();
    for (int i = 0; i < 2; ++i) {
        Aircraft* a = known ? race_mode::loadRacer(*scene, aircraftNames[static_cast<size_t>(aircraftIndex)], landscape,
                                                   courseVariant, error_)
                            : nullptr;
        if (!a) {
            if (!known) error_ = "no aircraft number " + std::to_string(aircraftIndex);
            std::fprintf(stderr, "time trial: %s\n", error_.c_str());
            release();
            MessageScreen message(languageTable.text(223).c_str());
            message.run();
            return GFXERR_NOTAVAILABLE;
        }
        aircraft_[static_cast<size_t>(i)] = a;
    }
    Aircraft& ghost = *aircraft_[1];
    ghost.setGhost(true);
    ghost.setComputerFlown(false);
    setPartOpacity(ghost, kGhostOpacity);
    restart();
    applySoundVolumes();
    scene->stopAllSounds();
    restart();
    // After a device reset the run starts again, the ghost and a replay from
    // their beginnings.
    ghostRecorder_->rewind();
    if (replaying_) playerRecorder_->rewind();
    return RC_OK;
}

void TimeTrialRace::makeElements() {
    GraphicsDevice* gd = theGraphicsDevice;
    ElementInput* input = programInput();
    panel_ = std::make_unique<Button>(0.2f, 0.3f, 0.6f, 0.4f, gd, blackTexture(), nullptr);
    auto button = [&](const char* text, float y) {
        return std::make_unique<Button>(text, 0.4f, y, 0.2f, 0.06f, gd, buttonTexture, input);
    };
    resumeButton_ = button("Resume", 0.41f);
    replayButton_ = button("Replay", 0.41f);
    retryButton_ = button("Retry", 0.48f);
    exitButton_ = button("Exit", 0.55f);
    lapTable_ = std::make_unique<CellGrid>(kLapRows + 2, 2, gd);
    lapTable_->setOrigin(0.25f, 0.25f);
    lapTable_->setCellSize(0.15f, 0.07f);
    lapTable_->setCellGaps(0, 0);
    lapTable_->setColumnWidth(0.3f, 1);
    lapTable_->layout();
    setText(*lapTable_, 0, 0, "Lap");
    setText(*lapTable_, 0, 1, "Time");
    for (int row = 1; row <= kLapRows + 1; ++row) {
        setText(*lapTable_, row, 0, row <= kLapRows ? std::to_string(row).c_str() : "Total");
        setText(*lapTable_, row, 1, "09:59:999");
    }
    for (int row = 0; row <= kLapRows + 1; ++row)
        for (int c = 0; c < 2; ++c)
            if (Button* cell = lapTable_->cell(row, c)) cell->setTexture(blackTexture());
    if (finishProcessed_) race_mode::fillLapTable(*lapTable_, replaying_ ? recordedProgress_ : progress_, 0, 0, 0);
}

void TimeTrialRace::releaseElements() {
    panel_.reset();
    resumeButton_.reset();
    replayButton_.reset();
    retryButton_.reset();
    exitButton_.reset();
    lapTable_.reset();
}

void TimeTrialRace::holdEngines(bool on) {
    for (Aircraft* a : aircraft_)
        if (a) a->holdEngines(on);
}

void TimeTrialRace::showGhost(bool on) {
    Aircraft* ghost = aircraft_[1];
    if (!ghost) return;
    if (on) {
        ghost->enableBodies();
        ghost->show();
    } else {
        ghost->disableBodies();
        ghost->hide();
    }
    ghost->setPhysicsActive(on);
    ghostShown_ = on;
}

void TimeTrialRace::restart() {
    if (!scene || !aircraft_[0] || !aircraft_[1]) return;
    restMs = 0;
    resetCountdown();
    for (auto& t : resetTimers_) t.clear();
    aircraft_[0]->setComputerFlown(playerByComputer);
    blink = hud::Blink();
    keyAileron = keyElevator = keyRudder = keyThrottle = 0;
    steppedMs = 0;
    finished_ = finishProcessed_ = menuShown_ = false;
    resultsMs_ = 0;
    checkpointMessageMs = 0;

    race_mode::settleAtStart(*this);
    if (!replaying_) playerRecorder_->clearRecording();
    playerRecorder_->setStartState(race_mode::flightStateOf(*aircraft_[0]));
    if (hasGhost_) {
        showGhost(true);
        race_mode::putOnState(*aircraft_[1], ghostRecorder_->startState());
    } else {
        race_mode::putOnState(*aircraft_[1], playerRecorder_->startState());
        showGhost(false);
    }
    progress_.clear();
    progress_.setLapCount(kLaps);
    progress_.setCheckpointsPerLap(scene->checkpointCount());
    race_mode::buildIntro(*this, intro_, *aircraft_[0]);
    stopSample(endSound);
    holdEngines(false);
}

void TimeTrialRace::retry() {
    replaying_ = false;
    restart();
    playerRecorder_->clearRecording();
    ghostRecorder_->rewind();
}

void TimeTrialRace::startReplay() {
    replaying_ = true;
    restart();
    playerRecorder_->rewind();
    ghostRecorder_->rewind();
}

void TimeTrialRace::stepControls() {
    if (!scene || !aircraft_[0] || !aircraft_[1]) return;
    Aircraft& player = *aircraft_[0];
    Aircraft& ghost = *aircraft_[1];
    for (int i = 0; i < 2; ++i) {
        Aircraft& a = *aircraft_[static_cast<size_t>(i)];
        const bool crashedNow = a.takeStatus().code == kStatusCrash;
        if (i == 1 && !ghostShown_) continue;
        if (resetTimers_[static_cast<size_t>(i)].step(distanceToAreaEdge(a, *scene), crashedNow)) scene->placeAtStart(i);
    }
    if (resetTimers_[0].warning()) resetBlink();
    advanceBlink(20);
    restMs = player.atRest() ? restMs + 20 : 0;
    if (!finished_) {
        progress_.advanceNow(20);
        progress_.advanceLapTime(0, 20);
    }
    const int stepCounter = scene->stepCounter();
    if (replaying_ && !finished_) {
        AircraftReplay view(player);
        view.setCrashed(resetTimers_[0].crashed());
        playFlightStep(view, *playerRecorder_, stepCounter, !playerByComputer);
    } else {
        ControlInputs inputs = player.computerFlown() ? race_mode::flyComputer(*scene, player, 0, progress_.checkpoint(0))
                                                      : race_mode::flyPlayer(*this, player);
        if (!replaying_) recordFlightStep(AircraftReplay(player), *playerRecorder_, stepCounter, inputs);
    }
    if (hasGhost_ && ghostShown_) {
        bool more = false;
        if (!finished_) {
            AircraftReplay view(ghost);
            view.setCrashed(resetTimers_[1].crashed());
            more = playFlightStep(view, *ghostRecorder_, stepCounter, !playerByComputer);
        }
        // The ghost vanishes when its run is over or the player's is.
        if (finished_ || !more) showGhost(false);
    }
}

void TimeTrialRace::checkpointPassed() {
    if (!scene || scene->checkpointCount() == 0) return;
    if (SceneObject* c = scene->checkpoint(progress_.checkpoint(0))) c->setCheckpointActive(false);
    progress_.passCheckpoint(0);
    checkpointMessageMs = checkpointMessageLengthMs;
    if (SceneObject* c = scene->checkpoint(progress_.checkpoint(0))) c->setCheckpointActive(true);
    if (progress_.lap(0) >= progress_.lapCount()) {
        if (!finished_) {
            finished_ = true;
            finishRun();
        }
    } else {
        playSample(checkpointSound);
    }
}

void TimeTrialRace::stepCheckpoints() {
    if (!scene || !aircraft_[0] || scene->checkpointCount() == 0 || finished_) return;
    SceneObject* next = scene->checkpoint(progress_.checkpoint(0));
    if (next && touchesObject(*aircraft_[0], *next)) checkpointPassed();
}

void TimeTrialRace::finishRun() {
    if (finishProcessed_) return;
    holdEngines(true);
    if (endSound) {
        endSound->startFade(65, theGameSettings.musicVolume, 1000);
        playSampleLooped(endSound);
    }
    if (music) music->stop();
    const int finishMs = progress_.finishMs(0);
    if (race_rules::takesGhost(progress_.bestFinishMs(), finishMs, replaying_)) {
        progress_.setBestFinishMs(finishMs);
        hasGhost_ = true;
        playerRecorder_->copyTo(*ghostRecorder_);
    }
    finishProcessed_ = true;
    if (lapTable_) race_mode::fillLapTable(*lapTable_, replaying_ ? recordedProgress_ : progress_, 0, 0, 0);
    if (!replaying_ &&
        race_rules::lowerCourseRecords(theGameSettings, landscape, courseVariant,
                                       race_mode::bestLapTimeMs(progress_, 0), finishMs) &&
        saveRecords && !theGameSettings.save())
        std::fprintf(stderr, "time trial: the records were not saved; the run goes on\n");
    aircraft_[0]->setComputerFlown(true);
    if (!replaying_) recordedProgress_ = progress_;
}

void TimeTrialRace::fadeGhost() {
    if (!aircraft_[0] || !aircraft_[1] || !ghostShown_) return;
    const Vec3 a = aircraft_[0]->position(), b = aircraft_[1]->position();
    const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    setPartOpacity(*aircraft_[1], race_rules::ghostAlpha(d));
}

bool TimeTrialRace::anyPress() const {
    return theInputManager && (theInputManager->wasAnyKeyPressed() || theInputManager->wasAnyControllerButtonPressed());
}

void TimeTrialRace::handleInput() {
    RaceScreen::handleInput();
    if (done || quitRequested || !scene || !aircraft_[0]) return;
    if (finished_) {
        if (menuShown_) {
            const bool replay = replayButton_ && replayButton_->wasClicked();
            const bool again = !replay && retryButton_ && retryButton_->wasClicked();
            if (replay || again) {
                paused = 0;
                hidePointer();
                if (again) retry();
                else startReplay();
            } else if (exitButton_ && exitButton_->wasClicked()) {
                hidePointer();
                done = 1;
            }
        } else if (resultsMs_ > 1000 && anyPress()) {
            menuShown_ = true;
            showPointer();
        }
        return;
    }
    if (paused) {
        if (exitButton_ && exitButton_->wasClicked()) {
            done = 1;
            return;
        }
        const bool again = retryButton_ && retryButton_->wasClicked();
        const bool resume = resumeButton_ && resumeButton_->wasClicked();
        if (again || resume || anyPress()) {
            paused = 0;
            hidePointer();
            holdEngines(false);
            if (again) retry();
        }
        return;
    }
    if (escapePressed) {
        paused = 1;
        showPointer();
        holdEngines(true);
        return;
    }
    keyboardFlying(static_cast<InputSource>(theGameSettings.controllerSource));
    if (!scene->panorama()) {
        cycleView();
        zoomInFirstPilot();
        zoomOutFirstPilot();
    }
    if (!replaying_ && restMs > restLimitMs && isActionPressed(kActionResetAircraft)) scene->placeAtStart(0);
}

void TimeTrialRace::update() {
    if (done) return;
    if (!paused) fadeGhost();
    advanceCountdown();
    const uint32_t physicsStartMs = timeMs();
    RaceScreen::update();
    if (debugDisplayOn) physicsMs = static_cast<int32_t>(timeMs() - physicsStartMs);
    if (!paused) updatePrecipitation();
    if (!raceRunning) {
        countdownSounds();
        return;
    }
    if (finished_) resultsMs_ += frameMs;
    if (paused) return;
    if (!finished_) {
        checkpointMessageMs = std::max(0, checkpointMessageMs - frameMs);
        drawMessages();
    }
    if (music) {
        if (!finished_) music->start();
        music->update(frameMs);
    }
    if (endSound) endSound->advanceFade(frameMs);
    if (aircraft_[0]) updateListener(0, *aircraft_[0]);
}

void TimeTrialRace::drawPanel(Button& top, const char* topText) {
    if (!panel_ || !retryButton_ || !exitButton_) return;
    panel_->draw(theGraphicsDevice, 0xaaffffffu);
    top.setText(topText);
    drawButton(&top);
    drawButton(retryButton_.get());
    drawButton(exitButton_.get());
}

void TimeTrialRace::render() {
    if (!theGraphicsDevice || !theRenderContext || !scene || !aircraft_[0]) return;
    GraphicsDevice& gd = *theGraphicsDevice;
    RenderContext& context = *theRenderContext;
    Aircraft& player = *aircraft_[0];
    const uint32_t renderStartMs = timeMs();
    context.beginScene();
    scene->renderEnvironmentMap(context, 0);
    const uint32_t background = scene->light().clearColour;
    if (background != 0) gd.clearTargetAndZBuffer(background, 1.0f);
    else gd.getD3DDevice()->clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1, 0);
    context.setProjectionTransform(projection);
    race_mode::CameraPose pose = race_mode::raceCamera(*this, intro_, player, finished_, resultsMs_);
    Matrix view = matrixLookAtLH(pose.eye, pose.target, pose.up);
    context.setViewTransform(view);
    scene->render(view, pose.eye, pose.target, pose.up);

    const int32_t a = hudAlpha & 0xff;
    if (!finished_) {
        const RaceProgress& p = progress_;
        lapCounter->setText((std::to_string(std::min(p.lap(0) + 1, p.lapCount())) + "/" + std::to_string(p.lapCount())).c_str());
        raceTimeValue->setText(formatRaceTime(p.nowMs()).c_str());
        lapTimeValue->setText(formatRaceTime(p.lapTimeMs(0, p.lap(0))).c_str());
        const int checkpointTime = replaying_ ? p.lastCheckpointTimeIn(0, recordedProgress_) : p.lastCheckpointTime(0);
        checkpointTimeValue->setText(formatRaceTime(checkpointTime).c_str());
        if (SceneObject* next = scene->checkpoint(p.checkpoint(0)))
            updateCheckArrow(pose.eye, pose.target - pose.eye, next->position());
        drawHorizon(a, player, 0);
        if (ghostShown_ && a >= 0xff) drawMapBlip(race_mode::withAlpha(0xff0000, kGhostBlipAlpha), *aircraft_[1]);
        drawMapBlip(race_mode::withAlpha(0xff0000, a), player);
        setHudColours(a);
        if (!replaying_) drawMessageText();
        if (raceRunning && announceAlpha != 0 && announcement) {
            announcement->setText(announcementText.c_str());
            announcement->draw(&gd, 0x00ffffffu | announceAlpha);
        }
        drawFlash();
        if (paused) drawPanel(*resumeButton_, "Resume");
    } else if (menuShown_) {
        drawPanel(*replayButton_, "Replay");
    } else if (lapTable_) {
        race_mode::colourLapRecords(*lapTable_, replaying_ ? recordedProgress_ : progress_, 0, landscape, courseVariant,
                                    resultsMs_);
        race_mode::drawFadedTable(*lapTable_, nullptr, resultsMs_, blackTexture());
    }
    if (debugDisplayOn) {
        race_mode::drawDebugLines(*this, player);
        char text[64];
        std::snprintf(text, sizeof text, "Check arrow: %.1f", static_cast<double>(arrowHeading));
        gd.drawText(text, 10, 400, 0xffffff00u);
        if (hasGhost_) {
            std::snprintf(text, sizeof text, "GHOST ERROR: %.4f",
                          static_cast<double>(race_mode::replayError(*aircraft_[1], *ghostRecorder_)));
            gd.drawText(text, 100, 200, 0xffff0000u);
        }
        if (replaying_) {
            std::snprintf(text, sizeof text, "REPLAY ERROR: %.4f",
                          static_cast<double>(race_mode::replayError(player, *playerRecorder_)));
            gd.drawText(text, 20, 20, 0xffff0000u);
        }
        renderMs = static_cast<int32_t>(timeMs() - renderStartMs);
    }
    context.endScene();
}
