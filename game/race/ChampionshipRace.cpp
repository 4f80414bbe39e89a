#include "game/race/ChampionshipRace.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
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
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/AircraftReplay.h"
#include "game/race/RaceModeSupport.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace {

using race_rules::ResultStages;

constexpr int kLapRows = 5;
constexpr uint32_t kPlaceColours[3] = {0xffd025, 0x777a84, 0xb07030};
constexpr uint32_t kWhite = 0xffffff, kShadow = 0x333333;

uint32_t argb(uint32_t rgb, int alpha) { return race_mode::withAlpha(rgb, alpha); }

uint32_t placeColour(int place) { return place >= 1 && place <= 3 ? kPlaceColours[place - 1] : kWhite; }

std::string pilotName(int pilot) { return pilot == 0 ? "Pilot 1" : "Bot " + std::to_string(pilot + 1); }

std::unique_ptr<CellGrid> makeGrid(int rows, int columns, float x, float y, float width, float height) {
    auto grid = std::make_unique<CellGrid>(rows, columns, theGraphicsDevice);
    grid->setOrigin(x, y);
    grid->setCellSize(width, height);
    grid->setCellGaps(0, 0);
    return grid;
}

void setText(CellGrid& grid, int row, int column, const std::string& text, float scale = -1) {
    if (Button* cell = grid.cell(row, column)) {
        cell->setText(text.c_str());
        if (scale > 0) cell->setTextScale(scale);
    }
}

void setTexture(CellGrid& grid, int row, int column, Texture* texture) {
    if (Button* cell = grid.cell(row, column)) cell->setTexture(texture);
}

}  // namespace

ChampionshipRace::ChampionshipRace(Points& points) : points_(points) {
    for (auto& r : recorders_) r = std::make_unique<FlightRecorder>();
    result = 1;
    hudAlpha = static_cast<int32_t>(0xff);
}

ChampionshipRace::~ChampionshipRace() {
    if (music) music->stop();
    ChampionshipRace::release();
}

void ChampionshipRace::onEnter() { result = 1; }

Result ChampionshipRace::setupScene() {
    aircraft_.fill(nullptr);
    Result r = race_mode::loadScene(*this, error_);
    if (r != RC_OK) std::fprintf(stderr, "championship: %s\n", error_.c_str());
    return r;
}

Result ChampionshipRace::load() {
    Result r = RaceScreen::load();
    if (r != RC_OK) {
        error_ = "the head-up display's pictures do not load";
        return r;
    }
    r = loadThumbnails();
    if (r == RC_OK) r = setupScene();
    if (r == RC_OK) r = createAircraft();
    if (r != RC_OK) return r;
    makeElements();
    if (theScreenHost) lastClockMs = theScreenHost->now();
    return RC_OK;
}

void ChampionshipRace::release() {
    releaseElements();
    for (auto& t : thumbnails_) t.reset();
    aircraft_.fill(nullptr);
    RaceScreen::release();
}

Result ChampionshipRace::loadThumbnails() {
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return RC_FAIL;
    for (int i = 0; i < kPilots; ++i) {
        const int index = aircraftIndex[static_cast<size_t>(i)];
        if (index < 0 || static_cast<size_t>(index) >= aircraftNames.size()) {
            error_ = "pilot " + std::to_string(i + 1) + " has no aircraft";
            for (auto& t : thumbnails_) t.reset();
            return GFXERR_NOTAVAILABLE;
        }
        const std::string& name = aircraftNames[static_cast<size_t>(index)];
        const std::string path = programFolder + "/models/" + name + "/" + name + "Thumb.tga";
        Texture* texture = nullptr;
        Result r = loadTexture(theGraphicsDevice->getD3DDevice(), path.c_str(), &texture);
        if (r != RC_OK) {
            error_ = "no thumbnail " + path;
            for (auto& t : thumbnails_) t.reset();
            return r;
        }
        thumbnails_[static_cast<size_t>(i)].reset(texture);
    }
    return RC_OK;
}

Result ChampionshipRace::createAircraft() {
    aircraft_.fill(nullptr);
    for (int i = 0; i < kPilots; ++i) {
        const std::string& name = aircraftNames[static_cast<size_t>(aircraftIndex[static_cast<size_t>(i)])];
        Aircraft* a = race_mode::loadRacer(*scene, name, landscape, courseVariant, error_);
        if (!a) {
            std::fprintf(stderr, "championship: %s\n", error_.c_str());
            release();
            MessageScreen message(languageTable.text(223).c_str());
            message.run();
            return GFXERR_NOTAVAILABLE;
        }
        a->setComputerFlown(i > 0);
        aircraft_[static_cast<size_t>(i)] = a;
    }
    restart();
    applySoundVolumes();
    scene->stopAllSounds();
    restart();
    // After a device reset a replay starts again from its beginning.
    if (replaying_)
        for (auto& r : recorders_) r->rewind();
    return RC_OK;
}

