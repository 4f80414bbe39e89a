#include "game/race/NetworkRace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/MusicPlaylist.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/ContentNames.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScreenHost.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/NetRaceRecords.h"
#include "game/raceutil/RaceUtilities.h"
#include "game/raceutil/RacingList.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace {

constexpr int kStepMs = 20;
// The time a leaving machine gives its Disconnect to get out.
constexpr int kLeaveTimeoutMs = 500;
constexpr int kMaxCheckpoints = RaceProgress::kMaxCheckpoints;
constexpr uint32_t kRaceSeed = 1;
constexpr float kCatchUpMaxDt = 0.1f;
constexpr int kFirstDigitScanCode = 2;  // key 1; key 9 is scan code 10

Vector3 toVector3(Vec3 v) { return Vector3(v.x, v.y, v.z); }
Vec3 toVec3(Vector3 v) { return Vec3{v.x, v.y, v.z}; }
Vec3 translationOf(const Matrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
void setTranslation(Matrix& m, Vec3 t) {
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
}

// Rotation by quaternion slerp, translation linear.
Matrix interpolateMatrix(const Matrix& a, const Matrix& b, float x) {
    Matrix ra = a, rb = b;
    setTranslation(ra, {0, 0, 0});
    setTranslation(rb, {0, 0, 0});
    Quat q = quatSlerp(quatNormalize(quatRotationMatrix(ra)), quatNormalize(quatRotationMatrix(rb)), x);
    Matrix m = matrixRotationQuaternion(q);
    setTranslation(m, translationOf(a) + (translationOf(b) - translationOf(a)) * x);
    return m;
}

float distanceSquared(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

NetworkRace::NetworkRace(DeviceUse use) : RaceScreen(use) {
    landscape = courseIndex("Siberia");
    courseVariant = 1;
    for (int i = 0; i < kPilots; ++i) pilotNames[static_cast<size_t>(i)] = "Bot " + std::to_string(i + 1);
    progress.setLapCount(kLapCount);
    lowFrameRateNotice = true;
}

NetworkRace::~NetworkRace() {
    NetworkRace::release();
    delete incomingSound_;
    incomingSound_ = nullptr;
}

void NetworkRace::setPilot(int pilot, int index, const std::string& name) {
    if (pilot < 0 || pilot >= kPilots) return;
    aircraftIndex[static_cast<size_t>(pilot)] = index;
    pilotNames[static_cast<size_t>(pilot)] = name.substr(0, 16);
}

const std::string& NetworkRace::aircraftNameOf(int pilot) const {
    static const std::string kFallback = "ZI-1";
    if (pilot < 0 || pilot >= kPilots) return kFallback;
    const int index = aircraftIndex[static_cast<size_t>(pilot)];
    if (index < 0 || index >= static_cast<int>(aircraftList.size())) return kFallback;
    return aircraftList[static_cast<size_t>(index)];
}

bool NetworkRace::fliesHere(int pilot) const {
    if (pilot < 0 || pilot >= kPilots) return false;
    if (pilot == ownIndex) return true;
    const Aircraft* a = aircraft[static_cast<size_t>(pilot)];
    return a && a->computerFlown();
}

NetReceiver NetworkRace::receiver() const {
    NetReceiver r;
    r.isHost = isHost;
    r.ownIndex = ownIndex;
    for (int i = 0; i < kPilots; ++i) r.fliesHere[static_cast<size_t>(i)] = fliesHere(i);
    return r;
}

// --- Loading -------------------------------------------------------------------

Result NetworkRace::load() {
    // The numbers come from the lobby's messages: a place outside the race
    // ends it before any array is indexed.
    pilotCount = std::clamp(pilotCount, 1, kPilots);
    playerCount = std::clamp(playerCount, 1, pilotCount);
    if (ownIndex < 0 || ownIndex >= pilotCount) {
        error_ = "this machine's player number " + std::to_string(ownIndex) + " has no place in the race";
        return RC_FAIL;
    }
    Result r = RaceScreen::load();
    if (r != RC_OK) {
        error_ = "the head-up display's pictures do not load";
        return r;
    }
    if (aircraftList.empty()) aircraftList = racingAircraftNames(aircraftNames, programFolder);
    if (deviceUse_ == kWithDevice) {
        r = loadThumbnails();
        if (r != RC_OK) return r;
    }
    r = setupScene();
    if (r != RC_OK) return r;
    r = createAircraft();
    if (r != RC_OK) return r;
    if (deviceUse_ == kWithDevice && theGameSettings.soundOn && theSoundDevice)
        loadSample(incomingSound_, "incoming.wav");
    loadElements();
    if (theScreenHost) lastClockMs = theScreenHost->now();
    return RC_OK;
}

void NetworkRace::release() {
    releaseElements();
    for (std::unique_ptr<Texture>& t : thumbnails_) t.reset();
    aircraft.fill(nullptr);
    RaceScreen::release();
}

Result NetworkRace::setupScene() {
    aircraft.fill(nullptr);
    Result r = loadCourseScene(error_);
    if (r != RC_OK) return r;
    setupViewAndStart();
    // Every machine starts every pilot on the same point: pilot i on start i.
    for (int i = 0; i < kPilots; ++i) scene->setStartSlot(i, i);
    const int type = viewType(0);
    setViewType(ownIndex, type);
    setView(type, false);
    return RC_OK;
}

Result NetworkRace::loadThumbnails() {
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return RC_OK;
    for (int i = 0; i < kPilots; ++i) {
        const std::string& name = aircraftNameOf(i);
        std::string file = programFolder + "/models/" + name + "/" + name + "Thumb.tga";
        Texture* t = nullptr;
        Result r = loadTexture(theGraphicsDevice->getD3DDevice(), file.c_str(), &t);
        if (r != RC_OK || !t) {
            for (std::unique_ptr<Texture>& each : thumbnails_) each.reset();
            error_ = "no thumbnail " + file;
            return r != RC_OK ? r : RC_FAIL;
        }
        thumbnails_[static_cast<size_t>(i)].reset(t);
    }
    return RC_OK;
}

Result NetworkRace::createAircraft() {
    if (!scene) return GFXERR_NOTAVAILABLE;
    AircraftFolders folders;
    folders.programFolder = programFolder;
    folders.context = theRenderContext;
    folders.soundDevice = deviceUse_ == kWithDevice ? theSoundDevice : nullptr;
    useComputerPilots(folders);
    pilotCount = std::clamp(pilotCount, 1, kPilots);
    for (int i = 0; i < pilotCount; ++i) {
        const std::string& name = aircraftNameOf(i);
        std::string why;
        Aircraft* a = loadAircraft(*scene, name, folders, why);
        if (!a) {
            error_ = languageTable.text(223) + " (" + name + ": " + why + ")";
            release();
            return GFXERR_NOTAVAILABLE;
        }
        aircraft[static_cast<size_t>(i)] = a;
        a->setOwnerId(i);
        a->setNetworkDriven(i != ownIndex);
        if (isHost && i >= playerCount) {
            a->setComputerFlown(true);
            a->setNetworkDriven(false);
        }
        // Remote computer pilots write without expo on their machine.
        if (i != ownIndex && i >= playerCount) a->mixer().setExpoAll(false);
        if (auto* pilot = dynamic_cast<AiPilot*>(a->pilot())) {
            pilot->loadCourseData(folders.modelsFolder() + "/" + name, landscape, courseVariant);
            pilot->setupWaypoints();
        }
    }
    restart();
    scene->placeAllAtStart();
    for (int i = 0; i < 5; ++i) {
        scene->step(0.02f);
        scene->updateCameras();
    }
    scene->updateObjects(0.1f);
    scene->placeAllAtStart();
    scene->updateCameras();
    scene->setStepCounter(0);
    scene->setLastPositionStep(0);
    applySoundVolumes();
    scene->stopAllSounds();
    buildIntroPath();
    for (int i = 0; i < pilotCount; ++i) {
        const Matrix m = mainMatrix(i);
        matrixBeforePos[static_cast<size_t>(i)] = matrixAfterPos[static_cast<size_t>(i)] = m;
        displayMatrix[static_cast<size_t>(i)] = physicsMatrix_[static_cast<size_t>(i)] = m;
    }
    return RC_OK;
}

void NetworkRace::restart() {
    restMs = 0;
    for (race_rules::ResetTimer& t : resetTimers) t.clear();
    lapStageMs = 0;
    if (Aircraft* own = ownIndex >= 0 && ownIndex < kPilots ? aircraft[static_cast<size_t>(ownIndex)] : nullptr)
        own->setComputerFlown(ownByComputerPilot);
    // The same start on every machine: the generator and the wind as before
    // any race.
    seedRandom(kRaceSeed);
    applyWindSettings();
    progress.clear();
    progress.setCheckpointsPerLap(scene ? scene->checkpointCount() : 0);
    if (scene) {
        scene->setStepCounter(0);
        scene->resetCheckpoints();
    }
    lastPosStep.fill(0);
    buildIntroPath();
    stopSample(endSound);
    for (Aircraft* a : aircraft)
        if (a) a->holdEngines(false);
}

Matrix NetworkRace::mainMatrix(int pilot) const {
    const Aircraft* a = pilot >= 0 && pilot < kPilots ? aircraft[static_cast<size_t>(pilot)] : nullptr;
    const Part* main = a ? a->part(0) : nullptr;
    if (!main) return Matrix{};
    // placeVisuals takes the matrix that part 0's model matrix is multiplied by.
    Matrix inverseModel;
    if (!matrixInverse(inverseModel, nullptr, main->modelMatrix())) return main->worldMatrix();
    return inverseModel * main->worldMatrix();
}

void NetworkRace::buildIntroPath() {
    if (!scene || ownIndex < 0 || ownIndex >= kPilots || !aircraft[static_cast<size_t>(ownIndex)]) return;
    Aircraft& own = *aircraft[static_cast<size_t>(ownIndex)];
    const Part* main = own.part(0);
    Matrix r = main ? main->rotationMatrix() : Matrix();
    const int type = viewType(ownIndex);
    const PilotCameraView& eye = scene->camera(ownIndex).views[static_cast<size_t>(std::clamp(type, 0, 3))];
    ::buildIntroPath(introPath_, toVector3(own.position()), Vector3(r.m[0][0], r.m[0][1], r.m[0][2]),
                     Vector3(r.m[2][0], r.m[2][1], r.m[2][2]), toVector3(eye.eye), type, countdownLengthMs);
}

// --- Running -----------------------------------------------------------------------

int32_t NetworkRace::run() {
    lockWindow();
    int32_t r = RaceScreen::run();
    if (!disconnectSent_) {
        disconnectSent_ = true;
        DisconnectMsg bye(ownIndex);
        if (isHost) sendToAllWithTimeout(bye, kLeaveTimeoutMs);
        else sendWithTimeout(0, bye, kLeaveTimeoutMs);
    }
    unlockWindow();
    return r;
}

void NetworkRace::leaveRace() {
    if (!disconnectSent_) {
        disconnectSent_ = true;
        DisconnectMsg bye(ownIndex);
        ++counts.sent;
        if (isHost) sendToAllWithTimeout(bye, kLeaveTimeoutMs);
        else sendWithTimeout(0, bye, kLeaveTimeoutMs);
    }
    done = 1;
}

void NetworkRace::sendToOthersInRace(const NetMsg& msg) {
    ++counts.sent;
    if (isHost) sendToAll(msg);
    else send(0, msg);
}

void NetworkRace::update() {
    if (done) return;
    sync.beginFrame();
    advanceCountdown();
    sendClock.frameStarted(frameMs);
    RaceScreen::update();
    smoothDisplay();
    if (!paused) updatePrecipitation();

    if (countdownElapsedMs < countdownLengthMs) {
        if (frameCount % 10 == 0) sendToOthersInRace(SynchMsg(ownIndex, countdownElapsedMs));
        // Only the receive half runs during the countdown.
        if (isOpen) {
            if (isHost) NetPeer::readAsHost();
            else NetPeer::readAsClient();
        }
        CameraView v = introPath_.evaluate(countdownElapsedMs);
        introEye_ = toVec3(v.position);
        introDirection_ = toVec3(v.direction);
        introUp_ = toVec3(v.up);
        countdownSounds();
        return;
    }
    if (finished) {
        if (endSound) endSound->advanceFade(frameMs);
        resultsMs += frameMs;
        if (lapStage) lapStageMs += frameMs;
        if (resultsMs > 60000) leaveRace();
    }
    if (paused || done) return;

    if (!finished) {
        progress.advanceNow(frameMs);
        progress.advanceLapTime(ownIndex, frameMs);
        checkpointMessageMs = std::max(0, checkpointMessageMs - frameMs);
        if (music) {
            music->start();
            music->update(frameMs);
        }
        if (Aircraft* own = aircraft[static_cast<size_t>(ownIndex)]) updateListener(ownIndex, *own);
    }
    // A finished machine keeps the connection going until it leaves, so a
    // finished host goes on serving the others.
    sendClock.racingFrame(frameMs);
    const uint32_t before = theScreenHost ? theScreenHost->now() : 0;
    poll();
    netMs = theScreenHost ? static_cast<int32_t>(theScreenHost->now() - before) : 0;
    sendClock.afterPoll();
    if (theScreenHost) {
        uint64_t sent = 0, received = 0;
        if (isHost) {
            for (int slot = 0; slot < clientCount; ++slot) {
                sent += bytesSent(slot);
                received += bytesReceived(slot);
            }
        } else {
            sent = bytesSent(kFromHost);
            received = bytesReceived(kFromHost);
        }
        traffic.sample(sent, received, theScreenHost->now());
    }
    if (finished) return;

    if (raceTimeValue) raceTimeValue->setText(formatRaceTime(progress.nowMs()).c_str());
    if (lapTimeValue) lapTimeValue->setText(formatRaceTime(progress.lapTimeMs(ownIndex, progress.lap(ownIndex))).c_str());
    if (checkpointTimeValue)
        checkpointTimeValue->setText(formatRaceTime(progress.lastCheckpointTime(ownIndex)).c_str());
    if (lapCounter) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", std::min(progress.lap(ownIndex) + 1, progress.lapCount()),
                      progress.lapCount());
        lapCounter->setText(text);
    }
    if (scene && aircraft[static_cast<size_t>(ownIndex)]) {
        const PilotCameraView& v =
            scene->camera(ownIndex).views[static_cast<size_t>(std::clamp(viewType(ownIndex), 0, 3))];
        updateCheckArrow(v.eye, v.target - v.eye, scene->checkpoint(progress.checkpoint(ownIndex))->position());
    }
    advanceBlink(frameMs);
    drawMessages();
    checkConnections();
}

