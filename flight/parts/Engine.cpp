#include "flight/parts/Engine.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EngineSound.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/RecordText.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/RocketGlow.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int kKindFixedThrottle = 2;
constexpr int kKindSelfStarting = 3;
constexpr int kKindRocket = 4;
constexpr int kKindTurbine = 5;

}  // namespace

bool readEngineRecord(TokenReader& reader, EngineRecord& out) {
    EngineRecord r = out;
    bool ok = reader.skip("engine") && reader.readInt(r.kind, "an engine kind") &&
              readRecordFloat(reader, r.maxRpm, "maxRpm") && readRecordFloat(reader, r.dmaxRpm, "maxRpm") &&
              readRecordFloat(reader, r.power, "power") && readRecordFloat(reader, r.dpower, "power") &&
              readRecordFloat(reader, r.spare1, "an engine value") && readRecordFloat(reader, r.fuelRate, "fuelRate") &&
              readRecordFloat(reader, r.dfuelRate, "fuelRate") && reader.readInt(r.fuelTankIndex, "fuelTankIndex") &&
              readRecordFloat(reader, r.idleRpm, "idleRpm") && readRecordFloat(reader, r.spare2, "an engine value") &&
              readRecordFloat(reader, r.fixedThrottle, "fixedThrottle") &&
              readRecordFloat(reader, r.minThrottle, "minThrottle") &&
              readRecordFloat(reader, r.dminThrottle, "minThrottle") &&
              readRecordFloat(reader, r.rocketThrust, "rocketThrust") &&
              readRecordFloat(reader, r.drocketThrust, "rocketThrust") &&
              readRecordFloat(reader, r.turbineThrust, "turbineThrust") &&
              readRecordFloat(reader, r.dturbineThrust, "turbineThrust") &&
              readRecordFloat(reader, r.spoolTime, "spoolTime") && readRecordFloat(reader, r.dspoolTime, "spoolTime");
    ok = ok && reader.skip("powerCurve");
    for (size_t i = 0; ok && i < r.powerCurve.size(); ++i)
        ok = readRecordFloat(reader, r.dpowerCurve[i], "a power curve point") &&
             readRecordFloat(reader, r.powerCurve[i], "a power curve point");
    int smoke = 0, bearing = 0;
    ok = ok && readKeywordInt(reader, smoke, "smoke") && readKeywordFloat(reader, r.scale, "scale") &&
         readKeywordFloat(reader, r.rate, "rate") && readKeywordFloat(reader, r.age, "age") &&
         readKeywordFloat(reader, r.damping, "damping") && readKeywordFloat(reader, r.cone, "cone") &&
         readKeywordFloat(reader, r.vel, "vel") && readKeywordFloat(reader, r.fade, "fade");
    ok = ok && reader.skip("pos") && readRecordVec(reader, r.pos, "pos") && reader.skip("dir") &&
         readRecordVec(reader, r.dir, "dir");
    std::string_view unused;
    ok = ok && reader.skip("engIn") && reader.read(unused, "an inertia") && reader.read(unused, "an inertia");
    ok = ok && readKeywordInt(reader, r.clutch, "clutch") && readKeywordInt(reader, bearing, "bearing");
    if (!ok) return false;
    if (!(r.power > 0)) return reader.fail("the engine's power is not above 0");
    if (!(r.maxRpm > 0)) return reader.fail("the engine's maxRpm is not above 0");
    r.smoke = smoke != 0;
    r.bearing = bearing != 0;
    out = r;
    return true;
}

