#include "flight/parts/Rotor.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Aerodynamics.h"
#include "flight/parts/Engine.h"
#include "flight/parts/RecordText.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

constexpr float kDegrees = 180.0f / kAeroPi;

const float kRotorAngles[kPolarPoints] = {-90, -45, -20, -16, 0, 16, 20, 45, 90};
const float kRotorLift[kPolarPoints] = {0, -1.5f, -1.6f, -1.7f, 0, 1.7f, 1.6f, 1.5f, 0};
const float kRotorDragHelicopter[kPolarPoints] = {2, 0.8f, 0.2f, 0.1f, 0.04f, 0.1f, 0.2f, 0.8f, 2};
const float kRotorDragPlane[kPolarPoints] = {2, 1.2f, 0.25f, 0.15f, 0.08f, 0.15f, 0.25f, 1.2f, 2};

bool readPair(TokenReader& reader, std::array<float, 2>& p, const char* what) {
    return readRecordFloat(reader, p[0], what) && readRecordFloat(reader, p[1], what);
}

std::string pair(const std::array<float, 2>& p) { return recordNumber(p[0]) + " " + recordNumber(p[1]); }

}  // namespace

bool readRotorRecord(TokenReader& reader, RotorRecord& out) {
    RotorRecord r = out;
    int gyroFlag = 0, propsFlag = 0, ducted = 0;
    bool ok = reader.skip("rotor") && readRecordFloat(reader, r.minPitch, "minPitch") &&
              readRecordFloat(reader, r.dminPitch, "minPitch") && readRecordFloat(reader, r.maxPitch, "maxPitch") &&
              readRecordFloat(reader, r.dmaxPitch, "maxPitch") && reader.readInt(r.rotorMode, "rotorMode") &&
              readRecordFloat(reader, r.gearRatio, "gearRatio");
    ok = ok && reader.skip("procession");
    for (float& p : r.procession) ok = ok && readRecordFloat(reader, p, "procession");
    ok = ok && readPair(reader, r.spareA, "a rotor value") && reader.readInt(r.engineIndex, "engineIndex") &&
         readPair(reader, r.spareB, "a rotor value") && readRecordFloat(reader, r.cyclicRollGain, "cyclicRollGain") &&
         readRecordFloat(reader, r.cyclicPitchGain, "cyclicPitchGain") &&
         readRecordFloat(reader, r.dcyclicRollGain, "cyclicRollGain") &&
         readRecordFloat(reader, r.dcyclicPitchGain, "cyclicPitchGain");
    ok = ok && readKeywordFloat(reader, r.gyro, "Gyro") && readRecordFloat(reader, r.dgyro, "Gyro") &&
         reader.readInt(gyroFlag, "a gyro flag");
    ok = ok && readKeywordFloat(reader, r.gyroSensitivity, "GyroSensitivity") &&
         readRecordFloat(reader, r.dgyroSensitivity, "GyroSensitivity");
    ok = ok && reader.skip("offsetPitch") && readPair(reader, r.offsetPitch, "offsetPitch") &&
         readRecordFloat(reader, r.torqueFeedback, "a torque feedback") &&
         readRecordFloat(reader, r.dtorqueFeedback, "a torque feedback");
    ok = ok && reader.skip("torqueEffect") && readPair(reader, r.torqueEffect, "torqueEffect") &&
         reader.skip("bladeStiffness") && readPair(reader, r.bladeStiffness, "bladeStiffness") &&
         reader.skip("Response") && readPair(reader, r.response, "Response") &&
         readKeywordFloat(reader, r.spinDirection, "spinDirection") &&
         readRecordFloat(reader, r.dspinDirection, "spinDirection");
    ok = ok && readKeywordFloat(reader, r.propDiameter, "props") && readRecordFloat(reader, r.propPitch, "props") &&
         readRecordFloat(reader, r.dpropDiameter, "props") && readRecordFloat(reader, r.dpropPitch, "props") &&
         reader.readInt(propsFlag, "a props flag");
    ok = ok && readKeywordFloat(reader, r.sideDragEffect, "sideDragEffect") &&
         readRecordFloat(reader, r.dsideDragEffect, "sideDragEffect") && readKeywordInt(reader, ducted, "ductedFan") &&
         reader.skip("windAdj") && readPair(reader, r.windAdj, "windAdj");
    if (!ok) return false;
    if (r.gearRatio == 0) return reader.fail("the gear ratio is 0");
    r.gyroFlag = gyroFlag != 0;
    r.propsFlag = propsFlag != 0;
    r.ductedFan = ducted != 0;
    out = r;
    return true;
}