void NetworkRace::stepControls() {
    if (!scene) return;
    for (int i = 0; i < pilotCount; ++i)
        if (aircraft[static_cast<size_t>(i)] && fliesHere(i)) stepFlownAircraft(i);
    const bool writing = sendClock.inputDue();
    for (int j = 0; j < pilotCount; ++j) {
        Aircraft* a = aircraft[static_cast<size_t>(j)];
        if (!a) continue;
        a->setRacePlace(rankOf(j) - 1);
        if (a->computerFlown()) {
            stepComputerPilot(j);
        } else if (j == ownIndex && writing) {
            restMs = a->atRest() ? restMs + kStepMs : 0;
            ChannelMixer& mixer = a->mixer();
            mixer.setExpoAll(true);
            mixer.setChannel(0, aileronOut);
            mixer.setChannel(1, elevatorOut);
            mixer.setChannel(3, rudderOut);
            mixer.setChannel(2, throttleOut);
            sentControls_[static_cast<size_t>(j)] = {aileronOut, elevatorOut, rudderOut, throttleOut};
        }
    }
    testCheckpoints();
}

void NetworkRace::stepFlownAircraft(int i) {
    Aircraft& a = *aircraft[static_cast<size_t>(i)];
    race_rules::ResetTimer& timer = resetTimers[static_cast<size_t>(i)];
    const bool crashedNow = a.takeStatus().code == kStatusCrash;
    if (crashedNow) {
        CrashedMsg crash(i);
        crash.value = 0;
        sendToOthersInRace(crash);
    }
    if (timer.step(distanceToAreaEdge(a, *scene), crashedNow)) {
        RespawnMsg respawn(i);
        respawn.type = 0;
        sendToOthersInRace(respawn);
        scene->placeAtStart(i);
    }
    if (i == ownIndex && timer.warning()) resetBlink();
}

