#include "flight/parts/Part.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EngineSound.h"
#include "flight/parts/EnvironmentPass.h"
#include "flight/parts/Aerodynamics.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/ReflectiveWater.h"
#include "world/scene/Scene.h"
#include "world/shadows/ShadowSlots.h"

namespace {

// Keyword and field of the float groups of the record, in file order; the
// reader and the writer walk the same tables so they cannot drift.
struct FloatField {
    const char* keyword;
    float PartRecord::*field;
};

constexpr FloatField kAngleFields[] = {
    {"inc", &PartRecord::inc},         {"di", &PartRecord::di},
    {"sweep", &PartRecord::sweep},     {"density", &PartRecord::density},
    {"densityDist", &PartRecord::densityDist}, {"dinc", &PartRecord::dinc},
    {"ddi", &PartRecord::ddi},         {"ddensity", &PartRecord::ddensity},
    {"ddensityDist", &PartRecord::ddensityDist},
};

constexpr FloatField kForceFields[] = {
    {"area", &PartRecord::area},         {"linDamp", &PartRecord::linDamp},
    {"angDamp", &PartRecord::angDamp},   {"maxForce", &PartRecord::maxForce},
    {"maxTorque", &PartRecord::maxTorque}, {"darea", &PartRecord::darea},
    {"dlinDamp", &PartRecord::dlinDamp}, {"dangDamp", &PartRecord::dangDamp},
    {"dmaxForce", &PartRecord::dmaxForce}, {"dmaxTorque", &PartRecord::dmaxTorque},
    {"liftCo", &PartRecord::liftCo},     {"dragCo", &PartRecord::dragCo},
    {"defLiftCo", &PartRecord::defLiftCo}, {"defDragCo", &PartRecord::defDragCo},
    {"maxDragCo", &PartRecord::maxDragCo}, {"defMaxDragCo", &PartRecord::defMaxDragCo},
};

constexpr FloatField kWaterFields[] = {
    {"engEffect", &PartRecord::engEffect},     {"defEngEffect", &PartRecord::defEngEffect},
    {"surfaceVolume", &PartRecord::surfaceVolume}, {"floatVal", &PartRecord::floatVal},
    {"reflectivity", &PartRecord::reflectivity},
};

// Floats written so that they read back to the same value.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

std::string triple(Vec3 v) { return number(v.x) + " " + number(v.y) + " " + number(v.z); }

// Record values beyond this size would take the physics outside what ODE
// can integrate (it aborts on the non-finite states they lead to).
constexpr float kMaxRecordValue = 1e6f;

bool readBounded(TokenReader& reader, float& v, const char* what) {
    if (!reader.readFloat(v, what)) return false;
    if (std::fabs(v) > kMaxRecordValue) return reader.fail(std::string(what) + " is beyond 1000000 in size");
    return true;
}

bool readVec(TokenReader& reader, Vec3& v, const char* what) {
    return readBounded(reader, v.x, what) && readBounded(reader, v.y, what) && readBounded(reader, v.z, what);
}

void toOde(const Matrix& m, dMatrix3 r) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i * 4 + j] = m.m[j][i];
        r[i * 4 + 3] = 0;
    }
}

Matrix translation(Vec3 v) { return matrixTranslation(v.x, v.y, v.z); }

}  // namespace

Part::Part(OdeWorld& world) : odeWorld_(world), worldGeneration_(world.generation()) {
    setType(ObjectType::BODY);
    setDynamic(true);
    setCollidable(true);
    body_ = dBodyCreate(world.world());
    dBodyDisable(body_);
    dBodySetData(body_, this);

    blackSmoke_ = std::make_unique<ParticleEmitter>();
    blackSmoke_->setSpeedRange(1.5f, 5);
    blackSmoke_->setDirection({0, 0, 1}, 0, 180);
    blackSmoke_->setLifeRange(0.5f, 8);
    blackSmoke_->setFadeFraction(0.001f);
    blackSmoke_->setSizes(0.2f, 0.5f, 4.5f, 8.0f);
    blackSmoke_->setPeriod(0);
    blackSmoke_->setDrag(0.0001f);
    blackSmoke_->setGravity({0, 0.05f, 0});
    blackSmoke_->setRollRange(0.1f, 10.1f);

    fireSmoke_ = std::make_unique<ParticleEmitter>();
    fireSmoke_->setSpeedRange(0.1f, 0.5f);
    fireSmoke_->setDirection({0, 0, 1}, 0, 180);
    fireSmoke_->setLifeRange(0.1f, 2);
    fireSmoke_->setFadeFraction(0.001f);
    fireSmoke_->setSizes(0.9f, 1.5f, 2.5f, 5.5f);
    fireSmoke_->setPeriod(0);
    fireSmoke_->setDrag(0.0001f);
    fireSmoke_->setGravity({0, 0, 0});
    fireSmoke_->setRollRange(0.1f, 10.1f);
}

