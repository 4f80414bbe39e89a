#include "flight/aircraft/Aircraft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Mesh.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/Random.h"
#include "flight/parts/AircraftEngine.h"
#include "flight/parts/AircraftStore.h"
#include "flight/parts/Bullet.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/SceneSounds.h"
#include "world/shadows/ShadowSets.h"

namespace {

constexpr float kRadToDeg = float(180.0 / std::numbers::pi);

// v moved toward 0 by step, 0 when closer.
float towardZero(float v, float step) {
    if (v > step) return v - step;
    if (v < -step) return v + step;
    return 0;
}

Vec3 worldAxis(dBodyID body, Vec3 local) {
    dVector3 w;
    dBodyVectorToWorld(body, local.x, local.y, local.z, w);
    return toVec3(w);
}

}  // namespace

Aircraft::Aircraft() { mounts_.fill(Vec3{0, -0.15f, 0}); }

Aircraft::~Aircraft() {
    releaseAllStores();
    removeFromScene();
}

// --- Building ------------------------------------------------------------------

int Aircraft::addPart(std::unique_ptr<Part> part) {
    if (!part || partCount() >= kMaxParts) return kAddRefused;
    AircraftEngine* engine = nullptr;
    bool isEngine = part->partType() == PartType::Engine;
    if (isEngine) {
        if (engineCount_ >= kMaxEngines) return kAddRefused;
        engine = dynamic_cast<AircraftEngine*>(part.get());
    }
    int index = partCount();
    part->setAircraft(this);
    part->setIndex(index);
    int parentIndex = part->record().parentIndex;
    part->setParent(parentIndex != index && parentIndex >= 0 && parentIndex < index ? parts_[size_t(parentIndex)]
                                                                                       : nullptr);
    parts_.push_back(part.get());
    if (scene_) {
        part->setScene(scene_);
        if (!scene_->addObject(std::move(part))) {
            parts_.pop_back();
            return kAddRefused;
        }
    } else {
        held_.push_back(std::move(part));
    }
    if (isEngine) ++engineCount_;
    if (engine) engines_.push_back(engine);
    return 0;
}

bool Aircraft::addJoint(std::unique_ptr<PartJoint> joint) {
    if (!joint) return false;
    int child = joint->childIndex();
    int parent = joint->parentIndex();
    if (child < 1 || child >= partCount() || parent < 0 || parent >= partCount() || parent == child ||
        joints_[size_t(child)])
        return false;
    if (!joint->child()) joint->attach(*this, part(parent), part(child));
    auto link = std::make_unique<PartLink>();
    link->joint = joint.get();
    std::unique_ptr<PartLink>* end = &partTree_[size_t(parent)];
    while (*end) end = &(*end)->next;
    *end = std::move(link);
    joints_[size_t(child)] = std::move(joint);
    return true;
}

void Aircraft::createJoints() {
    for (std::unique_ptr<PartJoint>& j : joints_)
        if (j) {
            j->setupFrames();
            j->create();
        }
}

void Aircraft::computeMainOffsets() {
    for (Part* p : parts_) p->offsetFromMain();
}

bool Aircraft::addToScene(PhysicsScene& scene) {
    if (scene_ || scene.pilotCount() >= PhysicsScene::kPilotSlots) return false;
    if (scene.objectCount() + int(held_.size()) > Scene::kObjectCapacity) return false;
    if (!parts_.empty() && scene.options().shadowTextureSize > 0 && scene.shadowsPossible())
        parts_[0]->giveShadowSets(scene.options().shadowTextureSize, scene.shadows().darkness);
    for (std::unique_ptr<Part>& p : held_) {
        p->setScene(&scene);
        scene.addObject(std::move(p));
    }
    held_.clear();
    scene_ = &scene;
    scene.countPilot();
    return true;
}

void Aircraft::removeFromScene() {
    if (!scene_) return;
    for (Part* p : parts_) {
        std::unique_ptr<SceneObject> taken = scene_->removeObject(*p);
        (void)taken;
    }
    parts_.clear();
    engines_.clear();
    engineCount_ = 0;
    scene_ = nullptr;
}

