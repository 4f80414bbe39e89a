#include "tools/aircraftgen/PhysicsFile.h"

#include <memory>
#include <sstream>

#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/aircraft/FolderNote.h"
#include "flight/parts/Engine.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/PartJoint.h"
#include "flight/parts/RecordText.h"
#include "flight/parts/Rotor.h"
#include "flight/parts/Wing.h"

namespace aircraftgen {

namespace {

Polar rotorPolar(int aircraftKind) {
    const float angles[9] = {-90, -45, -20, -16, 0, 16, 20, 45, 90};
    const float lift[9] = {0, -1.5f, -1.6f, -1.7f, 0, 1.7f, 1.6f, 1.5f, 0};
    const float dragHeli[9] = {2, 0.8f, 0.2f, 0.1f, 0.04f, 0.1f, 0.2f, 0.8f, 2};
    const float dragPlane[9] = {2, 1.2f, 0.25f, 0.15f, 0.08f, 0.15f, 0.25f, 1.2f, 2};
    Polar p;
    for (size_t i = 0; i < p.size(); ++i) p[i] = {lift[i], aircraftKind == 3 ? dragHeli[i] : dragPlane[i], 0, angles[i]};
    return p;
}

void fillWing(WingRecord& w, const PartDesign& p) {
    w.defaults = w.polar;
    w.span = w.dspan = p.span;
    w.rootChord = w.drootChord = p.rootChord;
    w.tipChord = w.dtipChord = p.tipChord;
    w.liftGain = w.dliftGain = {p.liftGain, p.liftGain};
}

// The part as the game's class of its type, its record filled from the design.
std::unique_ptr<Part> makePart(const Design& d, const PartDesign& p, int index, OdeWorld& world) {
    std::unique_ptr<Part> part;
    switch (p.type) {
        case 2: {
            auto wing = std::make_unique<Wing>(world);
            fillWing(wing->wingRecord(), p);
            part = std::move(wing);
            break;
        }
        case 3: {
            auto engine = std::make_unique<Engine>(world);
            EngineRecord& e = engine->engineRecord();
            e.kind = p.kind;
            e.maxRpm = e.dmaxRpm = p.maxRpm;
            e.power = e.dpower = p.power;
            e.fuelRate = e.dfuelRate = p.fuelRate;
            e.fuelTankIndex = p.tankIndex;
            e.idleRpm = Engine::kIdleRpm;
            e.rocketThrust = e.drocketThrust = p.rocketThrust;
            e.smoke = p.smoke;
            bool rocket = p.kind == 4;
            e.scale = rocket ? 0.15f : 0.1f;
            e.rate = rocket ? 0.8f : 0.5f;
            e.age = rocket ? 1.2f : 0.8f;
            e.cone = rocket ? 3 : 6;
            e.vel = rocket ? 6 : 4;
            // The exhaust leaves backwards from its place in the model.
            e.pos = p.exhaust;
            e.dir = {0, 0, -1};
            part = std::move(engine);
            break;
        }
        case 4: {
            auto rotor = std::make_unique<Rotor>(world);
            rotor->wingRecord().polar = rotorPolar(d.kind);
            fillWing(rotor->wingRecord(), p);
            RotorRecord& r = rotor->rotorRecord();
            r.minPitch = r.dminPitch = p.minPitch;
            r.maxPitch = r.dmaxPitch = p.maxPitch;
            r.rotorMode = p.rotorMode;
            r.gearRatio = p.gearRatio;
            r.procession = {p.procession, p.procession, 0, 0};
            r.engineIndex = p.engineIndex;
            r.cyclicRollGain = r.cyclicPitchGain = r.dcyclicRollGain = r.dcyclicPitchGain = p.cyclic;
            r.propDiameter = r.dpropDiameter = p.propDiameter;
            r.propPitch = r.dpropPitch = p.propPitch;
            part = std::move(rotor);
            break;
        }
        case 5: {
            auto tank = std::make_unique<FuelTank>(world);
            tank->setFuelType(p.fuelType);
            tank->setCapacity(p.capacity);
            part = std::move(tank);
            break;
        }
        default: part = std::make_unique<Part>(world); break;
    }
    part->setIndex(index);
    PartRecord& r = part->record();
    r.name = p.name;
    r.soundName = p.sound;
    r.parentIndex = p.parent;
    r.subtype = p.subtype;
    r.role = p.role;
    r.inc = r.dinc = p.inc;
    r.di = r.ddi = p.di;
    r.sweep = p.sweep;
    r.area = r.darea = p.area;
    r.maxForce = r.dmaxForce = p.maxForce;
    r.maxTorque = r.dmaxTorque = p.maxTorque;
    r.liftCo = r.defLiftCo = p.liftCo;
    r.dragCo = r.defDragCo = p.dragCo;
    r.maxDragCo = r.defMaxDragCo = p.maxDragCo;
    r.material = p.material;
    r.engEffect = r.defEngEffect = p.engEffect;
    r.hidden = p.hidden;
    r.offset = p.offset;
    r.mass = r.dmass = p.mass;
    r.moi = r.dmoi = p.moi;
    r.inputCount = int(p.inputs.size());
    for (size_t i = 0; i < p.inputs.size() && i < size_t(PartRecord::kMaxInputs); ++i)
        r.inputs[i] = {p.inputs[i].channel, p.inputs[i].gain, false};
    return part;
}

}  // namespace

std::string physicsFileText(const Design& d, OdeWorld& world) {
    // The game writes no physics files, so the header and the mixer block
    // are written here in its reader's order; every part record and joint
    // goes through the game's own writers.
    std::ostringstream out;
    out << kPhysicsFileSignature << "\n";
    // Kind, a kept integer, the start category (1: the racing list).
    out << d.kind << " 0 1\n";
    out << "startList 0\n";
    out << recordNumber(d.spinK) << " " << recordNumber(d.spinK) << "\n";
    out << "pairs\n";
    for (int i = 0; i < 8; ++i) out << "0 0\n";
    out << d.parts.size() << "\n";
    Aircraft owner;
    std::vector<std::unique_ptr<Part>> parts;
    for (size_t i = 0; i < d.parts.size(); ++i) parts.push_back(makePart(d, d.parts[i], int(i), world));
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const PartDesign& p = d.parts[i];
        parts[i]->writeRecord(out);
        out << "jointType\n";
        if (i == 0) {
            out << "0\n";
            continue;
        }
        // Every other part hangs on part 0 at its offset; an input turns it
        // about the joint's axis (a steered wheel).
        PartJoint joint;
        joint.setType(JointType::Fixed);
        joint.attach(owner, parts[0].get(), parts[i].get());
        joint.setAnchor(p.offset);
        joint.setAxis1(p.jointAxis);
        joint.setMaxAngle(p.jointMaxAngle);
        for (const Pair& input : p.jointInputs) joint.addInput(input.channel, input.gain);
        joint.write(out);
    }
    out << "mixer\n";
    for (int c = 0; c < 8; ++c) out << "1 1 0 1 1 0\n";
    out << "header 100 100 100 100\n";
    out << "limits -100 -100\n";
    out << "scale 1 1\n";
    out << "rate 8\n";
    return out.str();
}