void NetworkRace::stepComputerPilot(int j) {
    Aircraft& a = *aircraft[static_cast<size_t>(j)];
    auto* pilot = dynamic_cast<AiPilot*>(a.pilot());
    if (!pilot) return;
    ChannelMixer& mixer = a.mixer();
    mixer.setExpoAll(false);
    if (pilot->stuck()) scene->placeAtStart(j);
    pilot->setupWaypoints();
    // The pilot writes its commands only at the moments they are also sent.
    std::array<MixerChannel, 4> kept;
    for (int c = 0; c < 4; ++c) kept[static_cast<size_t>(c)] = mixer.channel(c);
    pilot->step(0.02f, progress.checkpoint(j));
    if (sendClock.inputDue()) {
        sentControls_[static_cast<size_t>(j)] = {pilot->channelCommand(0), pilot->channelCommand(1),
                                                 pilot->channelCommand(3), pilot->channelCommand(2)};
    } else {
        for (int c = 0; c < 4; ++c) mixer.channel(c) = kept[static_cast<size_t>(c)];
    }
}

void NetworkRace::testCheckpoints() {
    if (!scene || scene->checkpointCount() == 0) return;
    for (int i = 0; i < pilotCount; ++i) {
        Aircraft* a = aircraft[static_cast<size_t>(i)];
        if (!a || !fliesHere(i) || progress.lap(i) >= progress.lapCount()) continue;
        const int next = progress.checkpoint(i);
        SceneObject* checkpoint = scene->checkpoint(next);
        if (!checkpoint || !touchesObject(*a, *checkpoint)) continue;
        sendToOthersInRace(CheckpointMsg(i, next, progress.lap(i)));
        if (i == ownIndex) checkpoint->setCheckpointActive(false);
        if (next == progress.checkpointsPerLap() - 1) progress.setLapPlace(i, progress.lap(i), rankOf(i));
        progress.passCheckpoint(i);
        if (i == ownIndex) {
            scene->checkpoint(progress.checkpoint(i))->setCheckpointActive(true);
            checkpointMessageMs = checkpointMessageLengthMs;
            if (progress.lap(i) < progress.lapCount()) playSample(checkpointSound);
        }
    }
    if (!finished && progress.lap(ownIndex) >= progress.lapCount()) {
        finished = true;
        finishRace();
    }
}

