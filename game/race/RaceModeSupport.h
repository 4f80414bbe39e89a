#pragma once
// What the championship race and the time trial share on a real scene: the
// landscape and aircraft loading, the restart's settling steps, the
// recorder start states, the intro fly-by, the computer pilot's and the
// player's step, the camera of each phase and the lap table's texts.
#include <string>

#include "game/race/CameraPath.h"
#include "game/race/FlightRecorder.h"
#include "game/race/FlightReplay.h"
#include "game/race/RaceProgress.h"
#include "platform/math/MathTypes.h"
#include "platform/gfx/Gfx.h"

class Aircraft;
class AiPilot;
class CellGrid;
class Texture;
class PhysicsScene;
class RaceScreen;
class SceneObject;

namespace race_mode {

// The seed of the one generator at every race start and replay, so the
// same inputs fly the same race.
inline constexpr uint32_t kRaceSeed = 1;

// The screen's `landscape` and `courseVariant` into `screen.scene`, with
// the view, start point, zoom distances, wind and sound volumes set. A
// landscape outside 0..3, one that does not load, or a course with no
// checkpoints or more than a lap holds: GFXERR_NOTAVAILABLE and `why`.
Result loadScene(RaceScreen& screen, std::string& why);

// Loads `name` from the models folder into the scene with its computer
// pilot reading this landscape's and course's data and taking the course's
// checkpoints as waypoints. Null and `why` when it does not load or has no
// computer pilot.
Aircraft* loadRacer(PhysicsScene& scene, const std::string& name, int landscape, int course, std::string& why);
AiPilot* pilotOf(Aircraft& aircraft);

// The restart's placing: the generator seeded and the wind back to the
// Wind settings, every aircraft at its start, two settling steps, placed
// again, the cameras updated, the step counter 0 and the checkpoints reset.
void settleAtStart(RaceScreen& screen);

FlightState flightStateOf(const Aircraft& aircraft);
void putOnState(Aircraft& aircraft, const FlightState& state);

// The countdown fly-by around `aircraft` ending at pilot 0's camera.
void buildIntro(RaceScreen& screen, CameraPath& path, Aircraft& aircraft);

// One 20 ms step of the computer pilot: expo off, back to the start when it
// is stuck, waypoints from the course, the pilot's step towards `target`,
// and its four values written into the mixer once more. Returns them.
ControlInputs flyComputer(PhysicsScene& scene, Aircraft& aircraft, int pilot, int target);
// The player's controls of this frame into the mixer, expo on.
ControlInputs flyPlayer(RaceScreen& screen, Aircraft& aircraft);

struct CameraPose {
    Vec3 eye, target, up{0, 1, 0};
};
// During the countdown the fly-by, racing pilot 0's camera, after the finish
// an orbit of 6 m round `aircraft`, `resultsMs` x 0.02 degrees on, at least
// 1.5 m above the surface, looking at it.
CameraPose raceCamera(RaceScreen& screen, CameraPath& intro, Aircraft& aircraft, bool finished, int resultsMs);

// Squared distance from the aircraft to the checkpoint it heads for; 0
// without one.
float squaredDistanceToCheckpoint(const Aircraft& aircraft, const PhysicsScene& scene, int checkpoint);

// The best lap's time of `pilot`.
int bestLapTimeMs(const RaceProgress& progress, int pilot);

// Pictures of the lap table (rows 1..5 the laps, row 6 the total): a lap
// within the race gets its time, and with `placeColumn` its place; beyond
// it "-".
void fillLapTable(CellGrid& table, const RaceProgress& progress, int pilot, int placeColumn, int racePlace);

// Rows fading in one after another, row r from `clockMs` - 400 r over
// 1000 ms: `plainTexture` cells (and the background's) in a chequer of
// alphas 170 and 136, pictures opaque, text and shadow with the row.
void drawFadedTable(CellGrid& table, CellGrid* background, int clockMs, Texture* plainTexture);

// The best-lap row and the total row of a lap table read red in 250 ms
// phases of `clockMs` while they equal the stored Lap and Course records of
// the course (a new or equalled record); every other text white.
void colourLapRecords(CellGrid& table, const RaceProgress& progress, int pilot, int landscape, int course,
                      int clockMs);

// The debug display's lines: the player's position, the step counter and
// the frame, physics and render times, in green at x 10.
void drawDebugLines(RaceScreen& screen, const Aircraft& player);
// How far the aircraft's main part is from the position the recorder holds
// at its step cursor (a replay's or a ghost's error).
float replayError(const Aircraft& aircraft, const FlightRecorder& recorder);

// The colour with the given alpha byte (clamped to 0..255).
inline uint32_t withAlpha(uint32_t rgb, int alpha) {
    return static_cast<uint32_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha) << 24 | (rgb & 0xffffffu);
}

}  // namespace race_mode
