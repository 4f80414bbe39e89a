#include "flight/parts/Bullet.h"

#include "flight/aircraft/Aircraft.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "world/collision/CollisionBody.h"
#include "world/objects/ParticleEmitter.h"
#include "world/objects/ReflectiveWater.h"
#include "world/scene/SceneSounds.h"
#include "world/scene/TerrainHeightGrid.h"

Bullet::Bullet(OdeWorld& world) : Part(world) {
    setType(ObjectType::BULLET);
    setPartType(PartType::Bullet);
    setAlphaBlend(true);
    setAlphaTest(false);
    setCastsShadows(false);
    setReceivesShadows(false);
}

void Bullet::setSharedMesh(Mesh* mesh) {
    setMesh(mesh);
    std::unique_ptr<CollisionBody> body;
    if (mesh) {
        body = std::make_unique<CollisionBody>(*mesh, CollisionBody::kKindSphere);
        body->setMatrix(physicsMatrix());
        body->setMatrix(physicsMatrix());
    }
    setCollisionBody(std::move(body));
}

void Bullet::advance(float dt) {
    if (finished_ || !scene()) return;
    age_ += dt;
    bool below = false;
    if (TerrainHeightGrid* terrain = scene()->terrainGrid()) {
        Vec3 p = bodyPosition();
        float ground = terrain->heightAt(p.x, p.z);
        below = p.y < ground;
        // Fast enough to pass the surface within one step: it hit the
        // ground there.
        if (below && !hit_) {
            hit_ = true;
            impact({p.x, ground, p.z});
        }
    }
    if (!hit_ && age_ <= kLifetime && !below) return;
    // The scene deletes it (and with it the body) after its object loop.
    finished_ = true;
    scene()->deleteObject(*this);
}

bool Bullet::canCollideWith(SceneObject& other) {
    if (neverCollides() || other.neverCollides()) return false;
    if (other.type() == ObjectType::BULLET || other.type() == ObjectType::MISSILE) return false;
    if (other.type() == ObjectType::BODY) {
        Part* p = dynamic_cast<Part*>(&other);
        if (p && p->partType() == PartType::Missile) return false;
        if (p && p->aircraft() && p->aircraft()->ownerId() == bulletOwner()) return false;
    }
    return true;
}

void Bullet::onContacts(const Vec3* points, const Vec3* normals, const float* depths, int count,
                        SceneObject* other) {
    (void)points;
    (void)normals;
    (void)depths;
    (void)count;
    if (hit_ || finished_) return;
    hit_ = true;
    if (other && other->type() == ObjectType::BODY) {
        Part* p = dynamic_cast<Part*>(other);
        if (p && p->aircraft() && p->aircraft()->networkDriven()) {
            hit_ = false;
            return;
        }
    }
    Vec3 at = centre();
    if (other && other->type() == ObjectType::WATER) return;
    if (other && other->type() == ObjectType::WATER_REF) {
        // The splashes make the scene's splash sound when they plunge.
        if (auto* water = dynamic_cast<ReflectiveWater*>(other))
            for (int i = 0; i < 3; ++i) water->splash(at, velocity() * 0.25f);
        return;
    }
    impact(at);
}

void Bullet::impact(Vec3 at) {
    Scene* s = scene();
    if (!s) return;
    if (ParticleEmitter* smoke = s->bulletSmoke()) {
        smoke->setCentre(at);
        for (int i = 0; i < 3; ++i) smoke->emit();
    }
    if (SceneSounds* sounds = s->sounds()) sounds->playImpact(SceneSounds::BulletHit, at);
}

void Bullet::updateCameraDistance(const Vec3& eye) { cameraDistanceSquared_ = vec3LengthSq(eye - centre()); }