void writeEngineRecord(std::ostream& out, const EngineRecord& r) {
    auto n = [](float v) { return recordNumber(v); };
    out << "engine " << r.kind << " " << n(r.maxRpm) << " " << n(r.dmaxRpm) << " " << n(r.power) << " " << n(r.dpower)
        << " " << n(r.spare1) << " " << n(r.fuelRate) << " " << n(r.dfuelRate) << " " << r.fuelTankIndex << " "
        << n(r.idleRpm) << " " << n(r.spare2) << " " << n(r.fixedThrottle) << " " << n(r.minThrottle) << " "
        << n(r.dminThrottle) << " " << n(r.rocketThrust) << " " << n(r.drocketThrust) << " " << n(r.turbineThrust)
        << " " << n(r.dturbineThrust) << " " << n(r.spoolTime) << " " << n(r.dspoolTime) << "\n";
    out << "powerCurve";
    for (size_t i = 0; i < r.powerCurve.size(); ++i) out << " " << n(r.dpowerCurve[i]) << " " << n(r.powerCurve[i]);
    out << "\n";
    out << "smoke " << (r.smoke ? 1 : 0) << "\n";
    out << "scale " << n(r.scale) << "\nrate " << n(r.rate) << "\nage " << n(r.age) << "\ndamping " << n(r.damping)
        << "\ncone " << n(r.cone) << "\nvel " << n(r.vel) << "\nfade " << n(r.fade) << "\n";
    out << "pos " << recordTriple(r.pos) << "\ndir " << recordTriple(r.dir) << "\n";
    out << "engIn " << n(r.engIn[0]) << " " << n(r.engIn[1]) << "\n";
    out << "clutch " << r.clutch << "\nbearing " << (r.bearing ? 1 : 0) << "\n";
}

// --- Engine --------------------------------------------------------------------

Engine::Engine(OdeWorld& world) : Part(world) {
    setPartType(PartType::Engine);
    PartRecord& r = record();
    r.subtype = 2;
    r.role = 8;
    r.inputCount = 1;
    r.inputs[0] = {2, 1, false};
    recompute();
    engineInertia_ = 0.0002f;
}

Engine::~Engine() {
    if (glow_ && !ownedGlow_ && glow_->scene() && glow_->objectIndex() >= 0) {
        std::unique_ptr<SceneObject> taken = glow_->scene()->removeObject(*glow_);
    }
}

void Engine::setGlow(std::unique_ptr<RocketGlow> glow) {
    ownedGlow_ = std::move(glow);
    glow_ = ownedGlow_.get();
}

std::unique_ptr<RocketGlow> Engine::releaseGlow() { return std::move(ownedGlow_); }

int Engine::aircraftKind() const { return aircraft() ? aircraft()->kind() : 0; }

int Engine::readRecord(TokenReader& reader, Aircraft* owner, const Files& files) {
    int result = Part::readRecord(reader, owner, files);
    if (result != 0) return result;
    if (!readEngineRecord(reader, engine_)) return Aircraft::kAddRefused;
    engine_.idleRpm = kIdleRpm;
    recompute();
    Matrix inverse;
    if (!matrixInverse(inverse, nullptr, modelOrientation())) inverse = Matrix{};
    partDir_ = vec3TransformNormal(engine_.dir, inverse);
    folder_ = files.soundFolder;
    if (engine_.smoke) {
        smoke_ = std::make_unique<ParticleEmitter>();
        smoke_->setSizes(engine_.scale, engine_.scale, engine_.rate, engine_.rate);
        smoke_->setLifeRange(engine_.age, engine_.age);
        smoke_->setFadeFraction(engine_.fade);
        smoke_->setDrag(engine_.damping);
        smoke_->setSpeedRange(engine_.vel, engine_.vel);
        smoke_->setGravity({0, 0.01f, 0});
        smoke_->setPeriod(0);
    }
    if (EngineSound* sound = engineSound()) sound->setFrequencyRange(soundFrequencyMin(), soundFrequencyMax());
    return 0;
}

void Engine::writeRecord(std::ostream& out) const {
    Part::writeRecord(out);
    EngineRecord r = engine_;
    r.engIn[0] = engineInertia_;
    r.engIn[1] = loadInertia_;
    writeEngineRecord(out, r);
}

void Engine::storeDefaults() {
    Part::storeDefaults();
    EngineRecord& r = engine_;
    r.dmaxRpm = r.maxRpm;
    r.dpower = r.power;
    r.dfuelRate = r.fuelRate;
    r.drocketThrust = r.rocketThrust;
    r.dminThrottle = r.minThrottle;
    r.dturbineThrust = r.turbineThrust;
    r.dspoolTime = r.spoolTime;
    r.dpowerCurve = r.powerCurve;
}

