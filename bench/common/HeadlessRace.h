#pragma once
// A race with no window and no graphics device, for the benchmarks: a
// landscape read into a physics scene (CPU geometry only), aircraft loaded
// from the program folder's models with their computer pilots, placed on the
// start grid, and stepped as the race screen steps it: every pilot, then the
// physics step and the cameras, then the checkpoint passages.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"
#include "flight/physics/PhysicsScene.h"

class Aircraft;
class AiPilot;
class Scene;

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds between two clock readings.
inline double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One figure line of the benchmark contract on stdout.
void printFigure(const std::string& figure, double value, const std::string& unit, const std::string& note);

// The program folder the build writes the content into; "--dist DIR" in
// argv overrides it.
std::string distFolder(int argc, char** argv);

// Peak and current resident memory of this process in MB (VmHWM, VmRSS); -1
// where /proc cannot tell.
double peakResidentMb();
double residentMb();

// Wall time of each stage of the last race steps, in seconds, summed.
struct StageTimes {
    double pilots = 0, aircraft = 0, objects = 0, collision = 0, odeStep = 0, matrices = 0, cameras = 0;
    double checkpoints = 0;
    double total() const {
        return pilots + aircraft + objects + collision + odeStep + matrices + cameras + checkpoints;
    }
};

class HeadlessRace {
public:
    static constexpr float kStep = 0.02f;
    // Metres between the last row of the grid and a further copy of it.
    static constexpr float kRowGap = 14;

    HeadlessRace();
    ~HeadlessRace();
    HeadlessRace(const HeadlessRace&) = delete;
    HeadlessRace& operator=(const HeadlessRace&) = delete;

    // The landscape `name` of that variant (0: "<name>1.scn"); false with
    // `error`.
    bool loadLandscape(const std::string& dist, const std::string& name, int variant, std::string& error);
    // `count` aircraft of the model `model`, each with its computer pilot;
    // false with `error` at the first that does not load.
    bool loadAircraft(const std::string& dist, const std::string& model, int count, std::string& error);
    // Every aircraft on its start slot, pilots given the course. Aircraft
    // beyond the landscape's start points go in further rows behind the grid.
    void placeOnGrid();

    // One step as the race takes it.
    void step();
    // The device-free rest of a race frame after its steps: every scene
    // object's frame update over `seconds`, the part and scene sounds from
    // the first pilot's camera, and the weather.
    void frame(float seconds);
    // The same, with each stage's wall time added to `times` (the physics
    // step's own stages through its stage mark).
    void timedStep(StageTimes& times);

    PhysicsScene& scene() { return *physics_; }
    int aircraftCount() const { return static_cast<int>(aircraft_.size()); }
    // Aircraft flown by a computer pilot; the others hold fixed inputs.
    int pilotCount() const;
    // Checkpoints passed by all aircraft together.
    int checkpointsPassed() const { return passed_; }
    // Aircraft put back on the grid by their stuck pilots.
    int resets() const { return resets_; }
    // Metres the aircraft's main parts are above their start, on average.
    float meanClimb() const;
    // `seed` hashed further with the object count, every scene object's
    // world matrix and every aircraft part's ODE state (FNV-1a).
    uint64_t stateHash(uint64_t seed) const;

private:
    void placeBehindGrid();
    void stepPilots();
    void passCheckpoints();
    static void markStage(void* user, StepStage stage);

    RenderContext context_{nullptr};
    std::unique_ptr<Scene> scene_;
    PhysicsScene* physics_ = nullptr;
    std::vector<Aircraft*> aircraft_;
    std::vector<AiPilot*> pilots_;
    std::vector<int> targets_;
    std::vector<float> startHeights_;
    int passed_ = 0;
    int resets_ = 0;
    // The stage mark's readings within one step.
    std::array<Clock::time_point, 6> marks_{};
};

}  // namespace bench
