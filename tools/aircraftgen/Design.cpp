#include "tools/aircraftgen/Design.h"

#include <cmath>

namespace aircraftgen {

namespace {

constexpr float kHalfPi = 1.5708f;

// The numbers of one aeroplane. Offsets are in the model (metres, y up,
// z forward); a wing panel's offset is the middle of the right panel, the
// left one mirrors it.
struct PlaneNumbers {
    const char* name;
    int aircraftClass;
    const char* classText;
    int bars[6];
    // Fuselage (part 0: the only mass and inertia that count).
    float mass;
    Vec3 moi;
    float bodyArea, bodyDrag, bodyLift;
    // Main wing panels.
    Vec3 panel;
    float dihedral, incidence, panelSpan, rootChord, tipChord, aileronGain;
    // The left panel's incidence less the right one's (radians; negative
    // sets the left leading edge higher): rigged to hold the wings level
    // against the propeller's torque at full power.
    float rollTrim;
    // Tail.
    Vec3 tailplane;
    float tailSpan, tailRoot, tailTip;
    Vec3 fin;
    float finHeight, finRoot, finTip;
    // Power: engine kind 1 piston, 3 electric, 4 rocket.
    int engineKind;
    float maxRpm, power, rocketThrust, fuelRate;
    // The thrust line's tilt below the fuselage axis (radians): downthrust
    // keeps full power from pitching the nose up.
    float downthrust;
    int fuelType;
    float capacity;
    Vec3 tank, engine;
    bool smoke;
    // Propeller (diameter and pitch in inches); none when the diameter is 0.
    float propZ, propDiameter, propPitch;
    // Gear: main wheels (right one; left mirrors) and the steered wheel (nose
    // or tail); none when the radius is 0.
    Vec3 mainWheel;
    float mainRadius;
    Vec3 steerWheel;
    float steerRadius, steerGain;
    const char* sound;
    std::vector<Section> fuselage, canopy;
    Livery livery;
    Vec3 eye;
    PilotValues pilot;
};

PartDesign plainPart(const char* name, Shape shape, Vec3 offset) {
    PartDesign p;
    p.name = name;
    p.shape = shape;
    p.offset = offset;
    return p;
}

PartDesign wingPart(const char* name, Shape shape, Vec3 offset, float span, float root, float tip, float gain,
                    float maxForce) {
    PartDesign p = plainPart(name, shape, offset);
    p.type = 2;
    p.subtype = 4;
    p.span = span;
    p.rootChord = root;
    p.tipChord = tip;
    p.liftGain = gain;
    p.maxForce = p.maxTorque = maxForce;
    p.area = span * (root + tip) / 2;
    p.liftCo = 1.2f;
    p.dragCo = 0.02f;
    return p;
}

Design plane(const PlaneNumbers& n) {
    Design d;
    d.name = n.name;
    d.kind = 1;
    d.aircraftClass = n.aircraftClass;
    d.classText = n.classText;
    for (int i = 0; i < 6; ++i) d.bars[i] = n.bars[i];
    d.fuselage = n.fuselage;
    d.canopy = n.canopy;
    d.livery = n.livery;
    d.eye = n.eye;
    d.pilot = n.pilot;

    PartDesign body = plainPart("fuselage", Shape::Fuselage, {});
    body.mass = n.mass;
    body.moi = n.moi;
    body.area = n.bodyArea;
    body.dragCo = n.bodyDrag;
    body.liftCo = n.bodyLift;
    body.maxForce = body.maxTorque = 600;
    body.material = 1;
    d.parts.push_back(body);

    for (int side : {-1, 1}) {
        PartDesign w = wingPart(side < 0 ? "wingL" : "wingR", Shape::Panel, {n.panel.x * side, n.panel.y, n.panel.z},
                                n.panelSpan, n.rootChord, n.tipChord, n.aileronGain, 2000);
        w.side = side;
        w.di = n.dihedral * side;
        w.inc = n.incidence + 0.5f * n.rollTrim * float(-side);
        w.inputs = {{0, side}};
        d.parts.push_back(w);
    }
    PartDesign tp = wingPart("tailplane", Shape::Tailplane, n.tailplane, n.tailSpan, n.tailRoot, n.tailTip, 0.3f, 1000);
    tp.inputs = {{1, 1}};
    // Leading edge 2 degrees down: with the wing's 2 or 3 degrees up, the
    // decalage trims the plane below its full-power speed, so it climbs on
    // throttle alone and glides with the motor off (downthrust keeps the
    // climb from pitching up into a loop).
    tp.inc = 0.035f;
    d.parts.push_back(tp);
    PartDesign fin = wingPart("fin", Shape::Fin, n.fin, n.finHeight, n.finRoot, n.finTip, 0.3f, 1000);
    fin.di = kHalfPi;
    fin.inputs = {{3, 1}};
    d.parts.push_back(fin);

    PartDesign tank = plainPart(n.fuelType == 2 ? "battery" : "tank", Shape::Box, n.tank);
    tank.type = 5;
    tank.subtype = 3;
    tank.role = 9;
    tank.fuelType = n.fuelType;
    tank.capacity = n.capacity;
    tank.hidden = true;
    tank.half = {0.022f, 0.018f, 0.04f};
    int tankIndex = int(d.parts.size());
    d.parts.push_back(tank);

    PartDesign eng = plainPart(n.engineKind == 4 ? "rocket" : "motor", n.engineKind == 4 ? Shape::Rocket : Shape::Motor,
                               n.engine);
    eng.type = 3;
    eng.subtype = 2;
    eng.role = 8;
    eng.inc = kHalfPi + n.downthrust;  // the engine pushes along its own +y
    eng.kind = n.engineKind;
    eng.maxRpm = n.maxRpm;
    eng.power = n.power;
    eng.rocketThrust = n.rocketThrust;
    eng.fuelRate = n.fuelRate;
    eng.tankIndex = tankIndex;
    eng.smoke = n.smoke;
    eng.sound = n.sound;
    eng.inputs = {{2, 1}};
    eng.radius = n.engineKind == 4 ? 0.018f : 0.022f;
    eng.width = n.engineKind == 4 ? 0.09f : 0.05f;
    eng.exhaust = {n.engine.x, n.engine.y - (n.engineKind == 4 ? 0.0f : 0.03f), n.engine.z - eng.width * 0.5f};
    int engineIndex = int(d.parts.size());
    d.parts.push_back(eng);

    if (n.propDiameter > 0) {
        PartDesign prop = plainPart("prop", Shape::Propeller, {0, n.engine.y, n.propZ});
        prop.type = 4;
        prop.subtype = 5;
        prop.role = 5;
        prop.parent = engineIndex;
        prop.engineIndex = engineIndex;
        prop.inc = kHalfPi + n.downthrust;
        prop.rotorMode = 1;
        prop.propDiameter = n.propDiameter;
        prop.propPitch = n.propPitch;
        prop.span = n.propDiameter * 0.0127f;
        prop.rootChord = 0.16420361f * prop.span;
        prop.tipChord = prop.span / 7;
        prop.minPitch = 0;
        prop.maxPitch = 0;
        prop.inputs = {{7, 0}};
        prop.material = 1;
        d.parts.push_back(prop);
    }
    if (n.mainRadius > 0) {
        for (int side : {-1, 1}) {
            PartDesign w = plainPart(side < 0 ? "wheelL" : "wheelR", Shape::Wheel,
                                     {n.mainWheel.x * side, n.mainWheel.y, n.mainWheel.z});
            w.material = 3;
            w.radius = n.mainRadius;
            w.width = n.mainRadius * 0.55f;
            w.maxForce = w.maxTorque = 450;
            d.parts.push_back(w);
        }
        PartDesign s = plainPart(n.steerWheel.z > 0 ? "noseWheel" : "tailWheel", Shape::Wheel, n.steerWheel);
        s.material = 3;
        s.radius = n.steerRadius;
        s.width = n.steerRadius * 0.55f;
        s.maxForce = s.maxTorque = 400;
        s.jointAxis = {0, 1, 0};
        s.jointMaxAngle = 20;
        s.jointInputs = {{3, int(n.steerGain)}};
        d.parts.push_back(s);
    }
    return d;
}

// Lofted fuselage stations: z, centre y, half width, half height, roundness.
std::vector<Section> sections(std::initializer_list<Section> list) { return list; }

Design zi1() {
    PlaneNumbers n{
        "ZI-1", 0, "Trainer", {35, 40, 80, 20, 0, 0},
        1.2f, {0.07f, 0.13f, 0.07f}, 0.03f, 0.2f, 0.3f,
        {0.35f, 0.05f, 0}, 0.14f, -0.0524f, 0.7f, 0.22f, 0.18f, 0.15f, -0.0015f,
        {0, 0.02f, -0.75f}, 0.45f, 0.12f, 0.12f,
        {0, 0.10f, -0.78f}, 0.18f, 0.14f, 0.14f,
        3, 7600, 0.24f, 1, 1, 0.06f, 2, 900, {0, 0, 0.10f}, {0, 0, 0.30f}, false,
        0.36f, 8, 8,
        {0.15f, -0.17f, -0.06f}, 0.045f, {0, -0.17f, 0.28f}, 0.04f, 1,
        "electric.wav",
        sections({{0.345f, 0, -0.005f, 0.028f, 0.03f, 2.4f},
                  {0.32f, 0, -0.008f, 0.042f, 0.046f, 2.6f},
                  {0.24f, 0, -0.01f, 0.05f, 0.058f, 3.0f},
                  {0.06f, 0, -0.008f, 0.05f, 0.057f, 3.0f},
                  {-0.12f, 0, 0.0f, 0.04f, 0.045f, 2.8f},
                  {-0.42f, 0, 0.012f, 0.024f, 0.026f, 2.4f},
                  {-0.72f, 0, 0.02f, 0.013f, 0.015f, 2.2f},
                  {-0.82f, 0, 0.022f, 0.004f, 0.006f, 2.0f}}),
        sections({{0.25f, 0, 0.035f, 0.006f, 0.004f, 2},
                  {0.20f, 0, 0.04f, 0.035f, 0.018f, 2.2f},
                  {0.10f, 0, 0.045f, 0.042f, 0.022f, 2.4f},
                  {0.05f, 0, 0.045f, 0.04f, 0.018f, 2.4f}}),
        {{0.98f, 0.78f, 0.10f}, {0.85f, 0.12f, 0.10f}, {0.1f, 0.1f, 0.12f}, {0.95f, 0.92f, 0.85f}, "ZI-1"},
        {0, 0.07f, 0.12f},
        {15, 12, 10, 2}};
    return plane(n);
}

Design ez2() {
    PlaneNumbers n{
        "EZ-2", 0, "Trainer", {45, 45, 70, 30, 0, 0},
        1.5f, {0.10f, 0.19f, 0.10f}, 0.035f, 0.2f, 0.3f,
        {0.375f, 0.06f, 0}, 0.14f, -0.0524f, 0.75f, 0.26f, 0.19f, 0.15f, -0.0015f,
        {0, 0.02f, -0.85f}, 0.55f, 0.14f, 0.11f,
        {0, 0.11f, -0.89f}, 0.20f, 0.17f, 0.10f,
        1, 7300, 0.35f, 1, 1, 0.06f, 1, 900, {0, 0, 0.14f}, {0, 0, 0.33f}, true,
        0.40f, 9, 8,
        {0.17f, -0.19f, -0.06f}, 0.05f, {0, -0.19f, 0.30f}, 0.042f, 1,
        "piston.wav",
        sections({{0.385f, 0, -0.004f, 0.03f, 0.032f, 2.4f},
                  {0.36f, 0, -0.006f, 0.052f, 0.055f, 2.8f},
                  {0.28f, 0, -0.01f, 0.058f, 0.066f, 3.2f},
                  {0.05f, 0, -0.008f, 0.058f, 0.066f, 3.2f},
                  {-0.15f, 0, 0.0f, 0.046f, 0.05f, 3.0f},
                  {-0.48f, 0, 0.012f, 0.027f, 0.028f, 2.6f},
                  {-0.82f, 0, 0.02f, 0.014f, 0.016f, 2.2f},
                  {-0.93f, 0, 0.022f, 0.004f, 0.006f, 2.0f}}),
        sections({{0.27f, 0, 0.045f, 0.006f, 0.004f, 2},
                  {0.22f, 0, 0.05f, 0.04f, 0.02f, 2.2f},
                  {0.12f, 0, 0.056f, 0.048f, 0.022f, 2.4f},
                  {0.06f, 0, 0.056f, 0.046f, 0.018f, 2.4f}}),
        {{0.95f, 0.96f, 0.97f}, {0.10f, 0.30f, 0.75f}, {0.95f, 0.55f, 0.05f}, {0.80f, 0.82f, 0.86f}, "EZ-2"},
        {0, 0.08f, 0.14f},
        {15, 12, 10, 2}};
    return plane(n);
}

Design ez4() {
    PlaneNumbers n{
        "EZ-4", 1, "Sport", {65, 65, 65, 55, 0, 0},
        1.4f, {0.09f, 0.17f, 0.09f}, 0.03f, 0.18f, 0.3f,
        {0.36f, -0.045f, 0.02f}, 0.14f, -0.0436f, 0.72f, 0.24f, 0.16f, 0.18f, -0.0015f,
        {0, 0.01f, -0.78f}, 0.5f, 0.13f, 0.10f,
        {0, 0.095f, -0.81f}, 0.17f, 0.16f, 0.09f,
        1, 7000, 0.35f, 1, 1, 0.06f, 1, 900, {0, 0, 0.14f}, {0, 0, 0.30f}, true,
        0.37f, 9, 7,
        {0.16f, -0.18f, -0.06f}, 0.045f, {0, -0.18f, 0.25f}, 0.04f, 1,
        "piston.wav",
        sections({{0.355f, 0, 0.0f, 0.03f, 0.03f, 2.4f},
                  {0.33f, 0, 0.0f, 0.05f, 0.05f, 2.6f},
                  {0.24f, 0, 0.002f, 0.056f, 0.06f, 2.6f},
                  {0.04f, 0, 0.004f, 0.054f, 0.062f, 2.6f},
                  {-0.2f, 0, 0.012f, 0.04f, 0.046f, 2.4f},
                  {-0.5f, 0, 0.02f, 0.024f, 0.028f, 2.2f},
                  {-0.78f, 0, 0.026f, 0.012f, 0.014f, 2.0f},
                  {-0.86f, 0, 0.028f, 0.004f, 0.005f, 2.0f}}),
        sections({{0.19f, 0, 0.045f, 0.006f, 0.004f, 2},
                  {0.12f, 0, 0.055f, 0.036f, 0.035f, 2.0f},
                  {0.0f, 0, 0.058f, 0.036f, 0.035f, 2.0f},
                  {-0.12f, 0, 0.05f, 0.02f, 0.018f, 2.0f},
                  {-0.2f, 0, 0.045f, 0.004f, 0.003f, 2.0f}}),
        {{0.08f, 0.14f, 0.42f}, {0.98f, 0.80f, 0.10f}, {0.95f, 0.95f, 0.95f}, {0.07f, 0.10f, 0.30f}, "EZ-4"},
        {0, 0.10f, 0.02f},
        {15, 12, 10, 8}};
    return plane(n);
}

// The rocket's fuel lasts 545 s of burn (1.1 a second): beyond two laps of
// the longest course, so the glider never meets the highest gates with the
// motor out.
// The two fast planes keep 12 m over the ground, not 8: at their speed a
// smaller clearance starts the pull-out from a dive too late.
Design ez5() {
    PlaneNumbers n{
        "EZ-5", 2, "Rocket glider", {85, 95, 50, 80, 0, 0},
        0.9f, {0.06f, 0.10f, 0.05f}, 0.02f, 0.15f, 0.3f,
        {0.3f, 0.03f, 0}, 0.13f, -0.0349f, 0.6f, 0.17f, 0.10f, 0.14f, 0,
        {0, 0.03f, -0.85f}, 0.36f, 0.09f, 0.07f,
        {0, 0.085f, -0.88f}, 0.14f, 0.12f, 0.07f,
        4, 18000, 1, 6.5f, 1, 0.1f, 1, 600, {0, 0, 0.04f}, {0, 0.035f, -0.14f}, true,
        0, 0, 0,
        {0.09f, -0.07f, -0.04f}, 0.035f, {0, -0.07f, 0.20f}, 0.035f, 1,
        "rocket.wav",
        sections({{0.36f, 0, -0.005f, 0.006f, 0.006f, 2.0f},
                  {0.33f, 0, -0.006f, 0.026f, 0.028f, 2.0f},
                  {0.24f, 0, -0.006f, 0.04f, 0.045f, 2.2f},
                  {0.04f, 0, -0.002f, 0.04f, 0.045f, 2.2f},
                  {-0.14f, 0, 0.01f, 0.022f, 0.026f, 2.0f},
                  {-0.24f, 0, 0.02f, 0.011f, 0.012f, 2.0f},
                  {-0.86f, 0, 0.03f, 0.007f, 0.008f, 2.0f},
                  {-0.93f, 0, 0.032f, 0.003f, 0.003f, 2.0f}}),
        sections({{0.27f, 0, 0.02f, 0.006f, 0.004f, 2},
                  {0.21f, 0, 0.03f, 0.03f, 0.025f, 2.0f},
                  {0.1f, 0, 0.034f, 0.032f, 0.026f, 2.0f},
                  {0.04f, 0, 0.03f, 0.02f, 0.015f, 2.0f},
                  {0.0f, 0, 0.028f, 0.004f, 0.003f, 2.0f}}),
        {{0.96f, 0.96f, 0.94f}, {0.98f, 0.42f, 0.05f}, {0.12f, 0.12f, 0.14f}, {0.85f, 0.86f, 0.88f}, "EZ-5"},
        {0, 0.06f, 0.12f},
        {15, 12, 10, 12}};
    return plane(n);
}

Design ez6() {
    PlaneNumbers n{
        "EZ-6", 2, "Pylon racer", {100, 85, 55, 90, 0, 0},
        1.1f, {0.06f, 0.11f, 0.06f}, 0.02f, 0.12f, 0.3f,
        {0.275f, -0.01f, 0.02f}, 0.1f, -0.0349f, 0.55f, 0.23f, 0.14f, 0.2f, -0.0005f,
        {0, 0.012f, -0.68f}, 0.38f, 0.11f, 0.08f,
        {0, 0.075f, -0.70f}, 0.14f, 0.15f, 0.08f,
        3, 11000, 0.4f, 1, 1, 0.1f, 2, 900, {0, 0, 0.08f}, {0, 0, 0.29f}, false,
        0.35f, 7, 8,
        {0.13f, -0.15f, -0.05f}, 0.035f, {0, -0.15f, 0.24f}, 0.032f, 1,
        "electric.wav",
        sections({{0.335f, 0, 0.0f, 0.026f, 0.026f, 2.2f},
                  {0.31f, 0, 0.0f, 0.04f, 0.04f, 2.2f},
                  {0.2f, 0, 0.002f, 0.045f, 0.05f, 2.3f},
                  {0.02f, 0, 0.004f, 0.043f, 0.05f, 2.3f},
                  {-0.2f, 0, 0.01f, 0.03f, 0.034f, 2.2f},
                  {-0.45f, 0, 0.016f, 0.018f, 0.02f, 2.0f},
                  {-0.68f, 0, 0.02f, 0.01f, 0.012f, 2.0f},
                  {-0.75f, 0, 0.022f, 0.003f, 0.004f, 2.0f}}),
        sections({{0.14f, 0, 0.035f, 0.005f, 0.003f, 2},
                  {0.08f, 0, 0.044f, 0.028f, 0.028f, 2.0f},
                  {-0.02f, 0, 0.046f, 0.028f, 0.028f, 2.0f},
                  {-0.14f, 0, 0.036f, 0.014f, 0.012f, 2.0f},
                  {-0.24f, 0, 0.03f, 0.003f, 0.002f, 2.0f}}),
        {{0.10f, 0.62f, 0.22f}, {0.06f, 0.06f, 0.07f}, {0.98f, 0.98f, 0.98f}, {0.06f, 0.35f, 0.12f}, "EZ-6"},
        {0, 0.07f, 0.0f},
        {15, 12, 10, 12}};
    return plane(n);
}

// The helicopter's numbers.
Design ez3() {
    Design d;
    d.name = "EZ-3";
    d.kind = 3;
    d.spinK = 0.006f;
    d.aircraftClass = 1;
    d.classText = "Helicopter";
    int bars[6] = {40, 55, 90, 85, 0, 0};
    for (int i = 0; i < 6; ++i) d.bars[i] = bars[i];
    d.livery = {{0.82f, 0.10f, 0.10f}, {0.97f, 0.97f, 0.97f}, {0.10f, 0.10f, 0.12f}, {0.55f, 0.06f, 0.06f}, "EZ-3"};
    d.eye = {0, 0.06f, 0.10f};
    // The computer pilot climbs by raising the nose as on a plane: up to the
    // rotor's lean that only slows the helicopter, so it keeps the ground
    // clearance of 4 m. Stall speed 40 holds the throttle open everywhere
    // (full throttle and the nose on the gate is its cruise); no stall angle
    // stops its steering.
    d.pilot = {0, 40, 180, 4};
    d.viewYaw = 40;
    d.viewPitch = 18;
    d.fuselage = {{0.165f, 0, -0.03f, 0.006f, 0.006f, 2},
                  {0.14f, 0, -0.025f, 0.04f, 0.035f, 2.0f},
                  {0.08f, 0, -0.005f, 0.068f, 0.075f, 2.2f},
                  {-0.02f, 0, 0.01f, 0.07f, 0.085f, 2.4f},
                  {-0.11f, 0, 0.03f, 0.04f, 0.05f, 2.2f},
                  {-0.15f, 0, 0.04f, 0.01f, 0.012f, 2}};
    d.canopy = {{0.20f, 0, 0.0f, 0.006f, 0.006f, 2},
                {0.18f, 0, 0.005f, 0.045f, 0.05f, 2},
                {0.12f, 0, 0.02f, 0.068f, 0.074f, 2},
                {0.05f, 0, 0.04f, 0.066f, 0.058f, 2},
                {0.0f, 0, 0.05f, 0.02f, 0.02f, 2}};
    d.boom = {{-0.08f, 0, 0.04f, 0.022f, 0.024f, 2},
              {-0.30f, 0, 0.07f, 0.014f, 0.014f, 2},
              {-0.47f, 0, 0.10f, 0.009f, 0.009f, 2},
              {-0.50f, 0, 0.10f, 0.004f, 0.004f, 2}};

    PartDesign body = plainPart("body", Shape::HeliBody, {});
    body.mass = 1.0f;
    body.moi = {0.04f, 0.05f, 0.03f};
    body.area = 0.04f;
    body.dragCo = 0.3f;
    body.liftCo = 0.1f;
    body.material = 1;
    d.parts.push_back(body);

    PartDesign bat = plainPart("battery", Shape::Box, {0, -0.03f, 0.04f});
    bat.type = 5;
    bat.subtype = 3;
    bat.role = 9;
    bat.fuelType = 2;
    bat.capacity = 900;
    bat.hidden = true;
    bat.half = {0.025f, 0.018f, 0.04f};
    d.parts.push_back(bat);

    PartDesign motor = plainPart("motor", Shape::Motor, {0, 0.09f, 0.0f});
    motor.type = 3;
    motor.subtype = 2;
    motor.role = 8;
    motor.kind = 3;
    motor.maxRpm = 35000;
    motor.power = 0.5f;
    motor.tankIndex = 1;
    motor.sound = "electric.wav";
    motor.inputs = {{2, 1}};
    motor.radius = 0.02f;
    motor.width = 0.05f;
    motor.exhaust = motor.offset;
    d.parts.push_back(motor);

    // A rotor has no attitude stiffness of its own, and its blades feel only
    // the flow along its axis: flying along its disc costs nothing, flying
    // through it costs thrust. The disc leans 17 degrees forward, so that
    // nose-level flight (the computer pilot's, the nose on the next gate)
    // at full throttle runs at 15-20 m/s holding its height, and the nose
    // raised to the lean hovers (a person's hover, output -0.23). The hub
    // sits on the line from the centre of mass along the rotor's axis, so
    // that the thrust leaves no pitch torque; the motor's 35000 rpm give the
    // blades the speed to take the flow through the leaned disc. The disc
    // also leans 1.1 degrees sideways so that its push balances the tail
    // rotor's rolling torque. The precession damps the body's pitch and roll
    // rates; the flap-back tilts it back from any drift. The tail rotor holds
    // no heading of its own (role 5: the heading gyro fights the main
    // rotor's slipstream through it); its pitch range is centred on the main
    // rotor's torque and the spin damping holds what is left.
    PartDesign main = plainPart("rotor", Shape::MainRotor, {0, 0.25f, 0.0773f});
    main.type = 4;
    main.subtype = 5;
    main.role = 5;
    main.parent = 2;
    main.engineIndex = 2;
    main.inc = 0.3f;
    main.di = 0.0193f;
    main.rotorMode = 3;
    main.span = 0.35f;
    main.rootChord = main.tipChord = 0.035f;
    main.minPitch = main.maxPitch = 4.0f;
    main.gearRatio = 8;
    main.cyclic = 0.7f;
    main.procession = 0.3f;
    main.inputs = {{7, 0}, {0, 1}, {1, -1}};
    main.material = 1;
    main.maxForce = main.maxTorque = 1000;
    d.parts.push_back(main);

    PartDesign tail = plainPart("tailRotor", Shape::TailRotor, {0.025f, 0.10f, -0.45f});
    tail.type = 4;
    tail.subtype = 5;
    tail.role = 5;
    tail.parent = 2;
    tail.engineIndex = 2;
    tail.di = -kHalfPi;
    tail.rotorMode = 3;
    tail.span = 0.08f;
    tail.rootChord = tail.tipChord = 0.016f;
    tail.minPitch = -3.475f;
    tail.maxPitch = 6.525f;
    tail.gearRatio = 1.778f;
    tail.cyclic = 0;
    tail.procession = 0.02f;
    tail.inputs = {{3, -1}, {7, 0}, {7, 0}};
    tail.material = 1;
    d.parts.push_back(tail);

    // Small and out of the slipstream: in backward flight and in a climb a
    // larger one pitches the nose up into a growing backward drift.
    PartDesign stab = wingPart("hstab", Shape::Tailplane, {0, 0.075f, -0.36f}, 0.11f, 0.04f, 0.04f, 0.0f, 1000);
    stab.inputs = {{7, 0}};
    stab.engEffect = 0;
    d.parts.push_back(stab);

    for (int side : {-1, 1}) {
        PartDesign s = plainPart(side < 0 ? "skidL" : "skidR", Shape::Skid, {0.1f * side, -0.2f, 0});
        s.side = side;
        s.radius = 0.006f;
        s.maxForce = s.maxTorque = 450;
        d.parts.push_back(s);
    }
    return d;
}

}  // namespace

std::vector<Design> sampleAircraft() { return {zi1(), ez2(), ez3(), ez4(), ez5(), ez6()}; }

std::string liveryName(const Design& design) { return design.name + "Skin.kwi"; }

std::vector<std::string> folderFiles(const Design& design) {
    std::vector<std::string> files = {design.name + ".kwm", "mounts.mtp",       design.name + ".ap",
                                      "info.txt",           design.name + "Thumb.tga", "err.dat",
                                      "rocketGlow.kwx",     liveryName(design),   "blackSmoke.kwi",
                                      "fireSmoke.kwi",      "extrasmoke.kwi",     "rocketSmoke.kwi",
                                      "piston.wav",         "electric.wav",       "turbine.wav",
                                      "rocket.wav"};
    if (design.kind != 3) files.push_back(design.parts[0].name + ".shp");
    for (const PartDesign& p : design.parts) {
        files.push_back(p.name + ".kwx");
        if (p.type == 4) files.push_back(p.name + "2.kwx");
    }
    return files;
}

}  // namespace aircraftgen