std::vector<int> Aircraft::collectSubtree(int index) const {
    std::vector<int> chain;
    if (index < 0 || index >= partCount()) return chain;
    std::vector<bool> listed(parts_.size(), false);
    chain.push_back(index);
    listed[size_t(index)] = true;
    for (size_t i = 0; i < chain.size(); ++i) {
        int at = chain[i];
        for (const PartLink* l = partTree_[size_t(at)].get(); l; l = l->next.get()) {
            int child = l->joint->childIndex();
            if (child >= 0 && child < partCount() && !listed[size_t(child)]) {
                listed[size_t(child)] = true;
                chain.push_back(child);
            }
        }
        // A part without a joint hangs on its parent and goes with it.
        for (int k = at + 1; k < partCount(); ++k) {
            Part* p = parts_[size_t(k)];
            if (!listed[size_t(k)] && !joints_[size_t(k)] && p->parent() == parts_[size_t(at)]) {
                listed[size_t(k)] = true;
                chain.push_back(k);
            }
        }
    }
    return chain;
}

Part* Aircraft::part(int index) const {
    return index >= 0 && index < partCount() ? parts_[size_t(index)] : nullptr;
}

PartJoint* Aircraft::joint(int index) const {
    return index >= 1 && index < kMaxParts ? joints_[size_t(index)].get() : nullptr;
}

const PartLink* Aircraft::partTree(int index) const {
    return index >= 0 && index < kMaxParts ? partTree_[size_t(index)].get() : nullptr;
}

dBodyID Aircraft::mainBody() const { return parts_.empty() ? nullptr : parts_[0]->body(); }

// --- Placement ---------------------------------------------------------------------

Vec3 Aircraft::position() const { return parts_.empty() ? Vec3{} : parts_[0]->bodyPosition(); }
Vec3 Aircraft::velocity() const { return parts_.empty() ? Vec3{} : parts_[0]->velocity(); }
Vec3 Aircraft::angularVelocity() const { return parts_.empty() ? Vec3{} : parts_[0]->angularVelocity(); }

void Aircraft::setVelocity(Vec3 v) {
    if (!parts_.empty()) parts_[0]->setVelocity(v);
}

void Aircraft::setAngularVelocity(Vec3 w) {
    if (!parts_.empty()) parts_[0]->setAngularVelocity(w);
}

void Aircraft::placementSequence() {
    updateJoints(0.01f, false);
    updatePartMatrices();
    updateCollisionShapes();
    updatePartMatrices();
    updateCollisionShapes();
}

void Aircraft::setPosition(Vec3 p) {
    for (Part* part : parts_) part->setPosition(p + part->mainOffset());
    placementSequence();
    Aircraft* other = linked_ ? dynamic_cast<Aircraft*>(linkedVehicle_) : nullptr;
    if (other && other != this && !placingLinked_ && !parts_.empty() && other->partCount() > 0) {
        placingLinked_ = true;
        other->setPosition(p + parts_[0]->mainOffset() - other->part(0)->mainOffset());
        placingLinked_ = false;
    }
    if (parts_.empty()) return;
    for (int i = 0; i < storesUsed_ && i < kMaxMounts; ++i)
        if (auto* store = dynamic_cast<AircraftStore*>(stores_[size_t(i)]))
            store->placeOnMount(parts_[0]->worldMatrix(), mounts_[size_t(i)]);
}

void Aircraft::setRotation(const Matrix& m) {
    for (Part* part : parts_) part->setRotation(part->modelOrientation() * m);
    placementSequence();
    Aircraft* other = linked_ ? dynamic_cast<Aircraft*>(linkedVehicle_) : nullptr;
    if (other && other != this && !placingLinked_) {
        placingLinked_ = true;
        other->setRotation(m);
        placingLinked_ = false;
    }
}

void Aircraft::updateJoints(float dt, bool inPhysicsStep) {
    if (parts_.empty()) return;
    Part* main = parts_[0];
    main->updateRenderMatrix();
    main->setModelMatrix(matrixTranslation(-main->record().centreOffset.x, -main->record().centreOffset.y,
                                           -main->record().centreOffset.z));
    for (size_t i = 1; i < parts_.size(); ++i) {
        if (PartJoint* j = joints_[i].get()) {
            j->step(dt, inPhysicsStep);
            continue;
        }
        Part* p = parts_[i];
        if (p->detached()) continue;
        Part* parent = p->parent() ? p->parent() : main;
        if (parent->detached() && parent != main) continue;
        PartJoint::placeChild(*parent, *p, {}, {1, 0, 0}, 0, true);
    }
}