void ChampionshipRace::makeElements() {
    GraphicsDevice* gd = theGraphicsDevice;
    ElementInput* input = programInput();
    panel_ = std::make_unique<Button>(0.2f, 0.3f, 0.6f, 0.4f, gd, blackTexture(), nullptr);
    auto button = [&](const char* text, float y) {
        auto b = std::make_unique<Button>(text, 0.4f, y, 0.2f, 0.06f, gd, buttonTexture, input);
        return b;
    };
    resumeButton_ = button("Resume", 0.36f);
    nextRaceButton_ = button("Next Race", 0.36f);
    replayButton_ = button("Replay", 0.43f);
    retireButton_ = button("Retire", 0.43f);
    exitButton_ = button("Exit", 0.5f);
    nameTag_ = std::make_unique<Label>("", 0, 0, 0.1f, 0.03f, gd, nullptr);

    standingsTable_ = makeGrid(kPilots, 3, 0.81f, 0.26f, 0.04f, 0.045f);
    standingsTable_->setColumnWidth(0.03f, 0);
    standingsTable_->setColumnWidth(0.05f, 1);
    standingsTable_->setColumnWidth(0.1f, 2);
    standingsBackground_ = makeGrid(kPilots, 1, 0.81f, 0.26f, 0.18f, 0.045f);
    standingsTable_->layout();
    standingsBackground_->layout();
    for (int row = 0; row < kPilots; ++row) {
        if (row < 3) setTexture(*standingsTable_, row, 0, cupTexture(row + 1));
        else setText(*standingsTable_, row, 0, std::to_string(row + 1), 1.25f);
        if (Button* name = standingsTable_->cell(row, 2)) {
            name->setTextScale(1.25f);
            name->setTextAlignment(1, 0);
        }
    }

    lapTable_ = makeGrid(kLapRows + 2, 3, 0.2f, 0.25f, 0.15f, 0.07f);
    lapTable_->setColumnWidth(0.3f, 1);
    lapTable_->layout();
    const char* lapHeaders[] = {"Lap", "Time", "Rank"};
    for (int c = 0; c < 3; ++c) setText(*lapTable_, 0, c, lapHeaders[c], 1.5f);
    for (int row = 1; row <= kLapRows + 1; ++row) {
        setText(*lapTable_, row, 0, row <= kLapRows ? std::to_string(row) : "Total", 1.5f);
        setText(*lapTable_, row, 1, "09:59:999", 1.5f);
    }
    for (int row = 0; row <= kLapRows + 1; ++row)
        for (int c = 0; c < 3; ++c) setTexture(*lapTable_, row, c, blackTexture());

    resultBackground_ = makeGrid(kPilots + 1, 4, 0.19f, 0.25f, 0.12f, 0.07f);
    resultBackground_->setColumnWidth(0.18f, 0);
    resultBackground_->setColumnWidth(0.2f, 1);
    resultBackground_->setColumnWidth(0.14f, 3);
    resultBackground_->layout();
    resultTable_ = makeGrid(kPilots + 1, 5, 0.19f, 0.25f, 0.12f, 0.07f);
    resultTable_->setColumnWidth(0.1f, 0);
    resultTable_->setColumnWidth(0.08f, 1);
    resultTable_->setColumnWidth(0.2f, 2);
    resultTable_->setColumnWidth(0.14f, 4);
    resultTable_->layout();
    const char* resultHeaders[] = {"Place", "", "Pilot", "Race", "Overall"};
    for (int c = 0; c < 5; ++c) setText(*resultTable_, 0, c, resultHeaders[c], 1.5f);
    for (int row = 1; row <= kPilots; ++row) {
        if (row <= 3) setTexture(*resultTable_, row, 0, cupTexture(row));
        else setText(*resultTable_, row, 0, std::to_string(row), 1.5f);
        for (int c = 2; c < 5; ++c) setText(*resultTable_, row, c, "", 1.5f);
    }
    for (int row = 0; row <= kPilots; ++row)
        for (int c = 0; c < 4; ++c) setTexture(*resultBackground_, row, c, blackTexture());
    if (finishProcessed_) {
        race_mode::fillLapTable(*lapTable_, replaying_ ? recordedProgress_ : progress_, 0, 2, racePlace_[0]);
        fillResultTable();
    }
}