void writeRotorRecord(std::ostream& out, const RotorRecord& r) {
    out << "rotor " << recordNumber(r.minPitch) << " " << recordNumber(r.dminPitch) << " " << recordNumber(r.maxPitch)
        << " " << recordNumber(r.dmaxPitch) << " " << r.rotorMode << " " << recordNumber(r.gearRatio) << "\n";
    out << "procession";
    for (float p : r.procession) out << " " << recordNumber(p);
    out << " " << pair(r.spareA) << " " << r.engineIndex << " " << pair(r.spareB) << " "
        << recordNumber(r.cyclicRollGain) << " " << recordNumber(r.cyclicPitchGain) << " "
        << recordNumber(r.dcyclicRollGain) << " " << recordNumber(r.dcyclicPitchGain) << "\n";
    out << "Gyro " << recordNumber(r.gyro) << " " << recordNumber(r.dgyro) << " " << (r.gyroFlag ? 1 : 0) << "\n";
    out << "GyroSensitivity " << recordNumber(r.gyroSensitivity) << " " << recordNumber(r.dgyroSensitivity) << "\n";
    out << "offsetPitch " << pair(r.offsetPitch) << " " << recordNumber(r.torqueFeedback) << " "
        << recordNumber(r.dtorqueFeedback) << "\n";
    out << "torqueEffect " << pair(r.torqueEffect) << "\n";
    out << "bladeStiffness " << pair(r.bladeStiffness) << "\n";
    out << "Response " << pair(r.response) << "\n";
    out << "spinDirection " << recordNumber(r.spinDirection) << " " << recordNumber(r.dspinDirection) << "\n";
    out << "props " << recordNumber(r.propDiameter) << " " << recordNumber(r.propPitch) << " "
        << recordNumber(r.dpropDiameter) << " " << recordNumber(r.dpropPitch) << " " << (r.propsFlag ? 1 : 0) << "\n";
    out << "sideDragEffect " << recordNumber(r.sideDragEffect) << " " << recordNumber(r.dsideDragEffect) << "\n";
    out << "ductedFan " << (r.ductedFan ? 1 : 0) << "\n";
    out << "windAdj " << pair(r.windAdj) << "\n";
}

PropellerGeometry propellerGeometry(float diameter, float pitch) {
    PropellerGeometry g;
    float b = diameter * 0.0127f;
    g.radius = b;
    g.rootChord = 0.16420361f * b;
    g.tipChord = 0.14285715f * b;
    g.area = b * (0.1642f * b + 0.1429f * b) / 2;
    for (int k = 1; k <= PropellerGeometry::kStations; ++k)
        g.twist[size_t(k - 1)] = std::atan(pitch / (kAeroPi * diameter * float(k) / 10)) * kDegrees;
    return g;
}

// --- Rotor -------------------------------------------------------------------

Rotor::Rotor(OdeWorld& world) : Wing(world) {
    setPartType(PartType::Rotor);
    PartRecord& r = record();
    r.subtype = 5;
    r.role = 5;
    r.inputCount = 0;
    rotor_.engineIndex = r.parentIndex;
    bladeGeometry(r.inc, r.di, r.sweep);
}

Rotor::~Rotor() = default;

int Rotor::readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) {
    int result = readWingPart(reader, aircraft, files, false);
    if (result != 0) return result;
    if (!readRotorRecord(reader, rotor_)) return Aircraft::kAddRefused;
    PartRecord& r = record();
    if (files.mesh) {
        for (const char* ending : {"2.x", "2.kwx", ".x", ".kwx"}) {
            discMesh_ = files.mesh(r.name + ending);
            if (discMesh_) break;
        }
    }
    rotor_.spinDirection = -1;
    const bool plane = aircraft && aircraft->kind() == 1;
    const bool helicopter = aircraft && aircraft->kind() == 3;
    for (int i = 0; i < kPolarPoints; ++i) {
        PolarPoint& p = wing_.polar[size_t(i)];
        p.angle = kRotorAngles[i];
        p.lift = kRotorLift[i];
        p.drag = plane ? kRotorDragPlane[i] : kRotorDragHelicopter[i];
    }
    (void)helicopter;
    r.dragCo = plane ? 0.02f : 0.04f;
    r.maxDragCo = plane ? 2.0f : 1.4f;
    updateDerived();
    const float m = wing_.span * wing_.rootChord * wing_.tipChord * 0.5f * 0.5f;
    const float s2 = wing_.span * wing_.span;
    r.mass = m;
    r.moi = {0.2f * m * s2, m * s2, 0.2f * m * s2};
    if (rotor_.rotorMode == 1) {
        PropellerGeometry g = propellerGeometry(rotor_.propDiameter, rotor_.propPitch);
        wing_.span = g.radius;
        wing_.rootChord = g.rootChord;
        wing_.tipChord = g.tipChord;
        r.area = g.area;
        twist_ = g.twist;
        rotor_.maxPitch = 0;
    }
    bladeGeometry(r.inc, r.di, r.sweep);
    bladeMesh_ = mesh();
    return 0;
}