Part::~Part() {
    if (engineSound_) engineSound_->stop();
    // A part deleted while its world lives takes its body out of the world;
    // after the world has gone the body went with it.
    if (body_ && OdeWorld::isAlive(worldGeneration_)) dBodyDestroy(body_);
}

// --- Records -------------------------------------------------------------

bool Part::readName(TokenReader& reader, std::string& out, const char* what) {
    std::string_view token;
    if (!reader.read(token, what)) return false;
    if (token.size() > PartRecord::kMaxNameLength)
        return reader.fail(std::string(what) + " is longer than 63 characters");
    if (token.find('/') != std::string_view::npos || token.find('\\') != std::string_view::npos ||
        token.find("..") != std::string_view::npos)
        return reader.fail(std::string(what) + " may not hold '/', '\\' or \"..\"");
    out = std::string(token);
    return true;
}

int Part::readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files) {
    const int kFailed = 99999;
    const int ownIndex = aircraft ? aircraft->partCount() : 0;
    const bool first = ownIndex == 0;
    PartRecord r = record_;

    if (!readName(reader, r.name, "a part name") || !reader.readInt(r.parentIndex, "a parent index") ||
        !reader.readInt(r.subtype, "a subtype") || !reader.readInt(r.role, "a role") ||
        !readName(reader, r.soundName, "a sound name"))
        return kFailed;
    // Part 0 has no parent; every later part's parent comes before it.
    if (!first && (r.parentIndex < 0 || r.parentIndex >= ownIndex))
        return reader.fail("the parent index " + std::to_string(r.parentIndex) + " is not an earlier part"), kFailed;

    for (const FloatField& f : kAngleFields)
        if (!reader.skip(f.keyword) || !readBounded(reader, r.*f.field, f.keyword)) return kFailed;
    for (const FloatField& f : kForceFields)
        if (!reader.skip(f.keyword) || !readBounded(reader, r.*f.field, f.keyword)) return kFailed;
    int material = 0;
    if (!reader.skip("material") || !reader.readInt(material, "a material")) return kFailed;
    r.material = material >= 1 && material <= 3 ? material : kMaterialOrdinary;
    for (const FloatField& f : kWaterFields)
        if (!reader.skip(f.keyword) || !readBounded(reader, r.*f.field, f.keyword)) return kFailed;

    int alpha = 0, hide = 0, useColl = 0, distanceCull = 0;
    if (!reader.skip("alpha") || !reader.readInt(alpha, "alpha") || !reader.skip("hide") ||
        !reader.readInt(hide, "hide") || !reader.skip("useColl") || !reader.readInt(useColl, "useColl") ||
        !reader.skip("distanceCull") || !reader.readInt(distanceCull, "distanceCull"))
        return kFailed;
    r.hidden = hide != 0;
    r.useColl = useColl != 0;
    r.distanceCull = distanceCull != 0;

    if (!reader.skip("offset") || !readVec(reader, r.offset, "an offset") ||
        !readVec(reader, r.centreOffset, "a centre offset") ||
        !readVec(reader, r.defCentreOffset, "a default centre offset"))
        return kFailed;
    if (!reader.skip("mass") || !readBounded(reader, r.mass, "a mass") || !readBounded(reader, r.dmass, "a mass") ||
        !readVec(reader, r.moi, "an inertia") || !readVec(reader, r.dmoi, "an inertia"))
        return kFailed;
    // The first part's mass is the aircraft's: it must be a real one. Below
    // this an inertia is no inertia for the solver.
    const float kMinInertia = 1e-6f;
    const bool massValid =
        r.mass >= kMinInertia && r.moi.x >= kMinInertia && r.moi.y >= kMinInertia && r.moi.z >= kMinInertia;
    if (first && !massValid)
        return reader.fail("the main part needs a mass and inertia of at least 0.000001"), kFailed;

    int aeroOff = 0;
    if (!reader.readInt(aeroOff, "aeroOff")) return kFailed;
    r.aeroOff = aeroOff != 0;
    if (!reader.skip("inputs") || !reader.readIntIn(r.inputCount, 0, PartRecord::kMaxInputs, "an input count 0..4"))
        return kFailed;
    for (int i = 0; i < r.inputCount; ++i) {
        PartInput& in = r.inputs[size_t(i)];
        if (!reader.readIntIn(in.channel, 0, PartRecord::kChannelCount - 1, "a channel 0..7") ||
            !reader.readInt(in.gain, "a gain"))
            return kFailed;
        in.attachedOnly = false;
    }
    if (!reader.readInt(r.mirrorPartner, "a mirror partner") || !reader.readInt(r.lastRecordInt, "a last value"))
        return kFailed;

    // Everything read: only now does the part change.
    aircraft_ = aircraft;
    record_ = r;
    setAlphaBlend(alpha != 0);
    setAlphaTest(alpha != 0);
    setFaceSorted(alpha != 0);
    loadSound(files.soundDevice, files.soundFolder);
    if (files.mesh) {
        std::string fileName = r.name + ".x";
        std::unique_ptr<Mesh> mesh = files.mesh(fileName);
        if (!mesh) {
            fileName = r.name + ".kwx";
            mesh = files.mesh(fileName);
        }
        if (mesh) {
            std::unique_ptr<CollisionBody> shape = files.shape ? files.shape(fileName, *mesh) : nullptr;
            setOwnedMesh(std::move(mesh), std::move(shape));
        }
    }
    if (massValid) setMass(r.mass, r.moi);
    orientationFromAngles(r.di, r.inc, r.sweep);
    setPosition(mainOffset_);
    setRotation(modelOrientation_);
    // A later part's own mass matters only once it breaks off.
    if (!first) placeMassFromMesh();
    record_.useColl = false;
    refreshMass();
    return 0;
}