void ChampionshipRace::releaseElements() {
    panel_.reset();
    resumeButton_.reset();
    nextRaceButton_.reset();
    replayButton_.reset();
    retireButton_.reset();
    exitButton_.reset();
    nameTag_.reset();
    standingsTable_.reset();
    standingsBackground_.reset();
    lapTable_.reset();
    resultTable_.reset();
    resultBackground_.reset();
}

void ChampionshipRace::setLapCount() { progress_.setLapCount(race_rules::lapsForClass(raceClass)); }

void ChampionshipRace::holdAllEngines(bool on) {
    for (Aircraft* a : aircraft_)
        if (a) a->holdEngines(on);
}

void ChampionshipRace::restart() {
    if (!scene || !aircraft_[0]) return;
    restMs = 0;
    resetCountdown();
    for (auto& t : resetTimers_) t.clear();
    aircraft_[0]->setComputerFlown(playerByComputer);
    blink = hud::Blink();
    keyAileron = keyElevator = keyRudder = keyThrottle = 0;
    steppedMs = 0;
    finished_ = finishProcessed_ = menuShown_ = stageKey_ = false;
    stages_ = ResultStages();
    checkpointMessageMs = 0;

    race_mode::settleAtStart(*this);
    // A live run always records afresh (a device reset restarts the race).
    if (!replaying_)
        for (auto& r : recorders_) r->clearRecording();
    for (int i = 0; i < kPilots; ++i)
        recorders_[static_cast<size_t>(i)]->setStartState(race_mode::flightStateOf(*aircraft_[static_cast<size_t>(i)]));
    progress_.clear();
    setLapCount();
    progress_.setCheckpointsPerLap(scene->checkpointCount());
    race_mode::buildIntro(*this, intro_, *aircraft_[0]);
    stopSample(endSound);
    holdAllEngines(false);
}

void ChampionshipRace::startReplay() {
    replaying_ = true;
    restart();
    for (auto& r : recorders_) r->rewind();
}

race_rules::Distances ChampionshipRace::distances() const {
    race_rules::Distances d{};
    if (!scene) return d;
    for (int i = 0; i < kPilots; ++i)
        if (aircraft_[static_cast<size_t>(i)])
            d[static_cast<size_t>(i)] =
                race_mode::squaredDistanceToCheckpoint(*aircraft_[static_cast<size_t>(i)], *scene, progress_.checkpoint(i));
    return d;
}

int ChampionshipRace::rankOf(int pilot) const { return race_rules::rankOf(progress_, distances(), pilot); }

void ChampionshipRace::stepControls() {
    if (!scene || !aircraft_[0]) return;
    for (int i = 0; i < kPilots; ++i) {
        Aircraft& a = *aircraft_[static_cast<size_t>(i)];
        race_rules::ResetTimer& timer = resetTimers_[static_cast<size_t>(i)];
        if (timer.step(distanceToAreaEdge(a, *scene), a.takeStatus().code == kStatusCrash)) scene->placeAtStart(i);
        if (i == 0 && timer.warning()) resetBlink();
    }
    advanceBlink(20);
    if (!finished_) {
        progress_.advanceNow(20);
        progress_.advanceLapTime(0, 20);
    }
    const int stepCounter = scene->stepCounter();
    if (replaying_ && !finished_) {
        for (int i = 0; i < kPilots; ++i) {
            Aircraft& a = *aircraft_[static_cast<size_t>(i)];
            a.setRacePlace(rankOf(i) - 1);
            AircraftReplay view(a);
            view.setCrashed(resetTimers_[static_cast<size_t>(i)].crashed());
            playFlightStep(view, *recorders_[static_cast<size_t>(i)], stepCounter, i == 0 && !playerByComputer);
        }
        return;
    }
    // Live, or after a replay's finish: everybody flies on; only a live race records.
    for (int i = 0; i < kPilots; ++i) {
        Aircraft& a = *aircraft_[static_cast<size_t>(i)];
        a.setRacePlace(rankOf(i) - 1);
        ControlInputs inputs;
        if (a.computerFlown()) {
            inputs = race_mode::flyComputer(*scene, a, i, progress_.checkpoint(i));
        } else {
            restMs = a.atRest() ? restMs + 20 : 0;
            inputs = race_mode::flyPlayer(*this, a);
        }
        if (!replaying_) recordFlightStep(AircraftReplay(a), *recorders_[static_cast<size_t>(i)], stepCounter, inputs);
    }
}