void Rotor::writeRecord(std::ostream& out) const {
    Wing::writeRecord(out);
    writeRotorRecord(out, rotor_);
}

void Rotor::storeDefaults() {
    Wing::storeDefaults();
    RotorRecord& r = rotor_;
    r.dminPitch = r.minPitch;
    r.dmaxPitch = r.maxPitch;
    r.procession[1] = r.procession[0];
    r.procession[3] = r.procession[2];
    r.dcyclicRollGain = r.cyclicRollGain;
    r.dcyclicPitchGain = r.cyclicPitchGain;
    r.dgyro = r.gyro;
    r.dgyroSensitivity = r.gyroSensitivity;
    r.dtorqueFeedback = r.torqueFeedback;
    r.dspinDirection = r.spinDirection;
    r.dpropDiameter = r.propDiameter;
    r.dpropPitch = r.propPitch;
    r.dsideDragEffect = r.sideDragEffect;
}

void Rotor::restoreDefaults() {
    Wing::restoreDefaults();
    RotorRecord& r = rotor_;
    r.minPitch = r.dminPitch;
    r.maxPitch = r.dmaxPitch;
    r.procession[0] = r.procession[1];
    r.procession[2] = r.procession[3];
    r.cyclicRollGain = r.dcyclicRollGain;
    r.cyclicPitchGain = r.dcyclicPitchGain;
    r.gyro = r.dgyro;
    r.gyroSensitivity = r.dgyroSensitivity;
    r.torqueFeedback = r.dtorqueFeedback;
    r.spinDirection = r.dspinDirection;
    r.propDiameter = r.dpropDiameter;
    r.propPitch = r.dpropPitch;
    r.sideDragEffect = r.dsideDragEffect;
}

std::unique_ptr<Part> Rotor::cloneMirrored() {
    auto copy = std::make_unique<Rotor>(odeWorld());
    copy->record().parentIndex = record().parentIndex;
    copyMirroredTo(*copy);
    return copy;
}

void Rotor::copyMirroredTo(Part& other) {
    Wing::copyMirroredTo(other);
    auto* target = dynamic_cast<Rotor*>(&other);
    if (!target) return;
    RotorRecord& t = target->rotor_;
    t.cyclicRollGain = rotor_.cyclicRollGain;
    t.cyclicPitchGain = rotor_.cyclicPitchGain;
    t.torqueFeedback = rotor_.torqueFeedback;
    t.maxPitch = rotor_.maxPitch;
    t.minPitch = rotor_.minPitch;
    t.propDiameter = rotor_.propDiameter;
    t.propPitch = rotor_.propPitch;
    t.procession[0] = rotor_.procession[0];
    t.procession[2] = rotor_.procession[2];
}

void Rotor::bladeGeometry(float inc, float di, float sweep) {
    orientationFromAngles(di, inc, sweep);
    const float s = rotor_.spinDirection;
    const Vec3 forward[kBlades] = {{0, 0, -s}, {s, 0, 0}, {0, 0, s}, {-s, 0, 0}};
    for (int b = 0; b < kBlades; ++b) {
        b0_[size_t(b)] = {0, 1, 0};
        b1_[size_t(b)] = forward[b];
        b2_[size_t(b)] = vec3Cross(b0_[size_t(b)], b1_[size_t(b)]);
        b3_[size_t(b)] = b2_[size_t(b)] * (-0.5f * wing_.span * s);
    }
}

Matrix Rotor::bladeMatrix() const { return matrixRotationY(bladeAngle_ / kDegrees); }