void Part::placeMassFromMesh() {
    Vec3 edges;
    if (Mesh* m = mesh()) edges = m->getBoxMax() - m->getBoxMin();
    float radius = std::max((edges.x + edges.y + edges.z) / 3.0f, kMinMassExtent);
    dMass m;
    dMassSetSphere(&m, 1.0, radius);
    dBodySetMass(body_, &m);
}

void Part::writeRecord(std::ostream& out) const {
    const PartRecord& r = record_;
    out << "myType " << int(partType_) << "\n";
    out << r.name << " " << r.parentIndex << " " << r.subtype << " " << r.role << " " << r.soundName << "\n";
    for (const FloatField& f : kAngleFields) out << f.keyword << " " << number(r.*f.field) << "\n";
    for (const FloatField& f : kForceFields) out << f.keyword << " " << number(r.*f.field) << "\n";
    out << "material " << r.material << "\n";
    for (const FloatField& f : kWaterFields) out << f.keyword << " " << number(r.*f.field) << "\n";
    out << "alpha " << (alphaBlend_ ? 1 : 0) << "\n";
    out << "hide " << (r.hidden ? 1 : 0) << "\n";
    out << "useColl " << (r.useColl ? 1 : 0) << "\n";
    out << "distanceCull " << (r.distanceCull ? 1 : 0) << "\n";
    out << "offset " << triple(r.offset) << " " << triple(r.centreOffset) << " " << triple(r.defCentreOffset) << "\n";
    out << "mass " << number(r.mass) << " " << number(r.dmass) << " " << triple(r.moi) << " " << triple(r.dmoi)
        << "\n";
    out << (r.aeroOff ? 1 : 0) << "\n";
    out << "inputs " << r.inputCount;
    for (int i = 0; i < r.inputCount; ++i) out << " " << r.inputs[size_t(i)].channel << " " << r.inputs[size_t(i)].gain;
    out << "\n" << r.mirrorPartner << " " << r.lastRecordInt << "\n";
}