void NetworkRace::stepCheckpoints() { recordRibbon(); }

int NetworkRace::trackedPilot() const { return isHost && pilotCount > 1 && aircraft[1] ? 1 : 0; }

void NetworkRace::recordRibbon() {
    if ((!debugDisplayOn && !trackPositionError) || !scene) return;
    const Aircraft* a = aircraft[static_cast<size_t>(trackedPilot())];
    if (!a) return;
    const int32_t step = scene->stepCounter();
    if (std::find(ribbonSteps_.begin(), ribbonSteps_.end(), step) != ribbonSteps_.end()) return;
    ribbonPositions_[static_cast<size_t>(ribbonCursor_)] = a->position();
    ribbonSteps_[static_cast<size_t>(ribbonCursor_)] = step;
    ribbonCursor_ = (ribbonCursor_ + 1) % static_cast<int>(ribbonSteps_.size());
}

void NetworkRace::measurePositionError(const PosDataMsg& msg) {
    // Only the tracked aircraft's own states say anything about the ribbon.
    if (msg.plane != trackedPilot()) return;
    for (size_t i = 0; i < ribbonSteps_.size(); ++i) {
        if (ribbonSteps_[i] != msg.stamp || ribbonSteps_[i] == 0) continue;
        positionError = std::sqrt(distanceSquared(msg.position, ribbonPositions_[i]));
        maxPositionError = std::max(maxPositionError, positionError);
        return;
    }
}

