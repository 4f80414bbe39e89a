#include "tools/aircraftgen/PhysicsFile.h"

#include <sstream>

#include "flight/parts/Part.h"
#include "tools/aircraftgen/RecordBlocks.h"

namespace aircraftgen {

namespace {

const char* kSignature = "Copyright_2004_Kestrelworks_Physics_File_v4";

void writePart(std::ostream& out, const Design& d, const PartDesign& p, int index, OdeWorld& world) {
    Part part(world);
    part.setPartType(PartType(p.type));
    PartRecord& r = part.record();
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
    r.hidden = p.hidden;
    r.offset = p.offset;
    r.mass = r.dmass = p.mass;
    r.moi = r.dmoi = p.moi;
    r.inputCount = int(p.inputs.size());
    for (size_t i = 0; i < p.inputs.size() && i < size_t(PartRecord::kMaxInputs); ++i)
        r.inputs[i] = {p.inputs[i].channel, p.inputs[i].gain, false};
    part.writeRecord(out);
    switch (p.type) {
        case 2: writeWingBlock(out, p, d.kind); break;
        case 3: writeEngineBlock(out, p); break;
        case 4:
            writeWingBlock(out, p, d.kind);
            writeRotorBlock(out, p);
            break;
        case 5: writeFuelTankBlock(out, p); break;
        default: break;
    }
    if (index == 0)
        out << "jointType\n0\n";
    else
        writeJoint(out, p, index);
}

}  // namespace

std::string physicsFileText(const Design& d, OdeWorld& world) {
    std::ostringstream out;
    out << kSignature << "\n";
    // Kind, a kept integer, the start category (1: the racing list).
    out << d.kind << " 0 1\n";
    out << "startList 0\n";
    out << number(d.spinK) << " " << number(d.spinK) << "\n";
    out << "pairs\n";
    for (int i = 0; i < 8; ++i) out << "0 0\n";
    out << d.parts.size() << "\n";
    for (size_t i = 0; i < d.parts.size(); ++i) writePart(out, d, d.parts[i], int(i), world);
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
    out << "0\n0\n" << number(d.eye.x) << " " << number(d.eye.y) << " " << number(d.eye.z) << "\n";
    return out.str();
}

std::string pilotText(const Design& d) {
    struct Value {
        const char* keyword;
        float value;
    };
    const PilotValues& v = d.pilot;
    const Value groups[4][18] = {
        {{"takeOffAngle", v.takeOffAngle}, {"ailStrength", 900}, {"elevStrength", 900}, {"ruddStrength", 900},
         {"stallSpeed", v.stallSpeed}, {"stallAOA", v.stallAOA}},
        {{"lookAheadTime", 2}, {"takeoffHeight", 4}, {"responseGap", 0.3f}, {"responseRate", 0.2f},
         {"rollSensitivity", 40}, {"pitchSensitivity", 40}, {"rollGain", 1}, {"pitchGain", 2},
         {"rollIgnoreRoll", 50}, {"rollIgnorePitch", 30}, {"turnDistance", 2},
         {"waypointGroundAvoidance", v.waypointGroundAvoidance}, {"attackGroundAvoidance", 10},
         {"waypointStability", 0.2f}, {"combatStability", 0.2f}, {"criuseThrottle", 0}, {"lowAngleAdjust", 5},
         {"throUpAngle", 10}},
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
                out << value.keyword << " " << number(value.value) << "\n";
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

std::string errText(size_t physicsFileLength) { return std::to_string(long(physicsFileLength) + kErrAddend) + "\n"; }

}  // namespace aircraftgen