void ChampionshipRace::checkpointPassed(int pilot) {
    if (!scene || pilot < 0 || pilot >= kPilots || scene->checkpointCount() == 0) return;
    const int next = progress_.checkpoint(pilot);
    if (pilot == 0 && scene->checkpoint(next)) scene->checkpoint(next)->setCheckpointActive(false);
    if (next == progress_.checkpointsPerLap() - 1) progress_.setLapPlace(pilot, progress_.lap(pilot), rankOf(pilot));
    progress_.passCheckpoint(pilot);
    if (pilot == 0) {
        if (SceneObject* c = scene->checkpoint(progress_.checkpoint(0))) c->setCheckpointActive(true);
        checkpointMessageMs = checkpointMessageLengthMs;
        if (progress_.lap(0) < progress_.lapCount()) playSample(checkpointSound);
    }
}

void ChampionshipRace::stepCheckpoints() {
    if (!scene || !aircraft_[0] || scene->checkpointCount() == 0) return;
    for (int i = 0; i < kPilots; ++i) {
        SceneObject* next = scene->checkpoint(progress_.checkpoint(i));
        if (next && touchesObject(*aircraft_[static_cast<size_t>(i)], *next)) checkpointPassed(i);
    }
    if (!finished_ && progress_.lap(0) >= progress_.lapCount()) {
        finished_ = true;
        finishRace();
    }
}

void ChampionshipRace::computePlaces(bool retired) {
    // A day scores once: not in a replay, nor when a device reset made the
    // finished race run again.
    if (replaying_ || scored_) return;
    scored_ = true;
    racePlace_ = race_rules::racePlaces(progress_, distances(), retired);
    for (int i = 0; i < kPilots; ++i)
        points_[static_cast<size_t>(i)] += race_rules::pointsForPlace(racePlace_[static_cast<size_t>(i)]);
    overallPlace_ = race_rules::overallPlaces(points_);
}

void ChampionshipRace::finishRace() {
    if (finishProcessed_) return;
    holdAllEngines(true);
    if (endSound) {
        endSound->startFade(65, theGameSettings.musicVolume, 1000);
        playSampleLooped(endSound);
    }
    if (music) music->stop();
    finishProcessed_ = true;
    computePlaces(false);
    const RaceProgress& shown = replaying_ ? recordedProgress_ : progress_;
    if (lapTable_) race_mode::fillLapTable(*lapTable_, shown, 0, 2, racePlace_[0]);
    if (!replaying_ && !recordsWritten_) {
        race_rules::DayResult day;
        day.landscape = landscape;
        day.day = courseVariant;
        day.raceClass = raceClass;
        day.racePlace = racePlace_[0];
        day.overallPlace = overallPlace_[0];
        day.bestLapMs = race_mode::bestLapTimeMs(progress_, 0);
        day.finishMs = progress_.finishMs(0);
        day.lapCount = progress_.lapCount();
        for (int lap = 0; lap < progress_.lapCount(); ++lap) day.lapsLed += progress_.lapPlace(0, lap) == 1;
        recordsWritten_ = race_rules::recordChampionshipDay(theGameSettings, day);
        if (recordsWritten_ && saveRecords && !theGameSettings.save())
            std::fprintf(stderr, "championship: the records were not saved; the race goes on\n");
    }
    stages_.start(racePlace_[0]);
    if (stages_.stage() == ResultStages::kTrophy) {
        playSample(winSound1);
        playSample(winSound2);
    }
    fillResultTable();
    aircraft_[0]->setComputerFlown(true);
    if (!replaying_) recordedProgress_ = progress_;
}

void ChampionshipRace::fillResultTable() {
    if (!resultTable_ || !resultBackground_) return;
    for (int row = 1; row <= kPilots; ++row)
        for (int c = 0; c < 4; ++c) setTexture(*resultBackground_, row, c, blackTexture());
    for (int i = 0; i < kPilots; ++i) {
        const int row = overallPlace_[static_cast<size_t>(i)];
        if (row < 1 || row > kPilots) continue;
        setTexture(*resultTable_, row, 1, thumbnails_[static_cast<size_t>(i)].get());
        setText(*resultTable_, row, 2, pilotName(i));
        setText(*resultTable_, row, 3, std::to_string(race_rules::pointsForPlace(racePlace_[static_cast<size_t>(i)])));
        setText(*resultTable_, row, 4, std::to_string(points_[static_cast<size_t>(i)]));
        if (i == 0)
            for (int c = 0; c < 4; ++c) setTexture(*resultBackground_, row, c, redTexture());
    }
}