bool Part::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    setSavedToFile(true);
    setScene(&scene);
    PartRecord& r = record_;
    int material = 0;
    if (!reader.skip("MASS") || !reader.readFloat(r.mass, "a mass") || !reader.skip("MOI") ||
        !readVec(reader, r.moi, "an inertia") || !reader.skip("MAT") || !reader.readInt(material, "a material"))
        return false;
    Matrix rotation = unscaledMatrix();
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    Vec3 p = position();
    dBodySetPosition(body_, p.x + r.centreOffset.x, p.y + r.centreOffset.y, p.z + r.centreOffset.z);
    setRotation(rotation);
    r.useColl = true;
    r.floatVal = 0.3f;
    Vec3 edges;
    if (Mesh* m = mesh()) edges = m->getBoxMax() - m->getBoxMin();
    dMass m;
    dMassSetBox(&m, 2.0, std::max(edges.x, kMinMassExtent), std::max(edges.y, kMinMassExtent),
                std::max(edges.z, kMinMassExtent));
    dBodySetMass(body_, &m);
    // The line's MAT is read and replaced: free bodies are ordinary.
    r.material = kMaterialOrdinary;
    updateRenderMatrix();
    updateCollisionShape();
    updateCollisionShape();
    return true;
}

void Part::writeSceneLine(std::ostream& out) const {
    if (!savedToFile()) return;
    SceneObject::writeSceneLine(out);
    const PartRecord& r = record_;
    out << "MASS " << number(r.mass) << " \t"
        << "MOI " << triple(r.moi) << " \t"
        << "MAT " << r.material << " \t";
}

void Part::storeDefaults() {
    PartRecord& r = record_;
    r.dinc = r.inc;
    r.ddi = r.di;
    r.ddensity = r.density;
    r.ddensityDist = r.densityDist;
    r.darea = r.area;
    r.dlinDamp = r.linDamp;
    r.dangDamp = r.angDamp;
    r.dmaxForce = r.maxForce;
    r.dmaxTorque = r.maxTorque;
    r.defLiftCo = r.liftCo;
    r.defDragCo = r.dragCo;
    r.defMaxDragCo = r.maxDragCo;
    r.defEngEffect = r.engEffect;
    r.defCentreOffset = r.centreOffset;
    r.dmass = r.mass;
    r.dmoi = r.moi;
}

void Part::restoreDefaults() {
    PartRecord& r = record_;
    r.inc = r.dinc;
    r.di = r.ddi;
    r.density = r.ddensity;
    r.densityDist = r.ddensityDist;
    r.area = r.darea;
    r.linDamp = r.dlinDamp;
    r.angDamp = r.dangDamp;
    r.maxForce = r.dmaxForce;
    r.maxTorque = r.dmaxTorque;
    r.liftCo = r.defLiftCo;
    r.dragCo = r.defDragCo;
    r.maxDragCo = r.defMaxDragCo;
    r.engEffect = r.defEngEffect;
    r.centreOffset = r.defCentreOffset;
    r.mass = r.dmass;
    r.moi = r.dmoi;
}

// --- Body ------------------------------------------------------------------

Part* Part::rootPart() {
    Part* p = this;
    while (!p->detached_ && !p->record_.useColl && p->parent_) p = p->parent_;
    return p;
}

Vec3 Part::velocity() const { return toVec3(dBodyGetLinearVel(body_)); }
Vec3 Part::angularVelocity() const { return toVec3(dBodyGetAngularVel(body_)); }
Vec3 Part::bodyPosition() const { return toVec3(dBodyGetPosition(body_)); }
void Part::setVelocity(Vec3 v) { dBodySetLinearVel(body_, v.x, v.y, v.z); }
void Part::setAngularVelocity(Vec3 w) { dBodySetAngularVel(body_, w.x, w.y, w.z); }

void Part::setPosition(Vec3 p) {
    Vec3 c = p + record_.centreOffset;
    dBodySetPosition(body_, c.x, c.y, c.z);
    Vec3 origin = (aircraft_ && index_ == 0) ? p : c;
    physics_.m[3][0] = world_.m[3][0] = origin.x;
    physics_.m[3][1] = world_.m[3][1] = origin.y;
    physics_.m[3][2] = world_.m[3][2] = origin.z;
    stepsSinceDetached_ = 0;
}

void Part::setRotation(const Matrix& m) {
    dMatrix3 r;
    toOde(m, r);
    dBodySetRotation(body_, r);
}

Matrix Part::rotationMatrix() const {
    const dReal* r = dBodyGetRotation(body_);
    Matrix m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = float(r[j * 4 + i]);
    return m;
}

void Part::setMass(float mass, Vec3 moi) {
    record_.mass = mass;
    record_.moi = moi;
    dMass m;
    dMassSetParameters(&m, mass, 0, 0, 0, moi.x, moi.y, moi.z, 0, 0, 0);
    dBodySetMass(body_, &m);
}

void Part::refreshMass() {
    dMass m;
    dBodyGetMass(body_, &m);
    record_.mass = float(m.mass);
    record_.moi = {float(m.I[0]), float(m.I[5]), float(m.I[10])};
}

