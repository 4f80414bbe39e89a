#include "flight/pickups/Missile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

#include "engine/render/Mesh.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EngineSound.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;
// Aim error in degrees at which the steering torque stops growing.
constexpr float kMaxAimError = 2.5f;
// Below this height above the surface a missile aiming far climbs.
constexpr float kClimbHeight = 10;
constexpr float kFarAim = 50;
constexpr float kScanAhead = 1000;
constexpr float kMaxLeadDistance = 100;

// Lengths up to 0.0001 count as 1; smaller components become 0.
Vec3 unitOf(Vec3 v) {
    float length = vec3Length(v);
    if (length <= 0.0001f) length = 1;
    v = v * (1 / length);
    for (float* c : {&v.x, &v.y, &v.z})
        if (std::fabs(*c) < 0.0001f) *c = 0;
    return v;
}

float angleBetween(Vec3 unitA, Vec3 unitB) {
    return std::acos(std::clamp(vec3Dot(unitA, unitB), -1.0f, 1.0f)) * kDegreesPerRadian;
}

Matrix withoutTranslation(Matrix m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
    return m;
}

}  // namespace

Missile::Missile(OdeWorld& world) : Pickup(world) {
    setPartType(PartType::Missile);
    setKind(kAmmunition);
    record().soundName = "rocket.wav";

    explosionEmitter_ = std::make_unique<ParticleEmitter>();
    explosionEmitter_->setSpeedRange(0.1f, 1);
    explosionEmitter_->setDirection({0, 0, 1}, 0, 180);
    explosionEmitter_->setLifeRange(1, 10);
    explosionEmitter_->setFadeFraction(0.001f);
    explosionEmitter_->setSizes(1, 3, 1, 3);
    explosionEmitter_->setPeriod(0);
    explosionEmitter_->setDrag(0.0001f);
    explosionEmitter_->setGravity({0, 0.05f, 0});

    trailEmitter_ = std::make_unique<ParticleEmitter>();
    trailEmitter_->setPeriod(0);
    trailEmitter_->setFadeFraction(0.001f);
    trailEmitter_->setDrag(0.005f);
    trailEmitter_->setGravity({0, 0.01f, 0});
}

Missile::~Missile() {
    // The object's own mesh slot and shape go back to the flight ones.
    useShape(true);
}

void Missile::useShape(bool flying) {
    if (flying != flyingShape_) {
        std::swap(collisionBody_, spareBody_);
        flyingShape_ = flying;
    }
    mesh_ = flying ? flightMesh_ : pickupMesh_.get();
}

void Missile::setFlightMass() {
    Vec3 edges;
    if (flightMesh_) edges = flightMesh_->getBoxMax() - flightMesh_->getBoxMin();
    dMass m;
    dMassSetZero(&m);
    dMassSetBox(&m, kDensity, std::max(edges.x, kMinMassExtent), std::max(edges.y, kMinMassExtent),
                std::max(edges.z, kMinMassExtent));
    dBodySetMass(body(), &m);
    refreshMass();
}

void Missile::setShapes(Mesh* flightMesh, std::unique_ptr<CollisionBody> flightBody, std::unique_ptr<Mesh> pickupMesh,
                        std::unique_ptr<CollisionBody> pickupBody) {
    flyingShape_ = true;
    flightMesh_ = flightMesh;
    collisionBody_ = std::move(flightBody);
    spareBody_ = std::move(pickupBody);
    pickupMesh_ = std::move(pickupMesh);
    setFlightMass();
    useShape(owner_ != nullptr);
    updateRenderMatrix();
    updateCollisionShape();
    updateCollisionShape();
}

// --- Scene line --------------------------------------------------------------------

bool Missile::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    setSavedToFile(true);
    setScene(&scene);
    homePosition_ = position();
    Matrix unscaled = unscaledMatrix();
    Part::setPosition(position());
    setRotation(withoutTranslation(unscaled));
    if (CollisionBody* b = collisionBody()) {
        b->applyScale({0.2f, 0.2f, 0.2f});
        b->setMatrix(unscaled);
        b->setMatrix(unscaled);
    }

    // The lying mesh is "missilePickup.x", else "missilePickup.kwx"; only
    // a file that is there is tried, so a landscape with either logs nothing.
    Mesh* loaded = nullptr;
    std::string pickupName;
    for (const char* name : {"missilePickup.x", "missilePickup.kwx"}) {
        std::optional<std::string> path = paths::resolveInside(name, scene.landscapeFolder());
        if (!path || !std::filesystem::is_regular_file(*path)) continue;
        if (succeeded(Mesh::load(scene.context(), name, &loaded, scene.landscapeFolder())) && loaded) {
            pickupName = name;
            break;
        }
        loaded = nullptr;
    }
    pickupMesh_.reset(loaded);
    std::unique_ptr<CollisionBody> pickupBody;
    if (pickupMesh_ && mesh()) pickupBody = loadCollisionShape(pickupName, pickupMesh_.get());

    flightMesh_ = mesh();
    flyingShape_ = true;
    spareBody_ = std::move(pickupBody);
    useShape(false);
    setRadius(pickupRadius());
    if (CollisionBody* b = collisionBody()) {
        if (b->radius() > 0) {
            float s = pickupRadius() / b->radius();
            b->applyScale({s, s, s});
        }
        b->setMatrix(unscaled);
        b->setMatrix(unscaled);
    }
    setType(ObjectType::BODY);
    setFlightMass();

    int difficulty = 0;
    if (!reader.skip() || !reader.readInt(difficulty, "a difficulty")) return false;
    setDifficulty(difficulty);
    if (!readPath(reader)) return false;
    updateRenderMatrix();
    setRadius(pickupRadius());
    return true;
}

