#include "world/objects/Water.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/collision/ContactArrays.h"
#include "world/collision/GenericShape.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kTwoPi = 2 * Water::kPi;
// Eye heights above the water at which the next coarser level begins; above
// the last the water has no level of detail (-1).
constexpr float kLodHeights[4] = {64, 100, 175, 250};

}  // namespace

bool waterBodyContacts(CollisionBody& body, ContactArrays& out, float level, float minX, float minZ, float maxX,
                       float maxZ) {
    const int32_t before = out.count;
    auto inside = [&](const Vec3& p) { return minX < p.x && p.x < maxX && minZ < p.z && p.z < maxZ; };
    for (int32_t i = 0; i < body.count() && out.count <= CollisionBody::kPairStopCount; ++i) {
        body.localShape(i).transformInto(body.worldShape(i), body.current());
        const CollisionShape& shape = body.worldShape(i);
        if (shape.type() == ShapeType::Box) {
            for (const Vec3& c : static_cast<const GenericShape&>(shape).corners())
                if (c.y < level && inside(c)) out.append(c, Vec3{0, 1, 0}, level - c.y);
        } else if (shape.type() == ShapeType::Sphere) {
            const Vec3& c = shape.centre();
            float bottom = c.y - shape.radius();
            if (bottom < level && inside(c)) out.append(Vec3{c.x, bottom, c.z}, Vec3{0, 1, 0}, level - bottom);
        }
    }
    return out.count > before;
}

void meshTextureRange(const Mesh& mesh, float range[4]) {
    std::span<const MeshVertex> v = mesh.getGeometry().vertexData();
    range[0] = range[1] = range[2] = range[3] = 0;
    if (v.empty()) return;
    range[0] = range[1] = v[0].u;
    range[2] = range[3] = v[0].v;
    for (const MeshVertex& x : v) {
        range[0] = std::min(range[0], x.u);
        range[1] = std::max(range[1], x.u);
        range[2] = std::min(range[2], x.v);
        range[3] = std::max(range[3], x.v);
    }
}

Water::Water() {
    type_ = ObjectType::WATER;
    terFlag_ = false;
}

Water::~Water() = default;

// ---------------------------------------------------------------- level

void Water::advanceWave(float dt) {
    // Kept within one turn of the start so the phase never loses precision.
    wavePhase_ = std::fmod(wavePhase_ + dt * waveFrequency_ * kTwoPi + kPi / 2, kTwoPi) - kPi / 2;
}

float Water::rise() const { return (std::sin(wavePhase_) + 1) / 2 * waveAmplitude_; }

float Water::level() const { return -plane_.d + rise(); }

void Water::rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const {
    minX = rectangle_[0];
    maxX = rectangle_[1];
    minZ = rectangle_[2];
    maxZ = rectangle_[3];
}

bool Water::bodyContacts(CollisionBody& body, ContactArrays& out) {
    return waterBodyContacts(body, out, level(), rectangle_[0], rectangle_[2], rectangle_[1], rectangle_[3]);
}

// ---------------------------------------------------------------- placement

void Water::placeRectangle() {
    if (!mesh_) return;
    Vec3 lo = mesh_->getBoxMin(), hi = mesh_->getBoxMax();
    Vec3 a = vec3TransformCoord(Vec3{lo.x, 0, lo.z}, world_);
    Vec3 b = vec3TransformCoord(Vec3{hi.x, 0, hi.z}, world_);
    rectangle_[0] = std::min(a.x, b.x);
    rectangle_[1] = std::max(a.x, b.x);
    rectangle_[2] = std::min(a.z, b.z);
    rectangle_[3] = std::max(a.z, b.z);
}

void Water::setMesh(Mesh* mesh) {
    SceneObject::setMesh(mesh);
    if (mesh) meshTextureRange(*mesh, textureRange_);
    placeRectangle();
}

void Water::updateWorldMatrix() {
    SceneObject::updateWorldMatrix();
    plane_ = Plane{0, 1, 0, -world_.m[3][1]};
    placeRectangle();
}

// ---------------------------------------------------------------- scene line

void Water::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    SceneObject::writeSceneLine(out);
    out << "VEL " << velocity_.x << " " << velocity_.y << " " << velocity_.z << "  \t";
    out << "WAV " << waveAmplitude_ << " " << waveFrequency_ << " \t";
}

bool Water::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    Vec3 velocity;
    float amplitude = 0, frequency = 0;
    reader.skip("VEL");
    reader.readFloat(velocity.x, "a velocity");
    reader.readFloat(velocity.y, "a velocity");
    reader.readFloat(velocity.z, "a velocity");
    reader.skip("WAV");
    reader.readFloat(amplitude, "the wave amplitude");
    reader.readFloat(frequency, "the wave frequency");
    if (reader.failed()) return false;
    velocity_ = velocity;
    waveAmplitude_ = amplitude;
    waveFrequency_ = frequency;
    return true;
}

// ---------------------------------------------------------------- per frame

void Water::update(float dt) {
    if (!mesh_) return;
    Vec3 extent = mesh_->getBoxMax() - mesh_->getBoxMin();
    if (extent.x > 0)
        scrollOffset_[0] =
            wrapScrollOffset(scrollOffset_[0] + dt * velocity_.x * (textureRange_[1] - textureRange_[0]) / extent.x);
    if (extent.z > 0)
        scrollOffset_[1] =
            wrapScrollOffset(scrollOffset_[1] - dt * velocity_.z * (textureRange_[3] - textureRange_[2]) / extent.z);
}

bool Water::canCollideWith(SceneObject&) { return false; }

void Water::updateCameraDistance(const Vec3&) { cameraDistanceSquared_ = 0; }

void Water::updateLod() {
    if (!scene_) return;
    float h = scene_->eye().y - level();
    lod_ = -1;
    for (int i = 0; i < 4; ++i)
        if (h < kLodHeights[i]) {
            lod_ = i;
            break;
        }
}

void Water::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    context.disableLighting();
    setStageTextureTransform(*device, 0, textureShift(-scrollOffset_[0], scrollOffset_[1]));
    Matrix placed = world_;
    world_.m[3][1] += rise();
    SceneObject::draw(context);
    world_ = placed;
    clearStageTextureTransform(*device, 0);
    context.enableLighting();
}

void Water::drawReflected(RenderContext&, const Plane&) {}
