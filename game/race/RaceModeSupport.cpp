#include "game/race/RaceModeSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/AiPilot.h"
#include "game/race/AircraftReplay.h"
#include "game/race/RaceScreen.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

namespace race_mode {

namespace {

constexpr float kStep = 0.02f;
constexpr float kPi = 3.14159265358979f;

Vector3 toVector3(Vec3 v) { return Vector3(v.x, v.y, v.z); }
Vec3 toVec3(Vector3 v) { return Vec3{v.x, v.y, v.z}; }

void setCell(CellGrid& table, int row, int column, const std::string& text, int font, float scale) {
    if (Button* cell = table.cell(row, column)) {
        cell->setText(text.c_str());
        cell->setFont(font);
        cell->setTextScale(scale);
    }
}

}  // namespace

Result loadScene(RaceScreen& screen, std::string& why) {
    Result r = screen.loadCourseScene(why);
    if (r != RC_OK) return r;
    screen.setupViewAndStart();
    screen.applySoundVolumes();
    return RC_OK;
}

Aircraft* loadRacer(PhysicsScene& scene, const std::string& name, int landscape, int course, std::string& why) {
    AircraftFolders folders;
    folders.programFolder = programFolder;
    folders.context = theRenderContext;
    folders.soundDevice = theSoundDevice;
    useComputerPilots(folders);
    Aircraft* aircraft = loadAircraft(scene, name, folders, why);
    if (!aircraft) {
        why = "the aircraft " + name + " does not load: " + why;
        return nullptr;
    }
    AiPilot* pilot = pilotOf(*aircraft);
    if (!pilot) {
        why = "the aircraft " + name + " has no computer pilot";
        return nullptr;
    }
    pilot->loadCourseData(folders.modelsFolder() + "/" + name, landscape, course);
    pilot->setupWaypoints();
    return aircraft;
}

AiPilot* pilotOf(Aircraft& aircraft) { return dynamic_cast<AiPilot*>(aircraft.pilot()); }

void settleAtStart(RaceScreen& screen) {
    if (!screen.scene) return;
    PhysicsScene& scene = *screen.scene;
    seedRandom(kRaceSeed);
    screen.applyWindSettings();
    scene.placeAllAtStart();
    for (int i = 0; i < 2; ++i) {
        scene.step(kStep);
        scene.updateCameras();
    }
    scene.updateObjects(2 * kStep);
    scene.placeAllAtStart();
    scene.updateCameras();
    scene.setStepCounter(0);
    scene.resetCheckpoints();
}

FlightState flightStateOf(const Aircraft& aircraft) {
    AircraftReplay view(const_cast<Aircraft&>(aircraft));
    return FlightState{aircraft.position(), view.mainPartRotation(), aircraft.velocity(), aircraft.angularVelocity()};
}

void putOnState(Aircraft& aircraft, const FlightState& state) {
    aircraft.setPosition(state.position);
    aircraft.setRotation(state.rotation);
    aircraft.setVelocity(state.velocity);
    aircraft.setAngularVelocity(state.angularVelocity);
}

void buildIntro(RaceScreen& screen, CameraPath& path, Aircraft& aircraft) {
    if (!screen.scene) return;
    const Part* main = aircraft.part(0);
    Matrix r = main ? main->rotationMatrix() : Matrix();
    const int type = screen.viewType(0);
    const PilotCameraView& eye = screen.scene->camera(0).views[static_cast<size_t>(std::clamp(type, 0, 3))];
    buildIntroPath(path, toVector3(aircraft.position()), Vector3(r.m[0][0], r.m[0][1], r.m[0][2]),
                   Vector3(r.m[2][0], r.m[2][1], r.m[2][2]), toVector3(eye.eye), type, screen.countdownLengthMs);
}

ControlInputs flyComputer(PhysicsScene& scene, Aircraft& aircraft, int pilot, int target) {
    aircraft.mixer().setExpoAll(false);
    AiPilot* ai = pilotOf(aircraft);
    if (!ai) return ControlInputs{};
    if (ai->stuck()) scene.placeAtStart(pilot);
    ai->setupWaypoints();
    ai->step(kStep, target);
    ControlInputs inputs = computerPilotInputs(*ai);
    AircraftReplay replay(aircraft);
    writeControls(replay, inputs);
    return inputs;
}

ControlInputs flyPlayer(RaceScreen& screen, Aircraft& aircraft) {
    aircraft.mixer().setExpoAll(true);
    ControlInputs inputs{screen.aileronOut, screen.elevatorOut, screen.rudderOut, screen.throttleOut};
    AircraftReplay replay(aircraft);
    writeControls(replay, inputs);
    return inputs;
}

CameraPose raceCamera(RaceScreen& screen, CameraPath& intro, Aircraft& aircraft, bool finished, int resultsMs) {
    CameraPose pose;
    if (!screen.raceRunning) {
        CameraView v = intro.evaluate(screen.countdownElapsedMs);
        pose.eye = toVec3(v.position);
        pose.target = pose.eye + toVec3(v.direction);
        pose.up = toVec3(v.up);
    } else if (!finished || !screen.scene) {
        if (!screen.scene) return pose;
        const PilotCameraView& v =
            screen.scene->camera(0).views[static_cast<size_t>(std::clamp(screen.viewType(0), 0, 3))];
        pose.eye = v.eye;
        pose.target = v.target;
        pose.up = v.up;
    } else {
        const float angle = static_cast<float>(resultsMs) * 0.02f * kPi / 180;
        const Vec3 offset = vec3TransformNormal(Vec3{0, 0, -6}, matrixRotationY(angle));
        const Vec3 centre = aircraft.position();
        pose.eye = centre + offset;
        const float floor = screen.scene->surfaceHeight(pose.eye.x, pose.eye.z) + 1.5f;
        if (std::isfinite(floor)) pose.eye.y = std::max(pose.eye.y, floor);
        pose.target = centre;
        pose.up = Vec3{0, 1, 0};
    }
    return pose;
}

float squaredDistanceToCheckpoint(const Aircraft& aircraft, const PhysicsScene& scene, int checkpoint) {
    if (checkpoint < 0 || checkpoint >= scene.checkpointCount() || !scene.checkpoint(checkpoint)) return 0;
    const Vec3 a = aircraft.position(), c = scene.checkpoint(checkpoint)->position();
    const float dx = a.x - c.x, dy = a.y - c.y, dz = a.z - c.z;
    return dx * dx + dy * dy + dz * dz;
}

int bestLapTimeMs(const RaceProgress& progress, int pilot) {
    return progress.lapTimeMs(pilot, progress.bestLap(pilot));
}

void fillLapTable(CellGrid& table, const RaceProgress& progress, int pilot, int placeColumn, int racePlace) {
    constexpr int kLapRows = 5;
    for (int lap = 0; lap < kLapRows; ++lap) {
        const int row = lap + 1;
        if (lap < progress.lapCount()) {
            setCell(table, row, 1, formatRaceTime(progress.lapTimeMs(pilot, lap)), kFontSlotTime, 0.65f);
            if (placeColumn > 0) setCell(table, row, placeColumn, placeText(progress.lapPlace(pilot, lap)), kFontSlotPosition, 0.65f);
        } else {
            setCell(table, row, 1, "-", kFontSlotNormal, 1.5f);
            if (placeColumn > 0) setCell(table, row, placeColumn, "-", kFontSlotNormal, 1.5f);
        }
    }
    setCell(table, kLapRows + 1, 1, formatRaceTime(progress.finishMs(pilot)), kFontSlotTime, 0.65f);
    if (placeColumn > 0) setCell(table, kLapRows + 1, placeColumn, placeText(racePlace), kFontSlotPosition, 0.65f);
}

void drawFadedTable(CellGrid& table, CellGrid* background, int clockMs, Texture* plainTexture) {
    constexpr uint32_t kShadow = 0x333333;
    GraphicsDevice* gd = theGraphicsDevice;
    for (int row = 0; row < table.getRows(); ++row) {
        const float t = std::clamp(static_cast<float>(clockMs - 400 * row) / 1000.0f, 0.0f, 1.0f);
        auto chequer = [&](int column) { return static_cast<int>(t * ((row + column) % 2 ? 136.0f : 170.0f)); };
        if (background) {
            for (int c = 0; c < background->getColumns(); ++c)
                if (Button* cell = background->cell(row, c)) cell->draw(gd, withAlpha(0xffffff, chequer(c)));
        }
        for (int c = 0; c < table.getColumns(); ++c) {
            Button* cell = table.cell(row, c);
            if (!cell) continue;
            const int text = static_cast<int>(t * 255);
            cell->setTextColours(withAlpha(cell->getTextColour(), text), withAlpha(kShadow, text));
            const bool plain = cell->getTexture() == plainTexture;
            cell->draw(gd, withAlpha(0xffffff, plain ? chequer(c) : text));
        }
    }
}

void colourLapRecords(CellGrid& table, const RaceProgress& progress, int pilot, int landscape, int course,
                      int clockMs) {
    const int l = std::clamp(landscape, 0, kRecordLandscapeCount - 1), c = std::clamp(course, 0, kCourseVariantCount - 1);
    const bool redPhase = (clockMs / 250) % 2 == 0;
    const int bestRow = progress.bestLap(pilot) + 1, totalRow = table.getRows() - 1;
    const bool lapRecord = bestLapTimeMs(progress, pilot) == theGameSettings.bestLapMs[l][c];
    const bool courseRecord = progress.finishMs(pilot) == theGameSettings.bestCourseMs[l][c];
    for (int row = 0; row < table.getRows(); ++row) {
        const bool red = redPhase && ((row == bestRow && lapRecord) || (row == totalRow && courseRecord));
        for (int column = 0; column < table.getColumns(); ++column)
            if (Button* cell = table.cell(row, column)) cell->setTextColours(red ? 0xffff0000u : 0xffffffffu, 0);
    }
}

void drawDebugLines(RaceScreen& screen, const Aircraft& player) {
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd || !screen.scene) return;
    char text[256];
    auto line = [&](int y) { gd->drawText(text, 10, y, 0xff00ff00u); };
    auto fps = [](int ms) { return 1000.0 / std::max(1, ms); };
    const Vec3 p = player.position();
    std::snprintf(text, sizeof text, "P1: %.2f %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    line(210);
    std::snprintf(text, sizeof text, "Update: %d", screen.scene->stepCounter());
    line(265);
    std::snprintf(text, sizeof text, "Frame Time: %d ms  FPS %.1f  (Real: %d ms  FPS %.1f)", screen.frameMs,
                  fps(screen.frameMs), screen.realFrameMs, fps(screen.realFrameMs));
    line(300);
    std::snprintf(text, sizeof text, "Physics Time: %d ms  FPS %.1f", screen.physicsMs, fps(screen.physicsMs));
    line(315);
    std::snprintf(text, sizeof text, "Render Time: %d ms  FPS %.1f", screen.renderMs, fps(screen.renderMs));
    line(330);
}

float replayError(const Aircraft& aircraft, const FlightRecorder& recorder) {
    const Vec3 at = AircraftReplay(const_cast<Aircraft&>(aircraft)).mainPartPosition();
    const float dx = at.x - recorder.recordedX(), dy = at.y - recorder.recordedY(), dz = at.z - recorder.recordedZ();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace race_mode