void Missile::writeSceneLine(std::ostream& out) const {
    if (!savedToFile()) return;
    writeCommonAs(out, ObjectType::MISSILE);
    out << "DIFF " << difficulty() << " \t";
    writePath(out);
}

// --- Store -------------------------------------------------------------------------

void Missile::placeOnMount(const Matrix& m, Vec3 o) {
    Part::setPosition(vec3TransformCoord(o, m));
    setRotation(withoutTranslation(m));
    updateRenderMatrix();
    fired_ = false;
    burnLeft_ = burnTime_;
    motorTime_ = 0;
    homing_ = false;
}

void Missile::fire() {
    fired_ = true;
    homing_ = true;
    motorTime_ = 0;
    // A launched missile flies whether or not the physics woke it on its
    // mount.
    dBodyEnable(body());
    if (startSound_) startSound_->playOnceAt(bodyPosition());
}

float Missile::lockAngle() const {
    if (target_) return lockAngle_;
    lockAngle_ = 180;
    return 180;
}

void Missile::setOwningAircraft(Aircraft* aircraft) {
    if (!aircraft && owner_) returnHome_ = true;
    if (aircraft) returnHome_ = false;
    owner_ = aircraft;
}

void Missile::apply(Aircraft& aircraft) {
    if (aircraft.attachStore(*this) != 0) setHidden(true);
    burst();
    playPickupSound();
}

// --- Flight ------------------------------------------------------------------------

void Missile::step(float dt) {
    if (!owner_) {
        if (returnHome_) {
            useShape(false);
            Part::setPosition(homePosition_);
            updateRenderMatrix();
            updateCollisionShape();
            updateCollisionShape();
            returnHome_ = false;
            // Lying it is held where it lies, as every pickup.
            dBodyDisable(body());
        }
        useShape(false);
        setVelocity({});
        setAngularVelocity({});
        homing_ = false;
        target_ = nullptr;
        return;
    }
    useShape(true);
    if (!fired_) {
        Part::step(dt);
        if (target_) target_->setMissileTracked(false);
        return;
    }
    // Frozen (re-simulation): nothing moves and nothing builds up.
    if (!dBodyIsEnabled(body())) return;
    if (target_) target_->setMissileTracked(true);
    setVelocity(velocity() * (1 - 0.5f * dt));

    motorTime_ += dt;
    if (motorTime_ > launchDelay_) {
        dBodyAddRelForce(body(), 0, 0, thrust_);
        setAngularVelocity({});
        steer(dt);
        Vec3 v = velocity();
        dVector3 local, along;
        dBodyVectorFromWorld(body(), v.x, v.y, v.z, local);
        dBodyVectorToWorld(body(), 0, 0, local[2], along);
        setVelocity(toVec3(along));
    }

    burnLeft_ -= dt;
    if (burnLeft_ <= 0) {
        fired_ = false;
        burnLeft_ = 0;
    }

    if (Scene* where = scene()) {
        makeQuads();
        ParticleEmitter& e = *trailEmitter_;
        e.setScene(where);
        Vec3 w = vec3TransformNormal(exhaustVelocity_, rotationMatrix()) + velocity();
        float s = vec3Length(w);
        e.setSpeedRange(0.8f * s, s);
        e.setDirection(unitOf(w), 0, smokeCone_);
        e.setCentre(vec3TransformCoord(exhaustPoint_, worldMatrix()));
        e.setLifeRange(0.8f * smokeLife_, smokeLife_);
        e.setSizes(0.8f * smokeStartSize_, smokeStartSize_, 0.8f * smokeEndSize_, smokeEndSize_);
        e.emit();
    }
}