Engine* Rotor::engine() const {
    Aircraft* owner = aircraft();
    if (!owner) return nullptr;
    Part* p = owner->part(rotor_.engineIndex);
    return p && p->partType() == PartType::Engine ? dynamic_cast<Engine*>(p) : nullptr;
}

void Rotor::coefficientsAt(float alpha, bool wingCoefficients, float& lift, float& drag) {
    if (wingCoefficients) {
        aeroCoefficientsAt(alpha, lift, drag);
        return;
    }
    AeroCoefficients plain = plainCoefficients(alpha, record().liftCo, record().dragCo, record().maxDragCo);
    float unusedDrag = 0, cm = 0;
    shape_.coefficients(alpha, 0, 0, record().role, lift, unusedDrag, cm);
    drag = plain.drag;
}

void Rotor::aeroCoefficients(float& lift, float& drag, int& flag) {
    coefficientsAt(lastAngleOfAttack(), false, lift, drag);
    flag = 0;
}

float Rotor::bladePitchOf(int blade) {
    float pitch = 0;
    switch (rotor_.rotorMode) {
        case 1: pitch = rotor_.maxPitch; break;
        case 2: pitch = controlInput(0) * rotor_.maxPitch; break;
        case 3: {
            float c0 = controlInput(0);
            pitch = rotor_.minPitch + (c0 + 1) / 2 * (rotor_.maxPitch - rotor_.minPitch);
            float v = controlInput(blade % 2 == 0 ? 1 : 2);
            float g = cyclicResponse(v);
            const float gains[kBlades] = {rotor_.cyclicRollGain, rotor_.cyclicPitchGain, -rotor_.cyclicRollGain,
                                          -rotor_.cyclicPitchGain};
            pitch += gains[blade] * g;
            break;
        }
        default: break;
    }
    bladePitch_ = pitch + tailPitchOffset_;
    return bladePitch_;
}

void Rotor::step(float dt) {
    discShown_ = false;
    mesh_ = bladeMesh_ ? bladeMesh_ : mesh();
    Part::step(dt);
    lastThrust_ = 0;
    if (record().aeroOff || detached()) return;
    Engine* drive = engine();
    if (!drive) return;
    rotorSpeed_ = drive->shaftSpeed() / rotor_.gearRatio;
    if (rotorSpeed_ > kDiscSpeed && discMesh_) {
        mesh_ = discMesh_.get();
        discShown_ = true;
    }
    Aircraft* owner = aircraft();
    if (owner && rootPart() == owner->part(0) && dBodyIsEnabled(rootBody())) {
        if (owner->kind() == 3)
            helicopterForces(*drive);
        else
            propellerForces(*drive);
    }
    bladeAngle_ += rotorSpeed_ * rotor_.spinDirection * dt * kDegrees;
    bladeAngle_ = std::fmod(bladeAngle_, 360.0f);
    if (!rotor_.gyroFlag) precession(*drive);
}

void Rotor::propellerForces(Engine& drive) {
    const float density = airDensity();
    const Vec3 v = airflow() - rotationVelocity();
    const Vec3 w = bodyAngularVelocity();
    const Vec3 o = mainOffset();
    const Vec3 spin{0, rotor_.spinDirection * rotorSpeed_, 0};
    const float area = record().area;
    const float ducted = rotor_.ductedFan ? 3.0f : 1.0f;
    std::array<Vec3, kBlades> radial;
    for (int b = 0; b < kBlades; ++b) radial[size_t(b)] = guardedUnit(b3_[size_t(b)]);
    const ControlIncrements increments = controlIncrements();
    ForceBatch forces(*this);
    Vec3 thrust;
    for (int k = 1; k <= kStations; ++k) {
        for (int b = 0; b < kBlades; ++b) {
            const Vec3 p = radial[size_t(b)] * (wing_.span * float(k) / 10);
            Vec3 u = v + vec3Cross(w, p + o) + vec3Cross(spin, p);
            Vec3 d = guardedUnit(-u);
            Vec3 l = vec3Cross(vec3Cross(d, b0_[size_t(b)]), d);
            float alpha = angleOfAttack(d, b0_[size_t(b)], b1_[size_t(b)]) + twist_[size_t(k - 1)];
            setStoredAngleOfAttack(alpha);
            float lift = 0, drag = 0;
            aeroCoefficientsAt(alpha, increments, lift, drag);
            float q = 0.05f * dynamicPressure(density, vec3Length(u), area) * ducted;
            Vec3 f = (l * lift + d * drag) * q;
            drive.addLoad(vec3Cross(f, b3_[size_t(b)]).y, 0, 0.1f * area * area * ducted);
            Vec3 applied{0.2f * f.x, f.y, 0.2f * f.z};
            forces.add(applied, p);
            thrust += applied;
        }
    }
    forces.flush();
    Vec3 h{v.x, 0, v.z};
    float s = std::min(vec3Length(h), 2.5f);
    float qs = dynamicPressure(density, s, area) * rotor_.sideDragEffect * rotorSpeed_;
    addForceAtPoint(guardedUnit(h) * (-4 * qs), {0, 0, 0});
    lastThrust_ = thrust.y;
    dVector3 world;
    dBodyVectorToWorld(body(), thrust.x, thrust.y, thrust.z, world);
    drive.addThrust(toVec3(world));
}