void Part::orientationFromAngles(float di, float inc, float sweep) {
    record_.di = di;
    record_.inc = inc;
    record_.sweep = sweep;
    modelOrientation_ = matrixRotationY(sweep) * matrixRotationZ(di) * matrixRotationX(inc);
    upAxis_ = vec3TransformNormal({0, 1, 0}, modelOrientation_);
    forwardAxis_ = vec3TransformNormal({0, 0, 1}, modelOrientation_);
    sideAxis_ = vec3Cross(upAxis_, forwardAxis_);
    matrixInverse(modelOrientationInverse_, nullptr, modelOrientation_);
}

void Part::offsetFromMain() {
    Vec3 mainCentre;
    if (aircraft_ && aircraft_->part(0)) mainCentre = aircraft_->part(0)->record().centreOffset;
    mainOffset_ = record_.offset - mainCentre;
}

// --- Per step ----------------------------------------------------------------

void Part::step(float dt) {
    if (!dBodyIsEnabled(rootBody())) return;
    updateAirflow();
    if (detached_) {
        ++stepsSinceDetached_;
        if (index_ < 10 && scene()) {
            if (stepsSinceDetached_ < 50 && randomDraw() % 10 == 0) emitSmoke(true);
            if (stepsSinceDetached_ % 3 == 0 && stepsSinceDetached_ < 80) emitSmoke(false);
        }
        damp(dt);
    } else if (aircraft_) {
        if (rootPart() != aircraft_->part(0))
            damp(dt);
        else if (partType_ == PartType::Plain && !record_.aeroOff)
            aeroForce();
    } else {
        damp(dt);
    }
    lastWaterDepth_ = -1;
}

void Part::emitSmoke(bool black) {
    Scene* where = scene();
    if (!where) return;
    if (!smokeQuadsMade_) {
        blackSmoke_->createQuad(where->context(), "blackSmoke.kwi", where->landscapeFolder());
        fireSmoke_->createQuad(where->context(), "fireSmoke.kwi", where->landscapeFolder());
        smokeQuadsMade_ = true;
    }
    ParticleEmitter& e = black ? *blackSmoke_ : *fireSmoke_;
    e.setScene(where);
    e.setCentre(bodyPosition());
    e.emit();
}

void Part::advance(float dt) {
    if (!aircraft_) step(dt);
}

void Part::updateAirflow() {
    Part* root = rootPart();
    Vec3 air = root->velocity();
    Vec3 w = root->angularVelocity();
    air -= engineWash_ * record_.engEffect;
    air -= wind_;
    if (root == this) {
        bool capped = false;
        air = capLength(air, kMaxAirSpeed, capped);
        if (capped) setVelocity(air);
        w = capLength(w, kMaxSpinRate, capped);
        if (capped) setAngularVelocity(w);
    }
    dVector3 local;
    dBodyVectorFromWorld(body_, air.x, air.y, air.z, local);
    airflow_ = toVec3(local);
    dBodyVectorFromWorld(body_, w.x, w.y, w.z, local);
    bodyAngularVelocity_ = toVec3(local);
    rotationVelocity_ = {};
    if (!detached_) {
        rotationVelocity_ = vec3Cross(bodyAngularVelocity_, mainOffset_);
        airflow_ += rotationVelocity_;
    }
}

void Part::aeroForce() {
    float speed = vec3Length(airflow_);
    float q = dynamicPressure(airDensity_, speed, record_.area);
    Vec3 d = guardedUnit(-airflow_);
    const Vec3 x{1, 0, 0};
    Vec3 lift = x - d * vec3Dot(x, d);
    angleOfAttack(d, x, {0, 0, 1});
    float cl = 0, cd = 0;
    int flag = 0;
    aeroCoefficients(cl, cd, flag);
    addForceAtPoint((d * cd + lift * cl) * q, {0, 0, 0});
}

void Part::aeroCoefficients(float& lift, float& drag, int& flag) {
    AeroCoefficients c = plainCoefficients(angleOfAttack_, record_.liftCo, record_.dragCo, record_.maxDragCo);
    lift = c.lift;
    drag = c.drag;
    flag = 0;
}

void Part::damp(float dt) {
    setVelocity(dampLinear(velocity(), record_.linDamp, dt));
    setAngularVelocity(dampAngular(angularVelocity(), record_.angDamp, dt));
}