void Missile::steer(float dt) {
    (void)dt;
    if (2 * launchDelay_ > motorTime_) return;
    Vec3 p = bodyPosition();
    Vec3 t = target_ ? target_->bodyPosition() : p + vec3TransformNormal({0, 0, kScanAhead}, rotationMatrix());
    float distance = vec3Length(t - p);
    if (target_) {
        Vec3 targetVelocity = target_->rootPart()->velocity();
        float lead = std::min(distance, kMaxLeadDistance);
        float closing = vec3Length(velocity() - targetVelocity);
        if (closing != 0) lead /= closing;
        t += targetVelocity * lead;
    }
    aimPoint_ = t;
    Vec3 d = unitOf(t - p);
    float height = scene() ? p.y - scene()->surfaceHeight(p.x, p.z) : kClimbHeight;
    if (distance >= kFarAim && height < kClimbHeight) {
        d.y += 0.1f * (kClimbHeight - height);
        d = unitOf(d);
    }
    dVector3 local;
    dBodyVectorFromWorld(body(), d.x, d.y, d.z, local);
    Vec3 back = -toVec3(local);
    float e1 = std::clamp(angleOfAttack(back, {0, 1, 0}, {0, 0, 1}), -kMaxAimError, kMaxAimError);
    float e2 = std::clamp(angleOfAttack(back, {-1, 0, 0}, {0, 0, 1}), -kMaxAimError, kMaxAimError);
    dBodyAddRelTorque(body(), steerGain_ * e1, steerGain_ * e2, 0);
}

void Missile::seek(Part* const* candidates, int count) {
    if (!homing_) {
        if (!owner_) return;
        if (target_) target_->setMissileTracked(false);
        target_ = nullptr;
    }
    Vec3 f = unitOf(vec3TransformNormal({0, 0, 1}, rotationMatrix()));
    Vec3 p = bodyPosition();
    if (target_) {
        lockAngle_ = angleBetween(unitOf(target_->bodyPosition() - p), f);
        Aircraft* a = target_->aircraft();
        if (lockAngle_ > seekerCone_ || (a && a->wrecked())) target_ = nullptr;
    }
    if (!target_) {
        lockAngle_ = 180;
        for (int i = 0; i < count; ++i) {
            Part* c = candidates[i];
            if (!c) continue;
            Vec3 to = c->bodyPosition() - p;
            float d2 = vec3LengthSq(to);
            float angle = angleBetween(unitOf(to), f);
            if (angle >= seekerCone_ || angle >= lockAngle_ || d2 >= maxRangeSquared_ || d2 <= minRangeSquared_)
                continue;
            if (c->aircraft() && !c->aircraft()->wrecked()) {
                target_ = c;
                lockAngle_ = angle;
            }
        }
    }
    if (target_) {
        targetDistanceSquared_ = vec3LengthSq(target_->bodyPosition() - p);
        target_->setMissileDistanceSquared(targetDistanceSquared_);
        target_->setMissileTracked(true);
        if (homing_) target_->setMissileHoming(true);
    }
}

bool Missile::hitTest(Part* other) {
    if (returnHome_ || hidden()) return false;
    Aircraft* hit = other ? other->aircraft() : nullptr;
    if (owner_) {
        if (!homing_ || (other && hit == owner_)) return false;
        if (other && other->partType() == PartType::Missile) return false;
        if (hit && hit->networkDriven()) return false;
        if (hit) {
            hit->raiseStatus(kStatusCrash);
            hit->breakOffPart(0, bulletOwner());
        }
        emitBreakEffect();
        return true;
    }
    if (hit && !hit->wrecked()) {
        hit->setTouchedPickup(objectIndex());
        hit->raiseStatus(kStatusMissileTouched);
    }
    return false;
}

void Missile::emitBreakEffect() {
    Part::emitBreakEffect();
    returnHome_ = true;
    Scene* where = scene();
    if (!where) return;
    makeQuads();
    explosionEmitter_->setScene(where);
    explosionEmitter_->setCentre(bodyPosition());
    for (int i = 0; i < 3; ++i) explosionEmitter_->emit();
    owner_ = nullptr;
    setBulletOwner(-1);
    target_ = nullptr;
    fired_ = false;
    homing_ = false;
    setHidden(true);
}

void Missile::advance(float dt) {
    step(dt);
    if (!owner_) Pickup::advance(dt);
    if (homing_ && fired_ && engineSound()) {
        if (!soundPlaying()) playSound();
    } else if (engineSound() && soundPlaying()) {
        stopSound();
    }
}

void Missile::draw(RenderContext& context) {
    if (returnHome_ || hidden()) return;
    if (owner_) Part::draw(context);
    else Pickup::draw(context);
}

bool Missile::canCollideWith(SceneObject& other) {
    if (other.type() == ObjectType::BULLET) return false;
    return Part::canCollideWith(other);
}

void Missile::makeQuads() {
    if (quadsMade_ || !scene()) return;
    Pickup::makeQuads();
    trailEmitter_->createQuad(scene()->context(), "missileSmoke.kwi", scene()->landscapeFolder());
    explosionEmitter_->createQuad(scene()->context(), "missileSmoke.kwi", scene()->landscapeFolder());
}

void Missile::loadSounds(SoundDevice* device, const std::string& folder) {
    Pickup::loadSounds(device, folder);
    startSound_ = loadEffect(device, folder, startSoundName_);
}

void Missile::setEffectsVolume(int volume) {
    Pickup::setEffectsVolume(volume);
    if (startSound_) startSound_->setSoundVolume(volume);
}
