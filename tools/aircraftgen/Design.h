#pragma once
// The six sample aircraft: one table of numbers per aircraft (masses,
// offsets, areas, chords, engine figures, shapes and colours) and the part
// lists built from them. Tuning an aircraft is a change to its table.
#include <string>
#include <vector>

#include "platform/math/MathTypes.h"
#include "tools/aircraftgen/MeshKit.h"
#include "tools/picturekit/PictureKit.h"

namespace aircraftgen {

enum class Shape { Fuselage, HeliBody, Panel, Tailplane, Fin, Propeller, MainRotor, TailRotor, Wheel, Skid, Box, Motor, Rocket };

struct Pair {
    int channel = 0, gain = 1;
};

// One part as the physics file and the mesh see it.
struct PartDesign {
    std::string name;
    int type = 1;  // 1 plain, 2 wing, 3 engine, 4 rotor, 5 fuel tank
    Shape shape = Shape::Box;
    int parent = 0;
    int subtype = 1, role = 0;
    Vec3 offset;
    float inc = 0, di = 0, sweep = 0;
    float mass = 0.02f;
    Vec3 moi{0.0001f, 0.0001f, 0.0001f};
    float area = 0.002f, dragCo = 0.2f, liftCo = 0.3f, maxDragCo = 1.0f;
    int material = 2;
    // The share of the engines' thrust the part feels as slipstream.
    float engEffect = 0.1f;
    float maxForce = 600, maxTorque = 600;
    std::vector<Pair> inputs;
    std::string sound = "noSound";
    bool hidden = false;
    // The joint to part 0 (fixed; an input turns the part about the axis).
    Vec3 jointAxis{1, 0, 0};
    float jointMaxAngle = 0;
    std::vector<Pair> jointInputs;
    // Wing and rotor geometry; for a panel, `side` -1 left, +1 right.
    float span = 0, rootChord = 0, tipChord = 0, liftGain = 0.3f;
    int side = 0;
    // Rotor.
    int rotorMode = 1, engineIndex = 0;
    float minPitch = -3, maxPitch = 7, gearRatio = 1, procession = 0.001f, cyclic = 7;
    float propDiameter = 10, propPitch = 6;
    int blades = 2;
    // Engine.
    int kind = 1, tankIndex = 0;
    float maxRpm = 18000, power = 1, fuelRate = 1, rocketThrust = 1;
    bool smoke = false;
    Vec3 exhaust;
    // Fuel tank.
    int fuelType = 1;
    float capacity = 6;
    // Mesh sizes: wheel radius and width, box half sizes.
    float radius = 0, width = 0;
    Vec3 half;
};

struct Livery {
    picturekit::Rgb base, trim, accent, under;
    std::string code;
};

// The computer pilot's values that differ from its defaults.
struct PilotValues {
    float takeOffAngle = 15, stallSpeed = 12, stallAOA = 10, waypointGroundAvoidance = 2;
};

struct Design {
    std::string name;
    int kind = 1;  // 3 helicopter
    float spinK = 1e-5f;
    int aircraftClass = 0;
    std::string classText;
    int bars[6] = {50, 50, 50, 50, 0, 0};
    Livery livery;
    std::vector<Section> fuselage, canopy, boom;
    std::vector<PartDesign> parts;
    Vec3 eye;
    PilotValues pilot;
    // Three-quarter view of the thumbnail: yaw and pitch in degrees.
    float viewYaw = 35, viewPitch = 22;
};

std::vector<Design> sampleAircraft();

// Every file of the aircraft folder the generator writes.
std::vector<std::string> folderFiles(const Design& design);
std::string liveryName(const Design& design);

}  // namespace aircraftgen