void Part::addForceAtPoint(Vec3 force, Vec3 point) {
    dVector3 worldForce, worldPoint;
    dBodyVectorToWorld(body_, force.x, force.y, force.z, worldForce);
    dBodyGetRelPointPos(body_, point.x, point.y, point.z, worldPoint);
    dBodyAddForceAtPos(rootBody(), worldForce[0], worldForce[1], worldForce[2], worldPoint[0], worldPoint[1],
                       worldPoint[2]);
    // Summed in world axes, the frame of the contact feedback it joins.
    appliedForceSum_ += toVec3(worldForce);
}

void Part::checkStructure() {
    if (detached_ || !aircraft_) {
        feedbackCount_ = 0;
        appliedForceSum_ = {};
        return;
    }
    Vec3 force = appliedForceSum_ * 20.0f;
    appliedForceSum_ = {};
    Vec3 torque;
    for (int i = 0; i < feedbackCount_; ++i) {
        const dJointFeedback& f = feedback_[size_t(i)].feedback;
        bool first = feedback_[size_t(i)].side == 1;
        force += toVec3(first ? f.f1 : f.f2);
        torque += toVec3(first ? f.t1 : f.t2);
    }
    force *= 0.9f;
    torque *= 0.9f;
    feedbackCount_ = 0;
    if (vec3Length(force) > record_.maxForce || vec3Length(torque) > record_.maxTorque) {
        aircraft_->raiseStatus(kStatusCrash);
        aircraft_->breakOffPart(index_, -2);
    }
}

void Part::addContactFeedback(dJointID joint, int side) {
    if (feedbackCount_ >= kMaxFeedback) return;
    PartFeedback& f = feedback_[size_t(feedbackCount_)];
    f.side = side;
    f.feedback = dJointFeedback{};
    dJointSetFeedback(joint, &f.feedback);
    ++feedbackCount_;
}

void Part::applyWaterForces(float depth, Vec3 point, int count) {
    if (count <= 0) return;
    dVector3 local;
    dBodyGetPosRelPoint(body_, point.x, point.y, point.z, local);
    Vec3 r = toVec3(local);
    Vec3 h = airflow_ - rotationVelocity_ + vec3Cross(bodyAngularVelocity_ * 0.2f, r);
    dMass rootMass;
    dBodyGetMass(rootBody(), &rootMass);
    float speedSquared = vec3LengthSq(airflow_);
    float b = 2.0f * float(rootMass.mass) * depth * speedSquared;
    Vec3 f = guardedUnit(-h) * b;
    // Water resists sideways motion more.
    if (depth != 0) f.x *= 5.0f;
    addForceAtPoint(f / float(count), r);
    dBodyAddForceAtPos(rootBody(), 0, 0.12f * std::fabs(f.z), 0, point.x, point.y, point.z);
}

void Part::emitBreakEffect() {
    if (!scene()) return;
    for (int i = 0; i < 4; ++i) emitSmoke(false);
    for (int i = 0; i < 2; ++i) emitSmoke(true);
}

void Part::reset() {
    detached_ = false;
    setPosition(mainOffset_);
    setRotation(modelOrientation_);
    dBodySetLinearVel(body_, 0, 0, 0);
    dBodySetAngularVel(body_, 0, 0, 0);
    dBodySetForce(body_, 0, 0, 0);
    dBodySetTorque(body_, 0, 0, 0);
    for (PartInput& in : record_.inputs) in.attachedOnly = false;
    feedback_ = {};
    feedbackCount_ = 0;
    appliedForceSum_ = {};
    lastWaterDepth_ = -1;
}

// --- Matrices ----------------------------------------------------------------

void Part::updateRenderMatrix() {
    // An attached part other than part 0 keeps the matrix its joint placed.
    if (aircraft_ && !detached_) {
        if (index_ == 0)
            physics_ = translation(-record_.centreOffset) * rotationMatrix() * translation(bodyPosition());
    } else {
        physics_ = rotationMatrix() * translation(bodyPosition());
    }
    world_ = physics_;
    followWorldMatrix();
}

void Part::followWorldMatrix() {
    Vec3 origin{world_.m[3][0], world_.m[3][1], world_.m[3][2]};
    if (hasBoundsCentre_) centre_ = origin + vec3TransformNormal(boundsCentre_, world_);
    else if (Mesh* m = mesh()) centre_ = vec3TransformCoord(m->getCentre(), world_);
    else centre_ = origin;
}

