#include "flight/aircraft/Aircraft.h"

#include <algorithm>

#include "engine/render/Mesh.h"
#include "engine/system/Random.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"

Aircraft::~Aircraft() { removeFromScene(); }

int Aircraft::addPart(std::unique_ptr<Part> part) {
    if (!part || partCount() >= kMaxParts) return kAddRefused;
    if (part->partType() == PartType::Engine) {
        if (engineCount_ >= kMaxEngines) return kAddRefused;
        ++engineCount_;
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
    return 0;
}

void Aircraft::computeMainOffsets() {
    for (Part* p : parts_) p->offsetFromMain();
}

bool Aircraft::addToScene(PhysicsScene& scene) {
    if (scene_ || scene.pilotCount() >= PhysicsScene::kPilotSlots) return false;
    if (scene.objectCount() + int(held_.size()) > Scene::kObjectCapacity) return false;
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
    scene_ = nullptr;
}

Part* Aircraft::part(int index) const {
    return index >= 0 && index < partCount() ? parts_[size_t(index)] : nullptr;
}

dBodyID Aircraft::mainBody() const { return parts_.empty() ? nullptr : parts_[0]->body(); }

Vec3 Aircraft::position() const { return parts_.empty() ? Vec3{} : parts_[0]->bodyPosition(); }
Vec3 Aircraft::velocity() const { return parts_.empty() ? Vec3{} : parts_[0]->velocity(); }
Vec3 Aircraft::angularVelocity() const { return parts_.empty() ? Vec3{} : parts_[0]->angularVelocity(); }

void Aircraft::setVelocity(Vec3 v) {
    if (!parts_.empty()) parts_[0]->setVelocity(v);
}

void Aircraft::setAngularVelocity(Vec3 w) {
    if (!parts_.empty()) parts_[0]->setAngularVelocity(w);
}

void Aircraft::setPosition(Vec3 p) {
    for (Part* part : parts_) part->setPosition(p + part->mainOffset());
    updateJoints(0.01f, false);
    updatePartMatrices();
    updateCollisionShapes();
    updatePartMatrices();
    updateCollisionShapes();
}

void Aircraft::setRotation(const Matrix& m) {
    for (Part* part : parts_) part->setRotation(part->modelOrientation() * m);
    updateJoints(0.01f, false);
    updatePartMatrices();
    updateCollisionShapes();
    updatePartMatrices();
    updateCollisionShapes();
}

void Aircraft::updateJoints(float dt, bool inPhysicsStep) {
    (void)dt;
    (void)inPhysicsStep;
    if (parts_.empty()) return;
    Part* main = parts_[0];
    main->updateRenderMatrix();
    // Until joints exist every later part is held rigidly where the model
    // puts it: its body and matrix follow part 0's.
    Matrix inverseMain;
    if (!matrixInverse(inverseMain, nullptr, main->modelOrientation())) inverseMain = Matrix{};
    Matrix turn = inverseMain * main->rotationMatrix();
    Vec3 mainCentre = main->mainOffset() + main->record().centreOffset;
    Vec3 origin = main->bodyPosition() - vec3TransformNormal(mainCentre, turn);
    for (size_t i = 1; i < parts_.size(); ++i) {
        Part* p = parts_[i];
        if (p->detached()) continue;
        Matrix rotation = p->modelOrientation() * turn;
        Vec3 centre = origin + vec3TransformNormal(p->mainOffset() + p->record().centreOffset, turn);
        dBodySetPosition(p->body(), centre.x, centre.y, centre.z);
        p->setRotation(rotation);
        Vec3 at = origin + vec3TransformNormal(p->mainOffset(), turn);
        p->setPhysicsMatrix(rotation * matrixTranslation(at.x, at.y, at.z));
    }
}

void Aircraft::updatePartMatrices() {
    for (Part* p : parts_) p->updateRenderMatrix();
}

void Aircraft::updateCollisionShapes() {
    for (Part* p : parts_) p->updateCollisionShape();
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
    // Engines leave no wash until they exist.
    const Vec3 wash{};
    for (Part* p : parts_) {
        p->setEngineWash(wash);
        p->setAirDensity(density);
        p->setWind(wind);
        p->step(dt);
    }
    if (dBodyIsEnabled(parts_[0]->body())) enableBodies();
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
    // The sub-tree: parents always come before their children.
    std::vector<bool> inTree(parts_.size(), false);
    inTree[size_t(index)] = true;
    for (size_t i = size_t(index) + 1; i < parts_.size(); ++i) {
        Part* parent = parts_[i]->parent();
        if (parent && inTree[size_t(parent->index())]) inTree[i] = true;
    }
    Part* main = parts_[0];
    Vec3 v = main->velocity(), w = main->angularVelocity();
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!inTree[i]) continue;
        float a = float(randomDraw() % 60 - 30);
        float b = float(randomDraw() % 20);
        float c = float(randomDraw() % 60 - 30);
        Part* r = parts_[i];
        if (r->detached() || i == 0) continue;
        r->setDetached(true);
        dBodyEnable(r->body());
        r->setVelocity(v + Vec3{a, b, c});
        r->setAngularVelocity(w + Vec3{c, b, a});
    }
    wrecked_ = true;
    if (index == 0) main->emitBreakEffect();
}

void Aircraft::reset() {
    atRest_ = false;
    atRestTime_ = 0;
    controlState_ = 1;
    wrecked_ = false;
    wreckTime_ = 0;
    lastAttacker_ = -1;
    for (Part* p : parts_) {
        p->reset();
        dBodyEnable(p->body());
    }
}