int NetworkRace::rankOf(int pilot) const {
    race_rules::Distances d{};
    for (int j = 0; j < pilotCount && j < kPilots; ++j) {
        const Aircraft* a = aircraft[static_cast<size_t>(j)];
        SceneObject* next = scene ? scene->checkpoint(progress.checkpoint(j)) : nullptr;
        d[static_cast<size_t>(j)] = a && next ? distanceSquared(a->position(), next->position()) : 0;
    }
    return race_rules::rankOf(progress, d, pilot, pilotCount);
}

void NetworkRace::computePlaces() {
    race_rules::Distances d{};
    for (int j = 0; j < pilotCount; ++j) {
        const Aircraft* a = aircraft[static_cast<size_t>(j)];
        SceneObject* next = scene ? scene->checkpoint(progress.checkpoint(j)) : nullptr;
        d[static_cast<size_t>(j)] = a && next ? distanceSquared(a->position(), next->position()) : 0;
    }
    const std::array<int, kPilots> places = race_rules::racePlaces(progress, d, false, pilotCount);
    for (int j = 0; j < kPilots; ++j) racePlace[static_cast<size_t>(j)] = places[static_cast<size_t>(j)];
}

void NetworkRace::finishRace() {
    if (finishProcessed) return;
    for (Aircraft* a : aircraft)
        if (a) a->holdEngines(true);
    if (endSound) {
        endSound->startFade(65, theGameSettings.musicVolume, 1000);
        playSampleLooped(endSound);
    }
    if (music) music->stop();
    computePlaces();
    const int own = ownIndex;
    const int place = racePlace[static_cast<size_t>(own)];
    NetRaceResult result;
    result.landscape = landscape;
    result.course = courseVariant;
    result.place = place;
    result.bestLapMs = progress.lapTimeMs(own, progress.bestLap(own));
    result.finishMs = progress.finishMs(own);
    result.lapCount = progress.lapCount();
    for (int lap = 0; lap < progress.lapCount(); ++lap)
        if (progress.lapPlace(own, lap) == 1) ++result.lapsLed;
    recordNetworkRace(theGameSettings, result);
    if (saveSettings) theGameSettings.save();
    if (place >= 1 && place <= 3) {
        trophyStage = true;
        playSample(winSound1);
        playSample(winSound2);
    } else {
        lapStage = true;
    }
    resultsShown = true;
    finishProcessed = true;
    // Its computer pilot flies the own aircraft on; the Input about it still
    // carries the player's controls.
    if (Aircraft* a = aircraft[static_cast<size_t>(own)]) a->setComputerFlown(true);
}

// --- Input ---------------------------------------------------------------------------

void NetworkRace::handleInput() {
    RaceScreen::handleInput();
    if (done || quitRequested) return;
    InputManager* input = theInputManager;
    if (finished && resultsShown) {
        bool pressed = input && input->wasAnyKeyPressed();
        for (int c = 0; input && !pressed && c < 8; ++c) pressed = input->wasAnyButtonPressed(c);
        if (lapStage && resultsMs > 2000 && (pressed || resultsMs > 60000)) {
            lapStage = false;
            leaveRace();
            return;
        }
        if (resultsMs > 1000 && trophyStage && (pressed || resultsMs > 30000)) {
            trophyStage = false;
            lapStage = true;
        }
        return;
    }
    if (exitMenuShown) {
        const bool resume = (input && input->wasAnyKeyPressed()) || (resumeButton_ && resumeButton_->wasClicked());
        if (retireButton_ && retireButton_->wasClicked()) {
            leaveRace();
            return;
        }
        if (resume) exitMenuShown = false;
    } else if (escapePressed) {
        exitMenuShown = true;
    }
    keyboardFlying(theGameSettings.controllerSource);
    sendStockPhrase();
    if (paused || finished || exitMenuShown) return;
    cycleOwnView();
    if (!scene || !scene->hasPanorama()) {
        zoomIn(ownIndex);
        zoomOut(ownIndex);
    }
    if (restMs > restLimitMs && isActionPressed(kActionResetAircraft) && scene) {
        scene->placeAtStart(ownIndex);
        RespawnMsg respawn(ownIndex);
        respawn.type = 0;
        sendToOthersInRace(respawn);
    }
}

