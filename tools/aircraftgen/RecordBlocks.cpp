#include "tools/aircraftgen/RecordBlocks.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace aircraftgen {

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

namespace {

std::string triple(Vec3 v) { return number(v.x) + " " + number(v.y) + " " + number(v.z); }

struct PolarPoint {
    float lift, drag, angle;
};

// The wing's own polar, and the rotor's (its drag by aircraft kind).
const PolarPoint kWingPolar[9] = {{0, 2, -90},       {-1, 1, -45},   {-1, 0.2f, -24}, {-1.1f, 0.02f, -10}, {0, 0.012f, 0},
                                  {1.1f, 0.02f, 10}, {1, 0.2f, 24}, {1, 1, 45},     {0, 2, 90}};
const float kRotorAngles[9] = {-90, -45, -20, -16, 0, 16, 20, 45, 90};
const float kRotorLift[9] = {0, -1.5f, -1.6f, -1.7f, 0, 1.7f, 1.6f, 1.5f, 0};
const float kRotorDragHeli[9] = {2, 0.8f, 0.2f, 0.1f, 0.04f, 0.1f, 0.2f, 0.8f, 2};
const float kRotorDragPlane[9] = {2, 1.2f, 0.25f, 0.15f, 0.08f, 0.15f, 0.25f, 1.2f, 2};

}  // namespace

void writeWingBlock(std::ostream& out, const PartDesign& p, int aircraftKind) {
    for (int i = 0; i < 9; ++i) {
        PolarPoint q = kWingPolar[i];
        if (p.type == 4) q = {kRotorLift[i], aircraftKind == 3 ? kRotorDragHeli[i] : kRotorDragPlane[i], kRotorAngles[i]};
        // Lift, drag, Cm, angle, then the same four as defaults.
        out << number(q.lift) << " " << number(q.drag) << " 0 " << number(q.angle) << " " << number(q.lift) << " "
            << number(q.drag) << " 0 " << number(q.angle) << "\n";
    }
    out << number(p.span) << " " << number(p.rootChord) << " " << number(p.tipChord) << " " << number(p.span) << " "
        << number(p.rootChord) << " " << number(p.tipChord) << " \n";
    // Lift gains of inputs 0 and 1, their third gains, then the defaults.
    std::string g = number(p.liftGain);
    out << g << " " << g << " 3 3 " << g << " " << g << " 3 3\n";
}

void writeRotorBlock(std::ostream& out, const PartDesign& p) {
    out << "rotor " << number(p.minPitch) << " " << number(p.minPitch) << " " << number(p.maxPitch) << " "
        << number(p.maxPitch) << " " << p.rotorMode << " " << number(p.gearRatio) << "\n";
    out << "procession " << number(p.procession) << " " << number(p.procession) << " 0 0 0 0 " << p.engineIndex
        << " 0.25 0.25 " << number(p.cyclic) << " " << number(p.cyclic) << " " << number(p.cyclic) << " "
        << number(p.cyclic) << "\n";
    out << "Gyro 1 1 0\n";
    out << "GyroSensitivity 4 4\n";
    out << "offsetPitch 0 0 0 0\n";
    out << "torqueEffect 0.05 0.05\n";
    out << "bladeStiffness 1 1\n";
    out << "Response 0 0\n";
    out << "spinDirection -1 -1\n";
    out << "props " << number(p.propDiameter) << " " << number(p.propPitch) << " " << number(p.propDiameter) << " "
        << number(p.propPitch) << " 0\n";
    out << "sideDragEffect 0.02 0.02\n";
    out << "ductedFan 0\n";
    out << "windAdj 3 3\n";
}

void writeEngineBlock(std::ostream& out, const PartDesign& p) {
    out << "engine " << p.kind << " " << number(p.maxRpm) << " " << number(p.maxRpm) << " " << number(p.power) << " "
        << number(p.power) << " 10 " << number(p.fuelRate) << " " << number(p.fuelRate) << " " << p.tankIndex
        << " 1000 0.5 1 0.1 0.1 " << number(p.rocketThrust) << " " << number(p.rocketThrust) << " 5.9 5.9 3 3\n";
    out << "powerCurve 0.5 0.5 0.8 0.8 0.95 0.95 1 1 0.8 0.8\n";
    out << "smoke " << (p.smoke ? 1 : 0) << "\n";
    bool rocket = p.kind == 4;
    out << "scale " << (rocket ? "0.15" : "0.1") << "\n";
    out << "rate " << (rocket ? "0.8" : "0.5") << "\n";
    out << "age " << (rocket ? "1.2" : "0.8") << "\n";
    out << "damping 0.005\n";
    out << "cone " << (rocket ? "3" : "6") << "\n";
    out << "vel " << (rocket ? "6" : "4") << "\n";
    out << "fade 0.1\n";
    // The exhaust leaves backwards from its place in the model.
    out << "pos " << triple(p.exhaust) << "\n";
    out << "dir 0 0 -1\n";
    float inertia = p.power * 0.0005f;
    out << "engIn " << number(inertia) << " 0.0005\n";
    out << "clutch 0\n";
    out << "bearing 0\n";
}

void writeFuelTankBlock(std::ostream& out, const PartDesign& p) {
    out << "fuelType " << p.fuelType << " capacity " << number(p.capacity) << " dcapacity " << number(p.capacity)
        << " fillLevel 100 defFillLevel 100\n";
}

void writeJoint(std::ostream& out, const PartDesign& p, int index) {
    out << "jointType\n7\n";
    out << "bi1 0 bi2 " << index << "\n";
    out << "anchor " << triple(p.offset) << "\n";
    out << "axis1 " << triple(p.jointAxis) << "\n";
    out << "axis2 0 1 0\n";
    out << "maxAngle " << number(p.jointMaxAngle) << " targetVel 0 fMax 0 fudgeFactor 0.1\n";
    out << "inputs " << p.jointInputs.size();
    for (const Pair& i : p.jointInputs) out << " " << i.channel << " " << i.gain;
    out << "\n1 1 0\n";
    out << "gear 0 1 0 0 0 1\n";
}

}  // namespace aircraftgen