void Part::update(float dt) {
    (void)dt;
    followWorldMatrix();
}

void Part::updateCollisionShape() {
    if (CollisionBody* b = collisionBody()) b->setMatrix(physics_);
}

// --- Scene object ------------------------------------------------------------

bool Part::canCollideWith(SceneObject& other) {
    if (neverCollides() || other.neverCollides()) return false;
    Part* otherPart = dynamic_cast<Part*>(&other);
    if (other.type() == ObjectType::BULLET && otherPart && aircraft_ &&
        otherPart->bulletOwner() == aircraft_->ownerId())
        return false;
    if (other.type() != ObjectType::BODY && other.type() != ObjectType::MISSILE) return true;
    if (!otherPart) return true;
    Aircraft* mine = aircraft_;
    Aircraft* theirs = otherPart->aircraft();
    if (mine && theirs) {
        if (mine->ghost() || theirs->ghost()) return false;
        if ((mine->linked() && mine->linkedVehicle() == theirs) ||
            (theirs->linked() && theirs->linkedVehicle() == mine))
            return false;
    }
    if (rootBody() == otherPart->rootBody()) return false;
    if (!dBodyIsEnabled(body_) && !dBodyIsEnabled(otherPart->body())) return false;
    return detached_ || !mine || theirs != mine || otherPart->detached();
}

void Part::onContacts(const Vec3* points, const Vec3* normals, const float* depths, int count, SceneObject* other) {
    (void)points;
    (void)normals;
    (void)depths;
    (void)count;
    // Only reflective water reacts: it splashes (plain water does not).
    if (!other || other->type() != ObjectType::WATER_REF) return;
    if (auto* water = dynamic_cast<ReflectiveWater*>(other)) water->splash(centre_, velocity());
}

void Part::draw(RenderContext& context) {
    if (record_.hidden) return;
    SceneObject::draw(context);
    if (aircraft_ && !aircraft_->ghost() && scene_ && mesh_)
        drawEnvironmentPasses(context, *mesh_, world_, scene_->environmentMaps(), record_.reflectivity);
}

void Part::receiveShadows(RenderContext& context) {
    if (aircraft_ || record_.hidden) return;
    SceneObject::receiveShadows(context);
}

void Part::updateCameraDistance(const Vec3& eye) {
    cameraDistanceSquared_ = vec3LengthSq(eye - centre_);
    if (notDrawn_ || (record_.distanceCull && distanceRatio() > 50000)) visible_ = false;
}

std::unique_ptr<Part> Part::cloneMirrored() {
    auto copy = std::make_unique<Part>(odeWorld_);
    copy->record_.parentIndex = record_.parentIndex;
    copyMirroredTo(*copy);
    return copy;
}

void Part::copyMirroredTo(Part& other) {
    PartRecord& o = other.record_;
    const PartRecord& r = record_;
    o.offset = {-r.offset.x, r.offset.y, r.offset.z};
    other.orientationFromAngles(-r.di, r.inc, -r.sweep);
    o.area = r.area;
    o.aeroOff = r.aeroOff;
    o.dragCo = r.dragCo;
    o.liftCo = r.liftCo;
    o.maxDragCo = r.maxDragCo;
    o.hidden = r.hidden;
    o.subtype = r.subtype;
    o.role = r.role;
    o.linDamp = r.linDamp;
    o.angDamp = r.angDamp;
    o.mass = r.mass;
    o.moi = r.moi;
    o.inputCount = r.inputCount;
    for (size_t i = 0; i < o.inputs.size(); ++i) o.inputs[i].channel = r.inputs[i].channel;
    o.surfaceVolume = r.surfaceVolume;
    o.maxForce = r.maxForce;
    o.maxTorque = r.maxTorque;
    o.floatVal = r.floatVal;
    o.material = r.material;
    o.engEffect = r.engEffect;
    other.offsetFromMain();
    o.mirrorPartner = index_;
    record_.mirrorPartner = other.index_;
}

void Part::setInputAttachedOnly(int channel) {
    for (PartInput& in : record_.inputs)
        if (in.channel == channel) in.attachedOnly = true;
}

void Part::setOwnedMesh(std::unique_ptr<Mesh> mesh, std::unique_ptr<CollisionBody> body) {
    ownedMesh_ = std::move(mesh);
    setMesh(ownedMesh_.get());
    if (ownedMesh_ && !body) body = std::make_unique<CollisionBody>(*ownedMesh_);
    if (!ownedMesh_) body.reset();
    if (body) {
        body->setMatrix(physics_);
        body->setMatrix(physics_);
    }
    setCollisionBody(std::move(body));
}

