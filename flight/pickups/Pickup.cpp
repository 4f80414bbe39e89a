#include "flight/pickups/Pickup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <ostream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EngineSound.h"
#include "flight/parts/RecordText.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneSounds.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2 * kPi;

}  // namespace

bool isNoSoundName(const std::string& name) {
    static const char kNone[] = "nosound";
    if (name.size() != sizeof(kNone) - 1) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kNone[i]) return false;
    return true;
}

Pickup::Pickup(OdeWorld& world) : Part(world) {
    setPartType(PartType::Pickup);

    burstEmitter_ = std::make_unique<ParticleEmitter>();
    burstEmitter_->setSpeedRange(4, 10);
    burstEmitter_->setDirection({0, 1, 0}, 0, 35);
    burstEmitter_->setLifeRange(1, 5);
    burstEmitter_->setFadeFraction(0.001f);
    burstEmitter_->setSizes(0.001f, 0.005f, 0.5f, 2);
    burstEmitter_->setPeriod(0);
    burstEmitter_->setDrag(0.01f);
    burstEmitter_->setGravity({0, -9.81f, 0});

    sparkleEmitter_ = std::make_unique<ParticleEmitter>();
    sparkleEmitter_->setSpeedRange(0, 0);
    sparkleEmitter_->setDirection({0, 1, 0}, 0, 0);
    sparkleEmitter_->setLifeRange(0.1f, 0.5f);
    sparkleEmitter_->setFadeFraction(0.01f);
    sparkleEmitter_->setSizes(0.3f, 0.5f, 0.1f, 0.2f);
    sparkleEmitter_->setPeriod(0);
    sparkleEmitter_->setDrag(0.01f);
    sparkleEmitter_->setGravity({0, 0, 0});
}

Pickup::~Pickup() = default;

// --- Scene line ------------------------------------------------------------------

bool Pickup::readPath(TokenReader& reader) {
    int count = 0;
    if (!reader.skip() || !reader.readInt(count, "a path point count")) return false;
    if (count < 0) return reader.fail("a path point count must not be negative");
    pathCount_ = 0;
    for (int i = 0; i < count; ++i) {
        PathPoint p;
        if (!reader.skip() || !readRecordVec(reader, p.point, "a path point") ||
            !readRecordFloat(reader, p.radius, "a path point radius"))
            return false;
        if (pathCount_ < kMaxPathPoints) path_[size_t(pathCount_++)] = p;
    }
    return true;
}

void Pickup::writePath(std::ostream& out) const {
    out << "WAYPOINTS " << pathCount_;
    for (int i = 0; i < pathCount_; ++i) {
        const PathPoint& p = path_[size_t(i)];
        out << " | " << recordNumber(p.point.x) << " " << recordNumber(p.point.y) << " " << recordNumber(p.point.z)
            << " " << recordNumber(p.radius);
    }
    out << " \t";
}

void Pickup::writeCommonAs(std::ostream& out, ObjectType type) const {
    // The common writer names the object's own type; the line names the
    // scene-file type while the object stays a BODY.
    auto& self = const_cast<Pickup&>(*this);
    ObjectType was = type_;
    self.type_ = type;
    SceneObject::writeSceneLine(out);
    self.type_ = was;
}

bool Pickup::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    setSavedToFile(true);
    setScene(&scene);
    setRadius(pickupRadius_);
    Matrix unscaled = unscaledMatrix();
    if (CollisionBody* b = collisionBody()) {
        if (b->radius() > 0) {
            float s = pickupRadius_ / b->radius();
            b->applyScale({s, s, s});
        }
        b->setMatrix(unscaled);
        b->setMatrix(unscaled);
    }
    if (!reader.skip() || !reader.readInt(kind_, "a pickup kind")) return false;
    Matrix rotation = unscaled;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    Part::setPosition(position());
    setRotation(rotation);
    record().useColl = true;
    if (kind_ == kTeleport && (!reader.skip() || !readRecordVec(reader, targetPoint_, "a teleport point")))
        return false;
    if (!reader.skip() || !reader.readInt(difficulty_, "a difficulty")) return false;
    if (!readPath(reader)) return false;
    setType(ObjectType::BODY);
    if (kind_ == kMedal && (!reader.skip() || !reader.readInt(medal_, "a medal"))) return false;
    updateRenderMatrix();
    setRadius(pickupRadius_);
    return true;
}

void Pickup::writeSceneLine(std::ostream& out) const {
    if (!savedToFile()) return;
    writeCommonAs(out, ObjectType::PICKUP);
    out << "TYP " << kind_ << "  \t";
    if (kind_ == kTeleport)
        out << "POS " << recordNumber(targetPoint_.x) << " " << recordNumber(targetPoint_.y) << " "
            << recordNumber(targetPoint_.z) << "  \t";
    out << "DIFF " << difficulty_ << " \t";
    writePath(out);
    if (kind_ == kMedal) out << "MEDAL " << medal_ << "\t";
}

// --- Touch and effect --------------------------------------------------------------