void Engine::restoreDefaults() {
    Part::restoreDefaults();
    EngineRecord& r = engine_;
    r.maxRpm = r.dmaxRpm;
    r.power = r.dpower;
    r.fuelRate = r.dfuelRate;
    r.rocketThrust = r.drocketThrust;
    r.minThrottle = r.dminThrottle;
    r.turbineThrust = r.dturbineThrust;
    r.spoolTime = r.dspoolTime;
    r.powerCurve = r.dpowerCurve;
}

std::unique_ptr<Part> Engine::cloneMirrored() {
    auto copy = std::make_unique<Engine>(odeWorld());
    copy->record().parentIndex = record().parentIndex;
    copyMirroredTo(*copy);
    return copy;
}

void Engine::copyMirroredTo(Part& other) {
    Part::copyMirroredTo(other);
    auto* target = dynamic_cast<Engine*>(&other);
    if (!target) return;
    EngineRecord& t = target->engine_;
    const EngineRecord& r = engine_;
    t.power = r.power;
    t.maxRpm = r.maxRpm;
    t.fuelRate = r.fuelRate;
    t.fuelTankIndex = r.fuelTankIndex;
    t.kind = r.kind;
    t.clutch = r.clutch;
    t.bearing = r.bearing;
    t.rocketThrust = r.rocketThrust;
    t.smoke = r.smoke;
    t.scale = r.scale;
    t.rate = r.rate;
    t.age = r.age;
    t.damping = r.damping;
    t.cone = r.cone;
    t.vel = r.vel;
    t.fade = r.fade;
    t.dir = r.dir;
    t.pos = {-r.pos.x, r.pos.y, r.pos.z};
    t.powerCurve = r.powerCurve;
}

void Engine::recompute() {
    powerKw_ = engine_.power * 0.7457f;
    maxSpeed_ = engine_.maxRpm * 2 * kPi / 60;
    idleSpeed_ = engine_.idleRpm * 360 * kPi / 10800;
    engineInertia_ = aircraftKind() == 1 ? engine_.power * (engine_.power + 2) * 0.00004f : engine_.power * 0.0005f;
}

FuelTank* Engine::fuelTank() const {
    Aircraft* owner = aircraft();
    if (!owner) return nullptr;
    Part* p = owner->part(engine_.fuelTankIndex);
    return p && p->partType() == PartType::FuelTank ? dynamic_cast<FuelTank*>(p) : nullptr;
}

void Engine::start() {
    Aircraft* owner = aircraft();
    if (!running_ && vec3Length(velocity()) > kStartSpeedLimit && engine_.kind != kKindSelfStarting &&
        engine_.kind != kKindRocket) {
        if (owner) owner->raiseStatus(kStatusEngineRefused);
        return;
    }
    if (smoke_ && engine_.smoke) smoke_->setScene(scene());
    running_ = true;
    if (!held_) playSound();
}

void Engine::stop() {
    Aircraft* owner = aircraft();
    if (!owner || !owner->mixer().locked(2)) {
        running_ = false;
        stopSound();
    }
    FuelTank* tank = fuelTank();
    if (tank && tank->isEmpty()) {
        running_ = false;
        stopSound();
    }
}

float Engine::throttle() {
    if (engine_.kind == kKindFixedThrottle) return engine_.fixedThrottle;
    float c = controlInput(0);
    return engine_.minThrottle + (c + 1) / 2 * (1 - engine_.minThrottle);
}

void Engine::addLoad(float torque, float ignored, float inertia) {
    (void)ignored;
    loadTorque_ += torque;
    loadInertia_ += inertia;
}

float Engine::speedPercent() const { return maxSpeed_ != 0 ? speed_ / (maxSpeed_ * 0.01f) : 0; }
float Engine::shaftPercent() const { return maxSpeed_ != 0 ? shaftSpeed_ / (maxSpeed_ * 0.01f) : 0; }

float Engine::powerAt(float s) const {
    const std::array<float, 5>& c = engine_.powerCurve;
    if (s <= idleSpeed_) return c[0];
    if (s >= maxSpeed_) return c[4] / ((s - maxSpeed_) * 0.01f + 1);
    float at = s / (maxSpeed_ / 4);
    int i = std::clamp(int(at), 0, 3);
    float f = at - float(i);
    return c[size_t(i)] + f * (c[size_t(i + 1)] - c[size_t(i)]);
}