Part::Files Part::Files::inFolder(RenderContext& context, std::string folder) {
    Files files;
    files.mesh = [&context, folder](const std::string& fileName) -> std::unique_ptr<Mesh> {
        Mesh* mesh = nullptr;
        if (failed(Mesh::load(context, fileName, &mesh, folder))) return nullptr;
        return std::unique_ptr<Mesh>(mesh);
    };
    files.shape = [folder](const std::string& meshFileName, const Mesh& mesh) -> std::unique_ptr<CollisionBody> {
        std::optional<std::string> path = paths::resolveInside(shapeNameOf(meshFileName), folder);
        if (!path) return nullptr;
        std::string why;
        std::unique_ptr<CollisionBody> body = CollisionBody::loadShapeFile(*path, mesh, &why);
        if (!why.empty()) std::fprintf(stderr, "part: %s; one box round the mesh instead\n", why.c_str());
        return body;
    };
    files.soundFolder = folder;
    return files;
}

// --- Control and sound ---------------------------------------------------------

float Part::controlInput(int k) {
    if (k < 0 || k >= PartRecord::kMaxInputs || !aircraft_) return 0;
    const PartInput& in = record_.inputs[size_t(k)];
    if (in.attachedOnly && rootPart() != aircraft_->part(0)) return 0;
    return float(in.gain) * aircraft_->mixer().output(in.channel);
}

namespace {

bool isNoSound(const std::string& name) {
    static const char kNone[] = "nosound";
    if (name.size() != sizeof(kNone) - 1) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kNone[i]) return false;
    return true;
}

}  // namespace

int Part::loadSound(SoundDevice* device, const std::string& folder) {
    engineSound_.reset();
    soundPlaying_ = soundPaused_ = false;
    soundFailed_ = 0;
    if (!device || isNoSound(record_.soundName)) return 0;
    std::optional<std::string> path = paths::resolveInside(record_.soundName, folder);
    if (!path) {
        soundFailed_ = 1;
        return soundFailed_;
    }
    auto sound = std::make_unique<EngineSound>();
    soundFailed_ = int(sound->load(path->c_str(), device));
    if (soundFailed_ == 0 && sound->isLoaded()) engineSound_ = std::move(sound);
    else if (soundFailed_ == 0) soundFailed_ = 1;
    return soundFailed_;
}

void Part::toggleSoundPause() {
    if (!engineSound_ || soundFailed_ || !soundPlaying_) return;
    if (soundPaused_) {
        engineSound_->playLooped();
        soundPaused_ = false;
    } else {
        engineSound_->stop();
        soundPaused_ = true;
    }
}

void Part::playSound() {
    if (!engineSound_ || soundFailed_) return;
    engineSound_->setPitch(pitchFactor_);
    engineSound_->setFrequency(uint32_t(std::max(engineSound_->frequency(), 1)));
    engineSound_->playLooped();
    soundPlaying_ = true;
    soundPaused_ = false;
}

void Part::stopSound() {
    if (!engineSound_ || soundFailed_) return;
    engineSound_->stop();
    soundPlaying_ = false;
    soundPaused_ = false;
}

void Part::updateSound3D() {
    if (!engineSound_ || soundFailed_ || !soundPlaying_) return;
    const Matrix& w = worldMatrix();
    dBodyID root = rootBody();
    Vec3 v = root ? toVec3(dBodyGetLinearVel(root)) : Vec3{};
    engineSound_->playAtNormalPitch({w.m[3][0], w.m[3][1], w.m[3][2]}, v);
}

void Part::setSoundVolume(int volume) {
    if (!engineSound_ || soundFailed_) return;
    engineSound_->setSoundVolume(volume);
}

// --- Shadows -----------------------------------------------------------------------

bool Part::giveShadowSets(int size, int darkness) {
    if (!scene()) return false;
    if (!shadowSets_) shadowSets_ = std::make_unique<ShadowSets>();
    return ::giveShadowSets(*shadowSets_, scene()->context(), size, darkness, scene()->shadowsPossible());
}

void Part::renderShadowTexture(RenderContext& context) {
    if (shadowSets_ && shadowSets_->ready() && !record_.hidden)
        shadowslots::renderShadowTexture(*this, *shadowSets_, context);
}