void NetworkRace::cycleOwnView() {
    if (!scene || scene->hasPanorama() || !isActionPressed(kActionChangeView)) return;
    const int type = scene->nextCameraView(ownIndex);
    setView(type, true);
    theGameSettings.viewSettings.view = type;
}

void NetworkRace::sendStockPhrase() {
    if (!theInputManager) return;
    std::array<bool, 9> pressed{};
    for (int d = 0; d < 9; ++d) pressed[static_cast<size_t>(d)] = theInputManager->wasKeyPressed(kFirstDigitScanCode + d);
    const int digit = stockPhraseDigit(pressed);
    if (digit == 0) return;
    std::string text = stockPhrase(digit);
    filterChat(text);
    ChatMsg chat(ownIndex, text.c_str());
    sendToOthersInRace(chat);
    addChatLine(chat.text, ownIndex);
}

void NetworkRace::addChatLine(const std::string& text, int player) {
    if (player < 0 || player >= kPilots) return;
    chatLog.add(pilotNames[static_cast<size_t>(player)], text, kPilotColours[player]);
    for (int i = 0; i < NetChatLog::kLines; ++i) {
        Label* label = chatLabels_[static_cast<size_t>(i)].get();
        if (!label) continue;
        if (i < chatLog.count()) {
            label->setText(chatLog.line(i).text.c_str());
            label->setTextColours(chatLog.line(i).colour, 0xff333333u);
        } else {
            label->setText(" ");
        }
    }
}

// --- Transport -------------------------------------------------------------------------

void NetworkRace::readAsHost() {
    hostSendTick();
    NetPeer::readAsHost();
}

void NetworkRace::readAsClient() {
    clientSendTick();
    NetPeer::readAsClient();
}

void NetworkRace::hostSendTick() {
    if (!scene) return;
    // A lead beyond an earlier frame's budget is caught up first.
    if (sync.pendingTarget() > scene->stepCounter()) catchUp(sync.pendingTarget(), kCatchUpMaxDt);
    const int32_t stamp = scene->stepCounter();
    if (sendClock.inputDue()) {
        for (int i = 0; i < pilotCount; ++i) {
            if (!aircraft[static_cast<size_t>(i)] || !fliesHere(i)) continue;
            InputDataMsg input(i, stamp);
            const std::array<int32_t, 4>& v = sentControls_[static_cast<size_t>(i)];
            input.aileron = v[0];
            input.elevator = v[1];
            input.rudder = v[2];
            input.throttle = v[3];
            ++counts.sent;
            sendToAll(input);
        }
    }
    if (sendClock.posDue()) {
        for (int i = 0; i < pilotCount; ++i) {
            Aircraft* a = aircraft[static_cast<size_t>(i)];
            if (!a || !a->part(0)) continue;
            PosDataMsg pos(ownIndex, stamp, i);
            pos.position = a->position();
            pos.orientation = quatRotationMatrix(a->part(0)->rotationMatrix());
            pos.velocity = a->velocity();
            pos.angularVelocity = a->angularVelocity();
            ++counts.sent;
            // Not back to the client that flies it.
            sendToOthers(i - 1, pos);
        }
        sendClock.posSent();
    }
}

void NetworkRace::clientSendTick() {
    if (!scene) return;
    if (sync.pendingTarget() > scene->stepCounter()) catchUp(sync.pendingTarget(), kCatchUpMaxDt);
    Aircraft* own = aircraft[static_cast<size_t>(ownIndex)];
    if (!own || !own->part(0)) return;
    const int32_t stamp = scene->stepCounter();
    if (sendClock.inputDue()) {
        InputDataMsg input(ownIndex, stamp);
        const std::array<int32_t, 4>& v = sentControls_[static_cast<size_t>(ownIndex)];
        input.aileron = v[0];
        input.elevator = v[1];
        input.rudder = v[2];
        input.throttle = v[3];
        ++counts.sent;
        send(0, input);
    }
    if (sendClock.posDue()) {
        PosDataMsg pos(ownIndex, stamp, ownIndex);
        pos.position = own->position();
        pos.orientation = quatRotationMatrix(own->part(0)->rotationMatrix());
        pos.velocity = own->velocity();
        pos.angularVelocity = own->angularVelocity();
        ++counts.sent;
        send(0, pos);
        sendClock.posSent();
    }
}

void NetworkRace::onReadError() { netDebugText = "Read error!"; }

void NetworkRace::handleMessage(const NetMsg* msg, int fromSlot) {
    ++counts.received;
    if (debugDisplayOn) {
        if (!msg) netDebugText = "NetMsg: Error does not match known messages.";
        else if (msg->kind == NETMSG_INPUT_DATA) inputDebugText = msg->describe();
        else if (msg->kind == NETMSG_POS_DATA) posDebugText = msg->describe();
        else netDebugText = msg->describe();
    }
    const NetAdmission a = admitMessage(msg, fromSlot, receiver());
    if (!a.heard) {
        ++counts.dropped;
        return;
    }
    silence.heard(msg->player);
    if (a.relay && clientCount > 1) {
        ++counts.relayed;
        sendToOthers(fromSlot, *msg);
    }
    if (a.apply) onMessage(*msg, fromSlot);
}