bool Pickup::touch(Part* other) {
    if (hidden() || !other) return false;
    Aircraft* aircraft = other->aircraft();
    if (!aircraft) return false;
    int code = 0;
    switch (kind_) {
        case kFuel: code = kStatusPickup1; break;
        case kAmmunition: code = kStatusPickup2; break;
        case kRepair: code = kStatusPickup3; break;
        case kTeleport: code = kStatusPickup5; break;
        case kMedal: code = kStatusMedalBase + medal_; break;
        default: return false;
    }
    aircraft->raiseStatus(code);
    aircraft->setTouchedPickup(objectIndex());
    return false;
}

void Pickup::apply(Aircraft& aircraft) {
    switch (kind_) {
        case kFuel:
            aircraft.refuel();
            setHidden(true);
            break;
        case kAmmunition:
            aircraft.fillAmmunition();
            setHidden(true);
            break;
        case kRepair:
            if (aircraft.integrity() > 0) aircraft.setIntegrity(100);
            setHidden(true);
            break;
        case kTeleport: {
            if (PhysicsScene* physics = aircraft.scene()) {
                for (int i = 0; i < physics->aircraftCount() && i < PhysicsScene::kPilotSlots; ++i)
                    if (physics->aircraft(i) == &aircraft)
                        physics->camera(i).chaseEye += targetPoint_ - aircraft.position();
            }
            aircraft.setPosition(targetPoint_);
            setHidden(true);
            break;
        }
        case kMedal: setHidden(true); break;
        default: break;
    }
    burst();
    playPickupSound();
}

void Pickup::playPickupSound() {
    if (pickupSound_) pickupSound_->playOnceAt(bodyPosition());
}

bool Pickup::respawnTick(float dt) {
    if (!hidden()) return false;
    respawnTimer_ += dt;
    if (respawnTimer_ <= respawnTime_) return true;
    respawnTimer_ = 0;
    setHidden(false);
    return false;
}

void Pickup::advance(float dt) {
    if (reserved_) {
        reservedTime_ += dt;
        if (reservedTime_ > kReservationSeconds) {
            reserved_ = false;
            reservedTime_ = 0;
        }
    }
    if (respawnTick(dt)) return;
    spinAngle_ += dt * spinRate_;
    // The angle is in radians: it is kept within one turn.
    while (spinAngle_ > kTwoPi) spinAngle_ -= kTwoPi;
    setRotation(matrixRotationX(kPi * 0.25f) * matrixRotationY(spinAngle_));
    updateRenderMatrix();
}

// --- Drawing and particles ---------------------------------------------------------

void Pickup::makeQuads() {
    if (quadsMade_ || !scene()) return;
    burstEmitter_->createQuad(scene()->context(), "sparkle.kwi", scene()->landscapeFolder());
    sparkleEmitter_->createQuad(scene()->context(), "sparkle.kwi", scene()->landscapeFolder());
    quadsMade_ = true;
}

void Pickup::draw(RenderContext& context) {
    if (hidden()) return;
    setAlphaBlend(true);
    SceneObject::draw(context);
    emitSparkles();
}

void Pickup::emitSparkles() {
    if (!scene()) return;
    makeQuads();
    ParticleEmitter& e = *sparkleEmitter_;
    e.setScene(scene());
    float a = kPi * spinAngle_ * 0.5555556f;
    Vec3 p = bodyPosition();
    e.setCentre(p + vec3TransformCoord({0, 0, pickupRadius_}, matrixRotationY(a)));
    e.emit();
    e.setCentre(p + vec3TransformCoord({0, pickupRadius_, 0}, matrixRotationX(a)));
    e.emit();
}

void Pickup::burst() {
    if (!scene()) return;
    makeQuads();
    burstEmitter_->setScene(scene());
    burstEmitter_->setCentre(bodyPosition());
    for (int i = 0; i < 10; ++i) burstEmitter_->emit();
}

// --- Sounds ------------------------------------------------------------------------

std::unique_ptr<EngineSound> Pickup::loadEffect(SoundDevice* device, const std::string& folder,
                                                const std::string& name) {
    if (!device || isNoSoundName(name)) return nullptr;
    std::optional<std::string> path = paths::resolveInside(name, folder);
    if (!path) return nullptr;
    auto sound = std::make_unique<EngineSound>();
    if (sound->load(path->c_str(), device) != 0 || !sound->isLoaded()) return nullptr;
    return sound;
}

void Pickup::loadSounds(SoundDevice* device, const std::string& folder) {
    Part::loadSound(device, folder);
    pickupSound_ = loadEffect(device, folder, pickupSoundName_);
}

void Pickup::onSceneLoaded() {
    Part::onSceneLoaded();
    Scene* where = scene();
    if (!where) return;
    makeQuads();
    SoundDevice* device = where->sounds() ? where->sounds()->device() : nullptr;
    if (device) loadSounds(device, where->landscapeFolder() + "/sounds");
}

void Pickup::setEffectsVolume(int volume) {
    setSoundVolume(volume);
    if (pickupSound_) pickupSound_->setSoundVolume(volume);
}