void Engine::integrateSpeed(float dt, float th) {
    float torque = 0;
    if (running_) {
        if (aircraftKind() == 1 && speed_ < idleSpeed_) speed_ = idleSpeed_;
        float limit = powerAt(speed_) * powerKw_;
        torque = std::clamp((th * maxSpeed_ * 1.2f - speed_) * engineInertia_ / dt, -limit, limit);
    } else {
        torque = -powerKw_;
    }
    lastTorque_ = torque;
    shaftSpeed_ -= 10 * dt;
    if (loadInertia_ == 0) {
        shaftSpeed_ = 0;
        speed_ += dt * torque / engineInertia_;
    } else if (engine_.bearing) {
        float e = speed_ + dt * torque / engineInertia_;
        float s = shaftSpeed_ + dt * loadTorque_ / loadInertia_;
        if (e < s) {
            speed_ = e;
            shaftSpeed_ = s;
        } else {
            speed_ += dt * (torque + loadTorque_) / (engineInertia_ + loadInertia_);
            shaftSpeed_ = std::max(speed_, s);
        }
    } else {
        speed_ += dt * (torque + loadTorque_) / (engineInertia_ + loadInertia_);
        shaftSpeed_ = speed_;
    }
    loadTorque_ = 0;
    speed_ = std::max(speed_, 0.0f);
    shaftSpeed_ = std::max(shaftSpeed_, 0.0f);
    speed_ = std::min(speed_, 1.2f * maxSpeed_);
    shaftSpeed_ = std::min(shaftSpeed_, 1.2f * maxSpeed_);
    if (aircraftKind() == 3) speed_ = std::min(speed_, maxSpeed_);
    loadInertia_ = 0;
    if (maxSpeed_ != 0) setPitchFactor(speed_ / maxSpeed_);
}

void Engine::rocketStep(float dt) {
    if (controlInput(0) > 0) {
        if (!running_) start();
    } else if (running_) {
        stop();
    }
    if (FuelTank* tank = fuelTank()) {
        if (running_ && tank->consume(engine_.fuelRate, dt)) stop();
    }
    if (running_) {
        Aircraft* owner = aircraft();
        float place = owner ? float(owner->racePlace()) : 0;
        float x = 1 - (6 - place) * 0.05f;
        if (owner && owner->computerFlown()) x *= 1.04f;
        dBodyEnable(rootBody());
        Vec3 force{0, engine_.rocketThrust * x, 0};
        addForceAtPoint(force, {0, 0, 0});
        dVector3 world;
        dBodyVectorToWorld(body(), force.x, force.y, force.z, world);
        addThrust(toVec3(world));
    }
    setPitchFactor(1);
}

void Engine::turbineStep(float dt, float th) {
    if (FuelTank* tank = fuelTank()) {
        if (tank->consume(th * engine_.fuelRate, dt)) {
            stop();
            th = 0;
        }
    }
    if (engine_.spoolTime == 0) return;
    float target = th * maxSpeed_;
    float most = maxSpeed_ / engine_.spoolTime * dt;
    speed_ += std::clamp(target - speed_, -most, most);
    dBodyEnable(rootBody());
    float n = maxSpeed_ != 0 ? speed_ / maxSpeed_ : 0;
    Vec3 force{0, airDensity() * 0.8163265f * n * n * engine_.turbineThrust * 5, 0};
    addForceAtPoint(force, {0, 0, 0});
    dVector3 world;
    dBodyVectorToWorld(body(), force.x, force.y, force.z, world);
    addThrust(toVec3(world));
    if (maxSpeed_ != 0) setPitchFactor(n);
}

