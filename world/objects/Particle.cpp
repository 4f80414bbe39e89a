#include "world/objects/Particle.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/scene/Scene.h"
#include "world/scene/WindModel.h"

Particle::Particle() {
    type_ = ObjectType::PART;
    dynamic_ = true;
    alphaBlend_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    savedToFile_ = false;
}

Particle::~Particle() = default;

void Particle::setQuad(std::shared_ptr<Mesh> quad) {
    quad_ = std::move(quad);
    mesh_ = quad_.get();
}

void Particle::advance(float dt) {
    age_ += dt;
    if (age_ > life_) {
        expired_ = true;
        // The scene may delete this object at once when no loop runs:
        // nothing is touched after the hand-over.
        if (scene_ && objectIndex_ >= 0) scene_->deleteObject(*this);
        return;
    }
    size_ = startSize_ + (endSize_ - startSize_) * (life_ > 0 ? age_ / life_ : 1.0f);
    // Sizes may be negative (the quad turned by half a turn); the sphere is not.
    setRadius(std::fabs(size_));
    velocity_ += gravity_ * dt;
    if (windAffected_ && wind_) velocity_ += wind_->windDirection() * (kWindDrift * wind_->windSpeed() * dt);
    velocity_ -= velocity_ * drag_;
    centre_ += velocity_ * dt;
}

void Particle::update(float) {
    if (!scene_) return;
    const Vec3& eye = scene_->eye();
    Vec3 look = centre_ - eye;
    // Looking straight up or down the up axis has no heading: take z as up.
    Vec3 up{0, 1, 0};
    if (std::fabs(look.x) < 1e-6f && std::fabs(look.z) < 1e-6f) up = Vec3{0, 0, 1};
    Matrix facing = matrixIdentity();
    if (vec3LengthSq(look) > 0) {
        Matrix view = matrixLookAtLH(eye, centre_, up);
        Matrix inverse;
        if (matrixInverse(inverse, nullptr, view)) facing = inverse;
    }
    facing.m[3][0] = facing.m[3][1] = facing.m[3][2] = 0;
    world_ = matrixScaling(size_, size_, 1) * matrixRotationZ(roll_) * facing;
    world_.m[3][0] += centre_.x;
    world_.m[3][1] += centre_.y;
    world_.m[3][2] += centre_.z;
    if (mesh_) setRadius(mesh_->getBoundingRadius() * std::fabs(size_));
}

float Particle::alpha() const {
    if (age_ <= fadeTime_) return 1.0f;
    float span = life_ - fadeTime_;
    if (!(span > 0)) return 0.0f;
    return std::clamp(1 - (age_ - fadeTime_) / span, 0.0f, 1.0f);
}

void Particle::drawWith(RenderContext& context, const Matrix& world) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    context.setZWriteEnable(0);
    context.disableLight(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    context.enableAlphaBlend();
    context.setWorldTransform(world);
    // The fade goes into the diffuse and ambient alpha of the quad's material.
    context.drawMeshTranslucent(*mesh_, alpha());
    context.disableAlphaBlend();
    context.setZWriteEnable(1);
    context.setAmbientLight(ambient);
    context.enableLight(0);
}

void Particle::draw(RenderContext& context) { drawWith(context, world_); }

void Particle::drawReflected(RenderContext& context, const Plane& plane) {
    drawWith(context, world_ * matrixReflect(plane));
}

bool Particle::canCollideWith(SceneObject&) { return false; }

void Particle::writeSceneLine(std::ostream&) const {}

bool Particle::readSceneLine(TokenReader& reader, Scene&) {
    return reader.fail("a particle (PART) cannot be read from a scene file; emitters make them");
}