std::string mountsText(const Design& d) {
    std::ostringstream out;
    out << "0\n0\n" << recordTriple(d.eye) << "\n";
    return out.str();
}

namespace {

// How each sample's computer pilot flies a course, found by flying every
// sample round all sixteen courses and counting the races finished with no
// reset. Lower divisors than the defaults steer harder towards the gates:
// the slow climbers need the hardest pull, and a gentler take-off pitch
// suits the planes that leave the ground fastest. The pylon racer levels its
// wings least: with more its roll swings past 80 degrees, and where it meets
// a gate so banked the full pull towards a next gate behind it becomes a
// dive into the ground.
struct CourseFlying {
    const char* name;
    float takeOffAngle, waypointStability, rollSensitivity, pitchSensitivity;
};
constexpr CourseFlying kCourseFlying[] = {
    {"ZI-1", 15, 1, 15, 25}, {"EZ-2", 5, 1, 15, 25}, {"EZ-4", 5, 1, 15, 25},
    {"EZ-5", 10, 0.6f, 15, 25}, {"EZ-6", 15, 0.4f, 25, 30},
};

}  // namespace

std::string pilotText(const Design& d) {
    struct Value {
        const char* keyword;
        float value;
    };
    const PilotValues& v = d.pilot;
    CourseFlying flying{"", v.takeOffAngle, 1.5f, 40, 40};
    for (const CourseFlying& f : kCourseFlying)
        if (d.name == f.name) flying = f;
    const Value groups[4][18] = {
        {{"takeOffAngle", flying.takeOffAngle}, {"ailStrength", 900}, {"elevStrength", 900}, {"ruddStrength", 900},
         {"stallSpeed", v.stallSpeed}, {"stallAOA", v.stallAOA}},
        {{"lookAheadTime", 2}, {"takeoffHeight", 4}, {"responseGap", 0.3f}, {"responseRate", 0.2f},
         {"rollSensitivity", flying.rollSensitivity}, {"pitchSensitivity", flying.pitchSensitivity},
         {"rollGain", 1}, {"pitchGain", 2}, {"rollIgnoreRoll", 50}, {"rollIgnorePitch", 30}, {"turnDistance", 2},
         {"waypointGroundAvoidance", v.waypointGroundAvoidance}, {"attackGroundAvoidance", 10},
         {"waypointStability", flying.waypointStability}, {"combatStability", 0.2f}, {"criuseThrottle", 0},
         {"lowAngleAdjust", 5}, {"throUpAngle", 10}},
        {{"targetTimeOutMax", 3}, {"shootAngle", 2}, {"velocityHeightCo", 0.02f}, {"velocityTargetCo", 0.02f},
         {"attackBubble", 10}, {"strikeVelocityBubble", 100}, {"maxStrikeVelocity", 10}, {"skillLevel", 3},
         {"chicken", 20}, {"getOutLift", -1}, {"timeInAttackModeMax", 5}},
        {{"gunMinRange", 5}, {"gunMaxRange", 60}, {"missileMinRange", 20}, {"missileMaxRange", 600},
         {"missileReleasedTimeMax", 5}, {"shootTimeMax", 1}}};
    std::ostringstream out;
    for (const auto& group : groups) {
        for (const Value& value : group) {
            if (!value.keyword) break;
            if (std::string(value.keyword) == "skillLevel")
                out << value.keyword << " " << int(value.value) << "\n";
            else
                out << value.keyword << " " << recordNumber(value.value) << "\n";
        }
        out << "\n";
    }
    return out.str();
}

std::string infoText(const Design& d) {
    std::ostringstream out;
    out << d.name << "\n" << d.classText << "\n";
    for (int i = 0; i < 6; ++i) out << d.bars[i] << (i < 5 ? " " : "\n");
    return out.str();
}

std::string errText(size_t physicsFileLength) { return std::to_string(long(physicsFileLength) + kErrDatAddend) + "\n"; }

}  // namespace aircraftgen