void NetworkRace::onMessage(const NetMsg& msg, int fromSlot) {
    (void)fromSlot;
    const int p = msg.player;
    Aircraft* a = p < kPilots ? aircraft[static_cast<size_t>(p)] : nullptr;
    switch (msg.kind) {
        case NETMSG_DISCONNECT:
            addChatLine("Left the game.", p);
            if (p == 0 && !isHost) takeOverHost();
            if (isHost && a && p != ownIndex) {
                a->setComputerFlown(true);
                a->setNetworkDriven(false);
            }
            break;
        case NETMSG_INPUT_DATA: {
            const auto& input = static_cast<const InputDataMsg&>(msg);
            lastInputStamp[static_cast<size_t>(p)] = std::max(lastInputStamp[static_cast<size_t>(p)], input.stamp);
            controlHistories[static_cast<size_t>(p)].add(input.stamp, input.aileron, input.elevator, input.rudder,
                                                          input.throttle);
            if (a) {
                ChannelMixer& mixer = a->mixer();
                mixer.setChannel(0, input.aileron);
                mixer.setChannel(1, input.elevator);
                mixer.setChannel(3, input.rudder);
                mixer.setChannel(2, input.throttle);
            }
            if (scene) {
                lagSteps = scene->stepCounter() - input.stamp;
                catchUp(input.stamp, kCatchUpMaxDt);
            }
            break;
        }
        case NETMSG_POS_DATA:
            applyPosMessage(static_cast<const PosDataMsg&>(msg));
            break;
        case NETMSG_CHAT: {
            const auto& chat = static_cast<const ChatMsg&>(msg);
            playSample(incomingSound_);
            addChatLine(cleanChatText(chat.text, sizeof chat.text), p);
            break;
        }
        case NETMSG_FIRE_WEAPON:
            if (a && static_cast<const FireWeaponMsg&>(msg).weapon == 1) a->fireWeapon(1);
            break;
        case NETMSG_RESPAWN:
            if (scene && a) scene->placeAtStart(p);
            lastPosStep[static_cast<size_t>(p)] = 0;
            break;
        case NETMSG_CRASHED:
            if (a) a->breakOffPart(0, static_cast<int8_t>(static_cast<const CrashedMsg&>(msg).owner));
            break;
        case NETMSG_SYNCH:
            countdownElapsedMs =
                synchCountdown(countdownElapsedMs, static_cast<const TimeStampMsg&>(msg).stamp);
            break;
        case NETMSG_CHECKPOINT:
            if (p < pilotCount) progress.passCheckpoint(p);
            break;
        default:
            break;
    }
}

void NetworkRace::applyPosMessage(const PosDataMsg& msg) {
    const int k = msg.plane;
    if (!scene || k >= pilotCount || !aircraft[static_cast<size_t>(k)]) return;
    if (debugDisplayOn || trackPositionError) {
        measurePositionError(msg);
        lagSteps = scene->stepCounter() - msg.stamp;
    }
    Quat q = msg.orientation;
    if (!normaliseReceivedQuaternion(q)) {
        ++counts.dropped;
        return;
    }
    const size_t i = static_cast<size_t>(k);
    const Matrix before = mainMatrix(k);
    const int32_t counter = scene->stepCounter();
    if (!applyPosition(k, msg.stamp, msg.position, matrixRotationQuaternion(q), msg.velocity, msg.angularVelocity)) {
        ++counts.dropped;
        return;
    }
    lastPosStep[i] = std::max(counter, 1);
    matrixBeforePos[i] = before;
    matrixAfterPos[i] = mainMatrix(k);
}

// --- Synchronisation ----------------------------------------------------------------------

void NetworkRace::catchUp(int32_t stamp, float maxDt) {
    if (!scene) return;
    const int32_t c = scene->stepCounter();
    const int n = sync.catchUpSteps(stamp, c);
    const int chunk = std::max(1, static_cast<int>(std::lround(maxDt * 50)));
    int32_t r = c;
    for (int k : chunkSteps(n, chunk)) {
        scene->step(stepsToSeconds(k));
        scene->updateCameras();
        r += k;
        scene->setStepCounter(r);
        stepCheckpoints();
        // A gate passed while catching up counts.
        testCheckpoints();
    }
}