void Rotor::helicopterForces(Engine& drive) {
    const float density = airDensity();
    const float area = record().area;
    const Vec3 air = airflow();
    const Vec3 v = air;
    const Vec3 w = bodyAngularVelocity();
    const Vec3 o = mainOffset();
    Vec3 h{air.x, 0, air.z};
    Vec3 hu = guardedUnit(h);
    float q = dynamicPressure(density, vec3Length(h), area);
    Vec3 drag = hu * (-0.05f * q);
    dVector3 world;
    dBodyVectorToWorld(body(), drag.x, drag.y, drag.z, world);
    dBodyAddForce(rootBody(), world[0], world[1], world[2]);

    float alpha = std::min(angleOfAttack(-air, b0_[0], hu), 65.0f);
    float k = alpha * q * rotorSpeed_ * 0.00002f;
    addForceAtPoint(b0_[0] * k, hu * -wing_.span);
    addForceAtPoint(b0_[0] * -k, hu * wing_.span);

    tailPitchOffset_ = 0;
    if (record().role == 7) tailRotorGyro(drive);

    const Vec3 spin{0, rotor_.spinDirection * rotorSpeed_, 0};
    const float ratio = rotor_.gearRatio;
    Vec3 thrust;
    for (int i = 0; i < kStations; ++i) {
        for (int b = 0; b < kBlades; ++b) {
            const Vec3 p = b3_[size_t(b)] * (0.2f * float(i) + 0.2f);
            Vec3 own = vec3Cross(spin, p);
            Vec3 u{own.x, own.y + v.y + vec3Cross(w * 2.0f, p + o).y, own.z};
            float qi = 0.05f * dynamicPressure(density, vec3Length(u), area);
            Vec3 d = guardedUnit(-u);
            Vec3 l = vec3Cross(vec3Cross(d, b0_[size_t(b)]), d);
            float a = angleOfAttack(d, b0_[size_t(b)], b1_[size_t(b)]) + bladePitchOf(b);
            setStoredAngleOfAttack(a);
            float lift = 0, cd = 0;
            coefficientsAt(a, false, lift, cd);
            Vec3 f = (l * lift + d * cd) * qi;
            drive.addLoad(rotor_.spinDirection * vec3Cross(b3_[size_t(b)], f).y / ratio, 0,
                          0.15f * area * area / ratio);
            Vec3 applied{0.5f * f.x, f.y, 0.5f * f.z};
            addForceAtPoint(applied, p);
            thrust += applied;
        }
    }
    lastThrust_ = thrust.y;
    dBodyVectorToWorld(body(), thrust.x, thrust.y, thrust.z, world);
    drive.addThrust(toVec3(world));
}