void Aircraft::updatePartMatrices() {
    for (Part* p : parts_) p->updateRenderMatrix();
}

void Aircraft::updateCollisionShapes() {
    for (Part* p : parts_) p->updateCollisionShape();
}

void Aircraft::placeVisuals(const Matrix& m) {
    for (Part* p : parts_) {
        if (wrecked_ && p != parts_[0]) continue;
        p->setWorldMatrix(p->modelMatrix() * m);
        p->update(0);
    }
}

void Aircraft::computeBounds() {
    if (parts_.empty()) return;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool any = false;
    for (Part* p : parts_) {
        Mesh* m = p->mesh();
        if (!m) continue;
        for (const MeshVertex& v : m->getGeometry().vertexData()) {
            Vec3 w = vec3TransformCoord(Vec3{v.x, v.y, v.z}, p->worldMatrix());
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
            any = true;
        }
    }
    if (!any) return;
    Vec3 centre = (lo + hi) * 0.5f;
    float radius = 0;
    for (Part* p : parts_) {
        Mesh* m = p->mesh();
        if (!m) continue;
        for (const MeshVertex& v : m->getGeometry().vertexData())
            radius = std::max(radius, vec3Length(vec3TransformCoord(Vec3{v.x, v.y, v.z}, p->worldMatrix()) - centre));
    }
    Part* main = parts_[0];
    const Matrix& w = main->worldMatrix();
    main->setBoundsCentre(centre - Vec3{w.m[3][0], w.m[3][1], w.m[3][2]});
    main->setRadius(radius);
}

float Aircraft::lowestPoint() const {
    float lowest = 1e6f;
    for (Part* p : parts_) {
        float minY = p->mesh() ? p->mesh()->getBoxMin().y : 0.0f;
        lowest = std::min(lowest, vec3TransformCoord({0, minY, 0}, p->physicsMatrix()).y);
    }
    return lowest;
}

