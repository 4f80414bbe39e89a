#pragma once
// A physics scene built from a flight script with no graphics device: a flat
// ground square, start points, free BODY cubes read as scene-file lines and
// one-part box aircraft placed on the start grid. Meshes are generated into
// a private folder that the run removes when it ends. Used by flightrun, the
// physics tests and the physics benchmark.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/flightrun/FlightScript.h"

class Aircraft;
class Part;
class PhysicsScene;
class RenderContext;

class FlightRun {
public:
    static constexpr float kStepSeconds = 0.02f;
    // The rig: fuselage 0, wheels 1 to 3, elevator 4 (channel 1), tank 5.
    static constexpr int kRigElevator = 4;
    static constexpr int kRigTank = 5;
    static constexpr float kRigMass = 2.0f;
    static constexpr float kRigWheelMaxForce = 400;

    // Null with `error` when the scene cannot be made (a physics scene
    // already exists, a mesh cannot be written).
    static std::unique_ptr<FlightRun> create(const FlightScript& script, std::string& error);
    ~FlightRun();
    FlightRun(const FlightRun&) = delete;
    FlightRun& operator=(const FlightRun&) = delete;

    // One physics step of 20 ms.
    void step();
    int stepsDone() const { return steps_; }
    // One line per body and per pilot, every number in %.17g.
    void printState(std::FILE* out) const;
    // The same text, for comparisons.
    std::string stateText() const;

    PhysicsScene& scene() { return *scene_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    Part& body(int i) const { return *bodies_[static_cast<size_t>(i)]; }
    int pilotCount() const { return static_cast<int>(pilots_.size()); }
    Aircraft& pilot(int i) const { return *pilots_[static_cast<size_t>(i)]; }
    const FlightScript& script() const { return script_; }

private:
    FlightRun() = default;
    bool build(std::string& error);
    void buildRig(Aircraft& aircraft);
    // An aircraft folder through the game's loader; null with `error`.
    Aircraft* loadAircraftFolder(const std::string& folder, std::string& error);
    // Writes the mesh of a box of edge `edge` (or the ground square) once
    // and answers its file name inside the run's folder.
    std::string boxMesh(float edge, std::string& error);
    std::string groundMesh(std::string& error);

    FlightScript script_;
    std::string folder_;
    std::unique_ptr<RenderContext> context_;
    std::unique_ptr<PhysicsScene> scene_;
    std::vector<Part*> bodies_;
    std::vector<std::string> bodyNames_;
    std::vector<Aircraft*> pilots_;
    std::vector<std::string> meshFiles_;
    std::vector<float> meshEdges_;
    int steps_ = 0;
};