void Rotor::tailRotorGyro(Engine& drive) {
    const RotorRecord& r = rotor_;
    float c = 1 - std::fabs(controlInput(0));
    float w = c * c * c;
    float e = drive.shaftPercent() * 0.01f;
    if (e > 0.55f) e = 1;
    float g = e * e;
    float alpha = angleOfAttack(-airflow(), b0_[0], b1_[0]);
    float offset = -g * alpha * 0.5f - g * rotationVelocity().y * r.gyro * w * r.gyroSensitivity;
    Part* root = rootPart();
    if (r.gyroFlag && root) {
        dVector3 local;
        dBodyVectorFromWorld(root->body(), headingReference_.x, headingReference_.y, headingReference_.z, local);
        Vec3 ref = guardedUnit(Vec3{float(local[0]), 0, float(local[2])});
        float angle = root->angleOfAttack(ref, {-1, 0, 0}, {0, 0, 1});
        // The measurement is about the body's tail; seen from the nose it is
        // the difference from 180, signed by the side the reference lies on.
        if (angle > 90) angle = angle - 180;
        else if (angle < -90) angle = angle + 180;
        float bound = r.gyro * w * 5;
        if (std::fabs(angle) > bound) {
            ref = {0, 0, 1};
            angle = std::clamp(angle, -bound, bound);
        }
        dVector3 back;
        dBodyVectorToWorld(root->body(), ref.x, ref.y, ref.z, back);
        headingReference_ = toVec3(back);
        float gain = float(record().inputs[0].gain);
        offset += gain * r.gyro * g * w * r.gyroSensitivity * angle;
    }
    float limit = std::fabs(r.maxPitch * r.gyro * g);
    offset = std::clamp(offset, -limit, limit);
    if (root) {
        const dReal* t = dBodyGetTorque(root->body());
        dVector3 local;
        dBodyVectorFromWorld(root->body(), t[0], t[1], t[2], local);
        offset -= float(local[1]) * r.torqueFeedback * g;
    }
    tailPitchOffset_ = offset;
}

void Rotor::precession(Engine& drive) {
    Part* root = rootPart();
    if (!root) return;
    float c = drive.shaftPercent() * 0.01f;
    c *= c;
    float k1 = 1 - c * rotor_.procession[0];
    float k2 = c * rotor_.procession[2] * 0.6f;
    Aircraft* owner = aircraft();
    if (owner && owner->kind() == 3 && c > 0.05f && c < 0.3f) k2 = k1 * (1 - k1) * 2;
    Vec3 w = root->angularVelocity();
    dVector3 local;
    dBodyVectorFromWorld(body(), w.x, w.y, w.z, local);
    Vec3 a = toVec3(local);
    Vec3 turned{k1 * a.x - k2 * a.z, a.y, k1 * a.z + k2 * a.x};
    dVector3 back;
    dBodyVectorToWorld(body(), turned.x, turned.y, turned.z, back);
    root->setAngularVelocity(toVec3(back));
}

void Rotor::checkStructure() {
    clearAppliedForce();
    Engine* drive = engine();
    if (detached() || !drive || !aircraft()) {
        clearFeedback();
        return;
    }
    const float depth = lastWaterDepth();
    if (!rotor_.propsFlag && feedbackCount() > 1 && rotorSpeed_ > 5 && (depth == -1 || depth > 0.05f)) {
        auto sideForce = [this](int i) {
            const PartFeedback& f = feedbackRecord(i);
            return toVec3(f.side == 1 ? f.feedback.f1 : f.feedback.f2);
        };
        Vec3 dir = guardedUnit(sideForce(0) + sideForce(1));
        dMass m;
        dBodyGetMass(rootBody(), &m);
        Vec3 f = dir * (float(m.mass) * wing_.span * rotorSpeed_ * 3);
        const dReal* p = dBodyGetPosition(body());
        dBodyAddForceAtPos(rootBody(), f.x, f.y, f.z, p[0], p[1], p[2]);
        aircraft()->raiseStatus(kStatusCrash);
        aircraft()->breakOffPart(index(), -2);
        rotorSpeed_ = 0;
    } else if (!rotor_.propsFlag) {
        Part::checkStructure();
    }
    clearFeedback();
    if (detached()) drive->stop();
    setLastWaterDepth(-1);
}

void Rotor::reset() {
    Wing::reset();
    rotorSpeed_ = 0;
    bladeAngle_ = 0;
    headingReference_ = {0, 0, 1};
    tailPitchOffset_ = 0;
}

void Rotor::updateRenderMatrix() {
    Part::updateRenderMatrix();
    if (aircraft() && !detached()) {
        world_ = bladeMatrix() * physicsMatrix();
    }
}

void Rotor::draw(RenderContext& context) {
    setOpacity(std::clamp(1 - rotorSpeed_ * 0.01f, 0.2f, 1.0f));
    if (rotorSpeed_ > kDiscSpeed) context.setZWriteEnable(0);
    Part::draw(context);
    context.setZWriteEnable(1);
}

void Rotor::updateLod() {
    if (rotorSpeed_ > kDiscSpeed) {
        lod_ = -1;
        return;
    }
    SceneObject::updateLod();
}

void Rotor::updateCameraDistance(const Vec3& eye) {
    Part::updateCameraDistance(eye);
    if (rotorSpeed_ > 10) cameraDistanceSquared_ -= 4 * radiusSquared();
}