bool NetworkRace::applyPosition(int pilot, int32_t s, Vec3 position, const Matrix& rotation, Vec3 velocity,
                                Vec3 angularVelocity) {
    if (!scene || pilot < 0 || pilot >= kPilots || !aircraft[static_cast<size_t>(pilot)]) return false;
    const int32_t c = scene->stepCounter();
    switch (sync.judgeState(s, c, scene->lastPositionStep())) {
        case StateVerdict::Ahead:
            catchUp(s, kCatchUpMaxDt);
            // Out of budget: the lead goes on in later frames; this state is
            // then out of date.
            if (scene->stepCounter() != s) return false;
            applyState(pilot, position, rotation, velocity, angularVelocity);
            break;
        case StateVerdict::Apply:
            applyState(pilot, position, rotation, velocity, angularVelocity);
            if (s < c) resimulate(pilot, s, c);
            break;
        default:
            return false;
    }
    scene->setLastPositionStep(std::max(scene->lastPositionStep(), s));
    return true;
}

void NetworkRace::applyState(int pilot, Vec3 position, const Matrix& rotation, Vec3 velocity, Vec3 angularVelocity) {
    Aircraft& a = *aircraft[static_cast<size_t>(pilot)];
    if (a.wrecked()) {
        Part* main = a.part(0);
        if (!main) return;
        for (int twice = 0; twice < 2; ++twice) {
            main->setPosition(position);
            main->setRotation(rotation);
            main->setVelocity(velocity);
            main->setAngularVelocity(angularVelocity);
            main->updateRenderMatrix();
            main->updateCollisionShape();
        }
        return;
    }
    a.setPosition(position);
    a.setRotation(rotation);
    a.setVelocity(velocity);
    a.setAngularVelocity(angularVelocity);
}

void NetworkRace::resimulate(int pilot, int32_t from, int32_t to) {
    Aircraft& a = *aircraft[static_cast<size_t>(pilot)];
    scene->freezeBodies();
    a.enableBodies();
    a.setPhysicsActive(true);
    scene->setResimulating(true);
    scene->setStepCounter(from);
    int32_t r = from;
    for (int k : chunkSteps(to - from, kResimChunkSteps)) {
        scene->step(stepsToSeconds(k));
        r += k;
        scene->setStepCounter(r);
        stepCheckpoints();
    }
    scene->setStepCounter(to);
    scene->setResimulating(false);
    scene->unfreezeBodies();
}

void NetworkRace::smoothDisplay() {
    if (!scene) return;
    const int32_t counter = scene->stepCounter();
    for (int i = 0; i < pilotCount; ++i) {
        const auto k = static_cast<size_t>(i);
        if (!aircraft[k]) continue;
        const Matrix m = mainMatrix(i);
        physicsMatrix_[k] = m;
        const DisplayBlend b = NetRaceSync::blend(counter, lastPosStep[k], sendClock.posPeriodMs, fliesHere(i));
        displayMoved_[k] = b.kind != DisplayBlend::Simulated;
        if (b.kind == DisplayBlend::Simulated) {
            displayMatrix[k] = m;
        } else if (b.kind == DisplayBlend::BeforeCorrection) {
            displayMatrix[k] = matrixBeforePos[k];
        } else {
            // The old pose carried along by the motion since the correction.
            Matrix carried = matrixBeforePos[k];
            setTranslation(carried, translationOf(carried) + (translationOf(m) - translationOf(matrixAfterPos[k])));
            displayMatrix[k] = interpolateMatrix(carried, m, b.x);
        }
    }
}

void NetworkRace::applyDisplayMatrices() {
    for (int i = 0; i < pilotCount; ++i)
        if (aircraft[static_cast<size_t>(i)] && displayMoved_[static_cast<size_t>(i)])
            aircraft[static_cast<size_t>(i)]->placeVisuals(displayMatrix[static_cast<size_t>(i)]);
}

void NetworkRace::restorePhysicsMatrices() {
    for (int i = 0; i < pilotCount; ++i)
        if (aircraft[static_cast<size_t>(i)] && displayMoved_[static_cast<size_t>(i)])
            aircraft[static_cast<size_t>(i)]->placeVisuals(physicsMatrix_[static_cast<size_t>(i)]);
}

void NetworkRace::checkConnections() {
    slowFrameMs = realFrameMs < 100 ? 0 : slowFrameMs + realFrameMs;
    for (int i = 0; i < pilotCount; ++i) {
        Aircraft* a = aircraft[static_cast<size_t>(i)];
        if (i == ownIndex || !a || a->computerFlown()) continue;
        if (!silence.advance(i, frameMs)) continue;
        addChatLine("Lost connection.", i);
        if (i == 0 && !isHost) {
            takeOverHost();
        } else if (isHost) {
            closeClient(i - 1);
            a->setComputerFlown(true);
            a->setNetworkDriven(false);
        }
    }
}

void NetworkRace::takeOverHost() {
    closeHost();
    isHost = true;
    clientCount = 0;
    for (int i = 0; i < pilotCount; ++i) {
        Aircraft* a = aircraft[static_cast<size_t>(i)];
        if (!a || i == ownIndex) continue;
        a->setComputerFlown(true);
        a->setNetworkDriven(false);
    }
}