bool ChampionshipRace::anyPress() const {
    return theInputManager && (theInputManager->wasAnyKeyPressed() || theInputManager->wasAnyControllerButtonPressed());
}

void ChampionshipRace::handleInput() {
    RaceScreen::handleInput();
    if (done || quitRequested || !scene || !aircraft_[0]) return;
    if (finished_) {
        if (menuShown_) {
            if ((nextRaceButton_ && nextRaceButton_->wasClicked()) || stages_.stage() == ResultStages::kTimedOut) {
                hidePointer();
                result = 2;
                done = 1;
            } else if (replayButton_ && replayButton_->wasClicked()) {
                paused = 0;
                hidePointer();
                startReplay();
            } else if (exitButton_ && exitButton_->wasClicked()) {
                hidePointer();
                result = 1;
                done = 1;
            }
        } else {
            stageKey_ = anyPress();
        }
        return;
    }
    if (paused) {
        if (exitButton_ && exitButton_->wasClicked()) {
            result = 1;
            done = 1;
            return;
        }
        const bool retire = retireButton_ && retireButton_->wasClicked();
        const bool resume = resumeButton_ && resumeButton_->wasClicked();
        if (retire || resume || anyPress()) {
            paused = 0;
            hidePointer();
            holdAllEngines(false);
            if (retire) {
                computePlaces(true);
                result = 0;
                done = 1;
            }
        }
        return;
    }
    if (escapePressed) {
        paused = 1;
        showPointer();
        holdAllEngines(true);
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

void ChampionshipRace::update() {
    if (done) return;
    advanceCountdown();
    const uint32_t physicsStartMs = timeMs();
    RaceScreen::update();
    if (debugDisplayOn) physicsMs = static_cast<int32_t>(timeMs() - physicsStartMs);
    if (!paused) updatePrecipitation();
    if (!raceRunning) {
        countdownSounds();
        return;
    }
    if (finished_) {
        stages_.advance(frameMs, stageKey_);
        stageKey_ = false;
        if (!menuShown_ && stages_.stage() >= ResultStages::kMenu) {
            menuShown_ = true;
            showPointer();
        }
    }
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

void ChampionshipRace::drawLapTable() {
    if (!lapTable_) return;
    race_mode::colourLapRecords(*lapTable_, replaying_ ? recordedProgress_ : progress_, 0, landscape, courseVariant,
                                stages_.lapStageMs());
    race_mode::drawFadedTable(*lapTable_, nullptr, stages_.lapStageMs(), blackTexture());
}

void ChampionshipRace::drawResultTable() {
    if (!resultTable_) return;
    for (int row = 0; row < resultTable_->getRows(); ++row)
        for (int col = 0; col < resultTable_->getColumns(); ++col)
            if (Button* cell = resultTable_->cell(row, col)) cell->setTextColours(0xffffffffu, 0);
    race_mode::drawFadedTable(*resultTable_, resultBackground_.get(), stages_.standingsStageMs(), blackTexture());
}

void ChampionshipRace::drawStandings() {
    if (!standingsTable_ || !standingsBackground_) return;
    GraphicsDevice* gd = theGraphicsDevice;
    const float a = static_cast<float>(hudAlpha & 0xff) / 255.0f;
    std::array<int, kPilots> rowOf{};
    std::array<bool, kPilots> used{};
    // Shared ranks take the next free row, so every pilot shows.
    for (int i = 0; i < kPilots; ++i) {
        int row = std::clamp(rankOf(i) - 1, 0, kPilots - 1);
        while (used[static_cast<size_t>(row)] && row < kPilots - 1) ++row;
        used[static_cast<size_t>(row)] = true;
        rowOf[static_cast<size_t>(i)] = row;
    }
    for (int i = 0; i < kPilots; ++i) {
        const int row = rowOf[static_cast<size_t>(i)];
        if (Button* bg = standingsBackground_->cell(row, 0)) {
            bg->setTexture(i == 0 ? redTexture() : blackTexture());
            bg->draw(gd, argb(0xffffff, static_cast<int>(a * (row % 2 ? 119.0f : 153.0f))));
        }
        setTexture(*standingsTable_, row, 1, thumbnails_[static_cast<size_t>(i)].get());
        setText(*standingsTable_, row, 2, pilotName(i));
    }
    for (int row = 0; row < kPilots; ++row) {
        for (int c = 0; c < 3; ++c) {
            Button* cell = standingsTable_->cell(row, c);
            if (!cell) continue;
            cell->setTextColours(argb(placeColour(row + 1), static_cast<int>(a * 255)),
                                 argb(kShadow, static_cast<int>(a * 255)));
            cell->draw(gd, argb(0xffffff, cell->getTexture() ? static_cast<int>(a * 255) : 0));
        }
    }
}

void ChampionshipRace::drawNameTags() {
    if (!nameTag_) return;
    const int alpha = hudAlpha & 0xff;
    for (int i = 1; i < kPilots; ++i) {
        Vec2 at;
        worldToScreen(at, *aircraft_[static_cast<size_t>(i)], Matrix());
        if (at.x < 0 || at.y < 0) continue;
        const std::string text = pilotName(i);
        nameTag_->setText(text.c_str());
        nameTag_->setTextColours(argb(placeColour(rankOf(i)), alpha), argb(kShadow, alpha));
        nameTag_->setPosition(at.x - nameTag_->getWidth() / 2, at.y - 0.082f);
        nameTag_->draw(theGraphicsDevice, argb(0xffffff, alpha));
    }
}

void ChampionshipRace::drawPanel(Button& top, const char* topText, Button& middle, const char* middleText) {
    if (!panel_ || !exitButton_) return;
    panel_->draw(theGraphicsDevice, 0xaaffffffu);
    top.setText(topText);
    middle.setText(middleText);
    drawButton(&top);
    drawButton(&middle);
    drawButton(exitButton_.get());
}

void ChampionshipRace::render() {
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
    race_mode::CameraPose pose = race_mode::raceCamera(*this, intro_, player, finished_, stages_.resultsMs());
    Matrix view = matrixLookAtLH(pose.eye, pose.target, pose.up);
    context.setViewTransform(view);
    scene->render(view, pose.eye, pose.target, pose.up);

    const int32_t a = hudAlpha & 0xff;
    if (!finished_) {
        const RaceProgress& p = progress_;
        lapCounter->setText((std::to_string(std::min(p.lap(0) + 1, p.lapCount())) + "/" + std::to_string(p.lapCount())).c_str());
        raceTimeValue->setText(formatRaceTime(p.nowMs()).c_str());
        lapTimeValue->setText(formatRaceTime(p.lapTimeMs(0, p.lap(0))).c_str());
        const int checkpointTime =
            replaying_ ? p.lastCheckpointTimeIn(0, recordedProgress_) : p.lastCheckpointTime(0);
        checkpointTimeValue->setText(formatRaceTime(checkpointTime).c_str());
        if (SceneObject* next = scene->checkpoint(p.checkpoint(0)))
            updateCheckArrow(pose.eye, pose.target - pose.eye, next->position());
        drawNameTags();
        drawHorizon(a, player, 0);
        for (int i = 1; i < kPilots; ++i) drawMapBlip(argb(0x0000ff, a), *aircraft_[static_cast<size_t>(i)]);
        drawMapBlip(argb(0xff0000, a), player);
        drawStandings();
        setHudColours(a);
        if (!replaying_) drawMessageText();
        if (raceRunning && announceAlpha != 0 && announcement) {
            announcement->setText(announcementText.c_str());
            announcement->draw(&gd, 0x00ffffffu | announceAlpha);
        }
        drawFlash();
        if (paused) drawPanel(*resumeButton_, "Resume", *retireButton_, replaying_ ? "Next Race" : "Retire");
    } else if (stages_.stage() == ResultStages::kTrophy) {
        drawTrophy(racePlace_[0], stages_.resultsMs());
    } else if (!menuShown_) {
        if (stages_.stage() == ResultStages::kStandings) drawResultTable();
        else drawLapTable();
    } else {
        drawPanel(*nextRaceButton_, courseVariant >= kRaceDayCount - 1 ? "End" : "Next Race", *replayButton_, "Replay");
    }
    if (debugDisplayOn) {
        race_mode::drawDebugLines(*this, player);
        for (int i = 0; replaying_ && i < kPilots; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "REPLAY ERROR: %.4f",
                          static_cast<double>(race_mode::replayError(*aircraft_[static_cast<size_t>(i)],
                                                                     *recorders_[static_cast<size_t>(i)])));
            gd.drawText(text, 20, 20 + 20 * i, 0xffff0000u);
        }
        renderMs = static_cast<int32_t>(timeMs() - renderStartMs);
    }
    context.endScene();
}