namespace {

// asin of the axis's height in degrees; part 0's stored angle of attack is
// overwritten with the same evaluation.
float axisElevation(Part& main, Vec3 local) {
    Vec3 k = worldAxis(main.body(), local);
    Vec3 h{k.x, 0, k.z};
    if (vec3LengthSq(h) > 0) main.angleOfAttack(-k, Vec3{0, -1, 0}, vec3Normalize(h));
    return std::asin(std::clamp(k.y, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace

float Aircraft::pitchAngle() { return parts_.empty() ? 0.0f : axisElevation(*parts_[0], {0, 0, 1}); }

float Aircraft::rollAngle() { return parts_.empty() ? 0.0f : axisElevation(*parts_[0], {1, 0, 0}); }

void Aircraft::hide() {
    for (Part* p : parts_) p->setHidden(true);
}

void Aircraft::show() {
    for (Part* p : parts_) p->setHidden(false);
}

void Aircraft::setSubtreeHidden(int index, bool hidden) {
    for (int i : collectSubtree(index)) parts_[size_t(i)]->setHidden(hidden);
}

void Aircraft::holdEngines(bool on) {
    for (AircraftEngine* e : engines_) e->setHeld(on);
}

// --- Per step ------------------------------------------------------------------

void Aircraft::step(float dt, Vec3 wind, float density) {
    if (parts_.empty() || !physicsActive_) return;
    if (vec3LengthSq(parts_[0]->velocity()) >= kRestSpeedSquared) {
        atRestTime_ = 0;
        atRest_ = false;
    } else {
        atRestTime_ += dt;
        if (atRestTime_ > 1) atRest_ = true;
    }
    wreckTime_ = wrecked_ ? wreckTime_ + dt : 0;
    if (throttleCut_) {
        mixer_.setChannel(4, 1000);
        mixer_.setChannel(5, 1000);
    }
    mixer_.slew(dt);
    Vec3 wash;
    for (AircraftEngine* e : engines_) wash += e->takeThrustVector();
    for (Part* p : parts_) {
        p->setEngineWash(wash);
        p->setAirDensity(density);
        p->setWind(wind);
        p->step(dt);
    }
    if (dBodyIsEnabled(parts_[0]->body())) enableBodies();
    if (kind_ == 3) dampSpin();
    randomFailures();
    gearMoving_ = false;
    for (int i = 1; i < partCount(); ++i) {
        PartJoint* j = joints_[size_t(i)].get();
        if (j && j->gear() && j->moving() && !j->failed()) gearMoving_ = true;
    }
}

void Aircraft::dampSpin() {
    if (controlState_ == 2 || parts_.empty()) return;
    Part* main = parts_[0];
    dBodyID body = main->body();
    const dReal* w = dBodyGetAngularVel(body);
    dVector3 local;
    dBodyVectorFromWorld(body, w[0], w[1], w[2], local);
    local[1] = towardZero(float(local[1]), 10 * spinK_);
    dVector3 back;
    dBodyVectorToWorld(body, local[0], local[1], local[2], back);
    dBodySetAngularVel(body, back[0], back[1], back[2]);
    const dReal* t = dBodyGetTorque(body);
    dBodyVectorFromWorld(body, t[0], t[1], t[2], local);
    local[1] = towardZero(float(local[1]), main->record().mass * spinK_);
    dBodyVectorToWorld(body, local[0], local[1], local[2], back);
    dBodySetTorque(body, back[0], back[1], back[2]);
}

void Aircraft::setFailureChances(int lock, int part, int engine, int joint) {
    lockChance_ = lock;
    partChance_ = part;
    engineChance_ = engine;
    jointChance_ = joint;
}

namespace {

// A draw fails when r % (2000 / chance) is 0; a chance above 2000 fails
// every draw rather than dividing by zero.
bool failureDrawn(int r, int chance) {
    int every = std::max(1, 2000 / chance);
    return r % every == 0;
}

}  // namespace

void Aircraft::randomFailures() {
    if (++failureCounter_ < 100) return;
    failureCounter_ = 0;
    if (engineChance_ > 0) {
        int r = randomDraw();
        if (failureDrawn(r, engineChance_) && !engines_.empty()) {
            AircraftEngine* e = engines_[r % engines_.size()];
            e->failEngine();
            Part* p = dynamic_cast<Part*>(e);
            if (!p || !p->detached()) raiseStatus(kStatusEngineFailure);
        }
    }
    if (partChance_ > 0) {
        int r = randomDraw();
        if (failureDrawn(r, partChance_) && partCount() > 1) {
            int index = 1 + r % (partCount() - 1);
            bool was = parts_[size_t(index)]->detached();
            breakOffPart(index, -2);
            if (!was) raiseStatus(kStatusPartFailure);
        }
    }
    if (lockChance_ > 0) {
        int r = randomDraw();
        if (failureDrawn(r, lockChance_) && !mixer_.locked(r % 4)) {
            mixer_.setLocked(r % 4, true);
            raiseStatus(kStatusChannelLocked);
        }
    }
    if (jointChance_ > 0) {
        int r = randomDraw();
        if (failureDrawn(r, jointChance_)) {
            bool upward = float(randomDraw()) / float(kRandomMax) < 0.5f;
            for (int k = 1; k < partCount(); ++k) {
                int i = upward ? k : partCount() - k;
                PartJoint* j = joints_[size_t(i)].get();
                if (j && j->gear() && !j->failed()) {
                    j->setFailed(true);
                    raiseStatus(kStatusGearJammed);
                    break;
                }
            }
        }
    }
}

void Aircraft::checkParts() {
    for (Part* p : parts_) {
        if (networkDriven_) p->clearFeedback();
        else p->checkStructure();
    }
}

void Aircraft::enableBodies() {
    for (Part* p : parts_)
        if (!p->detached()) dBodyEnable(p->body());
}

void Aircraft::disableBodies() {
    for (Part* p : parts_) dBodyDisable(p->body());
}

void Aircraft::breakOffPart(int index, int attacker) {
    Part* broken = part(index);
    if (!broken || broken->detached()) return;
    if (lastAttacker_ == -1) lastAttacker_ = attacker;
    Part* main = parts_[0];
    Vec3 v = main->velocity(), w = main->angularVelocity();
    for (int i : collectSubtree(index)) {
        float a = float(randomDraw() % 60 - 30);
        float b = float(randomDraw() % 20);
        float c = float(randomDraw() % 60 - 30);
        Part* r = parts_[size_t(i)];
        if (r->detached() || i == 0) continue;
        r->setDetached(true);
        dBodyEnable(r->body());
        dBodySetGravityMode(r->body(), 1);
        r->setVelocity(v + Vec3{a, b, c});
        r->setAngularVelocity(w + Vec3{c, b, a});
        if (PartJoint* j = joints_[size_t(i)].get()) j->fail();
    }
    wrecked_ = true;
    SceneSounds* sounds = scene_ ? scene_->sounds() : nullptr;
    if (index == 0) {
        main->emitBreakEffect();
        if (sounds) sounds->playImpact(SceneSounds::Breakage, main->bodyPosition());
    } else if (sounds) {
        sounds->playImpact(SceneSounds::MinorBreakage, main->bodyPosition());
    }
    releaseAllStores();
}

void Aircraft::reset() {
    atRest_ = false;
    atRestTime_ = 0;
    controlState_ = 1;
    wrecked_ = false;
    wreckTime_ = 0;
    lastAttacker_ = -1;
    refuel();
    integrity_ = 100;
    mixer_.reset();
    for (Part* p : parts_) {
        p->reset();
        dBodyEnable(p->body());
    }
    for (int i = 1; i < kMaxParts; ++i)
        if (PartJoint* j = joints_[size_t(i)].get()) j->reset();
    Aircraft* other = linked_ ? dynamic_cast<Aircraft*>(linkedVehicle_) : nullptr;
    if (other && other != this && !placingLinked_) {
        placingLinked_ = true;
        other->reset();
        placingLinked_ = false;
    }
    releaseAllStores();
    ammunition_ = 0;
    if (pilot_) pilot_->reset();
}

// --- Equipment ---------------------------------------------------------------

void Aircraft::setGunSound(std::unique_ptr<SoundBuffer> sound) {
    if (gunSound_) gunSound_->stop();
    gunSound_ = std::move(sound);
}

void Aircraft::setGunSmoke(std::unique_ptr<ParticleEmitter> smoke) { gunSmoke_ = std::move(smoke); }

void Aircraft::fireGuns() {
    if (wrecked_ || !scene_ || !scene_->bulletMesh() || ammunition_ < 1 || parts_.empty()) return;
    --ammunition_;
    Part* main = parts_[0];
    const Matrix& world = main->worldMatrix();
    Vec3 forward = worldAxis(main->body(), {0, 0, 1});
    for (int g = 0; g < gunCount_; ++g) {
        auto bullet = std::make_unique<Bullet>(scene_->odeWorld());
        Bullet& b = *bullet;
        b.setBulletOwner(ownerId_);
        b.setScene(scene_);
        b.setSharedMesh(scene_->bulletMesh());
        Matrix m = world;
        Vec3 at = vec3TransformCoord(guns_[size_t(g)], world);
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        b.setWorldMatrix(m);
        b.setPhysicsMatrix(m);
        dBodySetPosition(b.body(), at.x, at.y, at.z);
        b.setRotation(m);
        b.setAngularVelocity({0, 0, 0});
        b.setVelocity(forward * kBulletSpeed);
        b.record().mass = 0.4f;
        b.record().moi = {0.8f, 0.8f, 0.8f};
        b.record().material = kMaterialHard;
        b.record().useColl = true;
        dBodyEnable(b.body());
        b.update(0);
        b.updateCollisionShape();
        // A full scene deletes the bullet, and its body with it.
        if (!scene_->addObject(std::move(bullet))) continue;
        if (auto* sound = dynamic_cast<Sound3D*>(gunSound_.get())) {
            Vec3 c = main->centre();
            sound->setPosition(Vector3(c.x, c.y, c.z));
        }
        if (gunSound_) gunSound_->play();
        if (gunSmoke_) {
            gunSmoke_->setScene(scene_);
            gunSmoke_->setCentre(at);
            float speed = vec3Length(velocity());
            gunSmoke_->setSpeedRange(speed, speed);
            gunSmoke_->setDirection(forward, 0, 0);
            gunSmoke_->emit();
        }
    }
}

void Aircraft::fireWeapon(int weapon) {
    if (weapon == 0) fireGuns();
    else if (weapon == 1) releaseStore();
}

int Aircraft::attachStore(Part& store) {
    if (storesOff_) {
        raiseStatus(kStatusStoresOff);
        return -3;
    }
    if (storesUsed_ >= mountCount_) {
        raiseStatus(kStatusNoFreeMount);
        return -1;
    }
    if (stores_[size_t(storesUsed_)] || parts_.empty()) return -1;
    auto* hooks = dynamic_cast<AircraftStore*>(&store);
    if (hooks) hooks->placeOnMount(parts_[0]->worldMatrix(), mounts_[size_t(storesUsed_)]);
    if (OdeWorld* w = OdeWorld::current()) {
        dJointID j = dJointCreateFixed(w->world(), nullptr);
        dJointAttach(j, parts_[0]->body(), store.body());
        dJointSetFixed(j);
        dJointSetData(j, this);
        storeJoints_[size_t(storesUsed_)] = j;
    }
    if (hooks) hooks->setOwningAircraft(this);
    store.setBulletOwner(ownerId_);
    stores_[size_t(storesUsed_)] = &store;
    ++storesUsed_;
    return 0;
}

namespace {

void destroyStoreJoint(dJointID& j) {
    if (j && OdeWorld::current()) dJointDestroy(j);
    j = nullptr;
}

}  // namespace

int Aircraft::releaseStore() {
    if (storesUsed_ < 1 || !stores_[size_t(storesUsed_ - 1)]) return -1;
    size_t last = size_t(storesUsed_ - 1);
    destroyStoreJoint(storeJoints_[last]);
    if (auto* hooks = dynamic_cast<AircraftStore*>(stores_[last])) hooks->fire();
    stores_[last] = nullptr;
    --storesUsed_;
    return storesUsed_;
}

void Aircraft::releaseAllStores() {
    for (int i = 0; i < mountCount_; ++i) {
        Part* store = stores_[size_t(i)];
        if (!store) continue;
        destroyStoreJoint(storeJoints_[size_t(i)]);
        if (auto* hooks = dynamic_cast<AircraftStore*>(store)) hooks->setOwningAircraft(nullptr);
        store->setBulletOwner(-1);
        store->setHidden(false);
        stores_[size_t(i)] = nullptr;
        --storesUsed_;
    }
    storesUsed_ = std::max(storesUsed_, 0);
}

int Aircraft::storesPercent() const { return mountCount_ > 0 ? storesUsed_ * 100 / mountCount_ : 0; }

float Aircraft::storeLockAngle() const {
    if (storesUsed_ < 1) return 0;
    auto* hooks = dynamic_cast<AircraftStore*>(stores_[size_t(storesUsed_ - 1)]);
    return hooks ? hooks->lockAngle() : 0.0f;
}

std::vector<FuelTank*> Aircraft::engineTanks() const {
    std::vector<FuelTank*> tanks;
    for (AircraftEngine* e : engines_) {
        FuelTank* t = e->fuelTank();
        if (t && std::find(tanks.begin(), tanks.end(), t) == tanks.end()) tanks.push_back(t);
    }
    return tanks;
}

void Aircraft::refuel() {
    for (FuelTank* t : engineTanks()) t->refill();
}

float Aircraft::fuelPercent() const {
    if (engineCount_ == 0) return 0;
    float sum = 0;
    for (AircraftEngine* e : engines_)
        if (FuelTank* t = e->fuelTank()) sum += t->fillPercent();
    return sum / float(engineCount_);
}

void Aircraft::setMounts(const std::vector<Vec3>& mounts) {
    releaseAllStores();
    mountCount_ = std::min(int(mounts.size()), kMaxMounts);
    for (int i = 0; i < mountCount_; ++i) mounts_[size_t(i)] = mounts[size_t(i)];
}

void Aircraft::setGuns(const std::vector<Vec3>& positions, const std::vector<Vec3>& directions) {
    gunCount_ = std::min(int(positions.size()), kMaxGuns);
    for (int i = 0; i < gunCount_; ++i) {
        guns_[size_t(i)] = positions[size_t(i)];
        gunDirections_[size_t(i)] = i < int(directions.size()) ? directions[size_t(i)] : Vec3{0, 0, 1};
    }
}