void Engine::emitSmoke(float th) {
    Scene* where = scene();
    if (!smoke_ || !where) return;
    if (!smokeQuadMade_) {
        smoke_->createQuad(where->context(), engine_.kind == kKindRocket ? "rocketSmoke.kwi" : "extrasmoke.kwi",
                           folder_.empty() ? "." : folder_);
        smokeQuadMade_ = true;
    }
    float k = engine_.kind == kKindRocket ? 1 : 0.5f * th + 0.5f;
    Vec3 exhaust = partDir_ * engine_.vel - airflow();
    dVector3 world;
    dBodyVectorToWorld(body(), exhaust.x, exhaust.y, exhaust.z, world);
    Vec3 velocity = toVec3(world);
    float speed = vec3Length(velocity);
    smoke_->setScene(where);
    smoke_->setSpeedRange(0.1f * speed, speed);
    smoke_->setDirection(velocity, 0, engine_.cone);
    smoke_->setLifeRange(k * engine_.age, k * engine_.age);
    smoke_->setSizes(k * engine_.scale, k * engine_.scale, k * engine_.rate, k * engine_.rate);
    Vec3 at = vec3TransformCoord(engine_.pos - record().offset, physicsMatrix());
    smoke_->setCentre(at);
    smoke_->emit();
}

void Engine::step(float dt) {
    Part::step(dt);
    if (record().aeroOff) return;
    Aircraft* owner = aircraft();
    if (detached() || !owner || rootPart() != owner->part(0)) {
        if (running_) stop();
        shaftSpeed_ = 0;
        placeGlow();
        return;
    }
    float th = throttle();
    const int kind = engine_.kind;
    FuelTank* tank = fuelTank();
    // Kinds 1, 2 and 5 start on the stick (kinds 3 and 4 start themselves
    // below); the throttle never stops them.
    if (!running_ && !held_ && kind != kKindSelfStarting && kind != kKindRocket) {
        float stick = (controlInput(0) + 1) / 2;
        bool fuelled = tank ? !tank->isEmpty() : kind == kKindTurbine;
        if (fuelled && stick > kStartThrottle) start();
    }
    if (engine_.smoke && kind != kKindSelfStarting && kind != kKindTurbine && running_) emitSmoke(th);
    if (kind == kKindRocket) {
        rocketStep(dt);
        placeGlow();
        return;
    }
    if (kind == kKindTurbine && running_) {
        turbineStep(dt, th);
        placeGlow();
        return;
    }
    if (!tank) {
        stop();
        placeGlow();
        return;
    }
    if (running_ && tank->consume(th, dt)) stop();
    if (kind == kKindSelfStarting) {
        engine_.minThrottle = 0;
        if (!running_ && !held_ && !tank->isEmpty() && th > kStartThrottle) start();
        else if (running_ && th < kStartThrottle) stop();
        th *= tank->powerFactor();
    }
    integrateSpeed(dt, th);
    if (running_ && th > 0.5f) dBodyEnable(owner->part(0)->body());
    placeGlow();
}

void Engine::placeGlow() {
    if (!glow_) return;
    glow_->setHidden(!running_);
    Vec3 at = engine_.pos - record().offset;
    glow_->setWorldMatrix(matrixTranslation(at.x, at.y, at.z) * worldMatrix());
}

void Engine::checkStructure() {
    if (detached()) {
        clearFeedback();
        return;
    }
    Part::checkStructure();
    if (lastWaterDepth() > 0.0002f) {
        if (Aircraft* owner = aircraft()) owner->raiseStatus(kStatusCrash);
        stop();
        setDetached(true);
    }
}

void Engine::reset() {
    Part::reset();
    speed_ = 0;
    shaftSpeed_ = 0;
    lastTorque_ = 0;
    loadTorque_ = 0;
    thrust_ = {};
}

void Engine::draw(RenderContext& context) {
    Part::draw(context);
    placeGlow();
}

void Engine::addThrust(Vec3 worldThrust) { thrust_ -= worldThrust; }

Vec3 Engine::takeThrustVector() {
    Vec3 t = thrust_;
    thrust_ = {};
    return t;
}

void Engine::failEngine() {
    stop();
    speed_ = 0;
}

void Engine::setHeld(bool on) {
    held_ = on;
    if (on) stop();
}

void Engine::playSound() {
    if (running_ && !held_) Part::playSound();
}

void Engine::updateSound3D() {
    EngineSound* sound = engineSound();
    if (!sound) return;
    if (running_ && !held_) {
        Part* root = rootPart();
        const Matrix& w = worldMatrix();
        sound->playAt({w.m[3][0], w.m[3][1], w.m[3][2]}, root ? root->velocity() : Vec3{}, pitchFactor());
    } else if (soundPlaying()) {
        stopSound();
    }
}
