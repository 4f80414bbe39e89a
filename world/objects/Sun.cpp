#include "world/objects/Sun.h"

#include <algorithm>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kLo = 1.0f / 256;
constexpr float kHi = 0.99609375f;

bool hidesTheSun(ObjectType type) {
    switch (type) {
    case ObjectType::SKY_DOME:
    case ObjectType::SKY_BOX:
    case ObjectType::SUN:
    case ObjectType::CLOUDS:
    case ObjectType::WATER:
    case ObjectType::WATER_REF:
    case ObjectType::PART:
    case ObjectType::PART_EMIT:
    case ObjectType::BULLET:
    case ObjectType::THERMAL_OBJECT: return false;
    default: return true;
    }
}

void readColour(TokenReader& reader, Vec3& c) {
    reader.readFloat(c.x, "a red value");
    reader.readFloat(c.y, "a green value");
    reader.readFloat(c.z, "a blue value");
}

// Whether the ray from `origin` along `direction` (any distance ahead) can
// meet the sphere: the cheap test before the mesh's triangles.
bool rayMeetsSphere(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius) {
    Vec3 toCentre = centre - origin;
    float r2 = radius * radius;
    float along = vec3Dot(toCentre, direction);
    float length2 = vec3LengthSq(direction);
    if (along < 0 || !(length2 > 0)) return vec3LengthSq(toCentre) <= r2;
    float closest2 = vec3LengthSq(toCentre) - along * along / length2;
    return closest2 <= r2;
}

}  // namespace

Sun::Sun() {
    type_ = ObjectType::SUN;
    dynamic_ = true;
    alphaBlend_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    position_ = Vec3{5000, 5000, -5000};
}

Sun::~Sun() = default;

void Sun::quadGeometry(std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    vertices = {MeshVertex{-1, 1, 0, 0, 0, -1, kLo, kLo}, MeshVertex{1, 1, 0, 0, 0, -1, kHi, kLo},
                MeshVertex{1, -1, 0, 0, 0, -1, kHi, kHi}, MeshVertex{-1, -1, 0, 0, 0, -1, kLo, kHi}};
    indices = {0, 2, 3, 1, 2, 0};
}

bool Sun::renderingEnvironment() const { return scene_ && scene_->renderingEnvironment(); }

bool Sun::drawsOuterQuad() const { return innerColour_.x != 0 && innerColour_.y != 0 && innerColour_.z != 0; }

// ---------------------------------------------------------------- scene line

void Sun::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << "SIZE " << minSize_ << " " << maxSize_ << "  \t";
    out << "POS " << position_.x << " " << position_.y << " " << position_.z << " \t";
    out << "SPD " << spinSpeed_ << " \t";
    out << "COL1 " << innerColour_.x << " " << innerColour_.y << " " << innerColour_.z << " \t";
    out << "COL2 " << outerColour_.x << " " << outerColour_.y << " " << outerColour_.z << " \t";
}

bool Sun::readSceneLine(TokenReader& reader, Scene& scene) {
    float minSize = 0, maxSize = 0, speed = 0;
    Vec3 position, inner, outer;
    reader.skip("SIZE");
    reader.readFloat(minSize, "the sun's smallest size");
    reader.readFloat(maxSize, "the sun's largest size");
    reader.skip("POS");
    reader.readFloat(position.x, "a position");
    reader.readFloat(position.y, "a position");
    reader.readFloat(position.z, "a position");
    reader.skip("SPD");
    reader.readFloat(speed, "the spin speed");
    reader.skip("COL1");
    readColour(reader, inner);
    reader.skip("COL2");
    readColour(reader, outer);
    if (reader.failed()) return false;
    minSize_ = minSize;
    maxSize_ = maxSize;
    position_ = position;
    spinSpeed_ = speed;
    innerColour_ = inner;
    outerColour_ = outer;
    scene_ = &scene;
    world_ = matrixIdentity();
    innerMatrix_ = matrixIdentity();
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    quadGeometry(vertices, indices);
    quad_ = buildOwnedMesh(scene.context(), vertices, indices, ColorF{1, 1, 1, 1}, kTextureName,
                           scene.landscapeFolder(), false);
    mesh_ = quad_.get();
    centre_ = position_;
    setRadius(1);
    return true;
}

// ---------------------------------------------------------------- per frame

void Sun::cullToView(RenderContext& context) {
    if (renderingEnvironment()) return;
    visible_ = true;
    inView_ = true;
    const Plane* planes = context.getFrustumPlanes();
    // Left, right, top, bottom and near; the sun lies beyond the far plane.
    for (int i = 0; i < 5; ++i)
        if (planeDotCoord(planes[i], centre_) < -radius_) inView_ = false;
}

void Sun::testOcclusion(const std::vector<SceneObject*>& objects, const Vec3& eye) {
    if (!inView_ || renderingEnvironment()) return;
    Vec3 direction = centre_ - eye;
    for (SceneObject* o : objects) {
        if (!o || !o->mesh() || !hidesTheSun(o->type())) continue;
        if (!rayMeetsSphere(eye, direction, o->centre(), o->radius())) continue;
        Matrix inverse;
        if (!matrixInverse(inverse, nullptr, o->worldMatrix())) continue;
        Vec3 origin = vec3TransformCoord(eye, inverse);
        Vec3 along = vec3TransformNormal(direction, inverse);
        if (o->mesh()->getGeometry().intersect(origin, along)) {
            inView_ = false;
            return;
        }
    }
}

void Sun::update(float dt) {
    if (renderingEnvironment()) return;
    if (inView_ && glare_ < 1)
        glare_ = std::min(1.0f, glare_ + kGlareRate * dt);
    else if (!inView_ && glare_ > 0)
        glare_ = std::max(0.0f, glare_ - kGlareRate * dt);
    spinAngle_ += dt * spinSpeed_;
    Vec3 eye = scene_ ? scene_->eye() : Vec3{};
    Matrix facing = matrixIdentity();
    facingMatrix(eye, position_, facing);
    float s = minSize_ + (maxSize_ - minSize_) * glare_;
    Matrix translate = matrixTranslation(position_.x, position_.y, position_.z);
    world_ = matrixScaling(s, s, 1) * matrixRotationZ(spinAngle_) * facing * translate;
    innerMatrix_ = matrixScaling(0.9f * s, 0.9f * s, 1) * matrixRotationZ(-spinAngle_) * facing * translate;
}

void Sun::updateCameraDistance(const Vec3& eye) {
    cameraDistanceSquared_ = inView_ ? -1e8f : vec3LengthSq(eye - centre_);
}

// ---------------------------------------------------------------- drawing

void Sun::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device || !quad_ || renderingEnvironment()) return;
    context.disableFog();
    context.disableLight(0);
    context.enableAlphaBlend();
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCCOLOR);
    bool depthTestOff = glare_ > 0;
    if (depthTestOff) context.setZEnable(0);
    context.setZWriteEnable(0);
    if (drawsOuterQuad()) {
        context.setMaterialAmbient(outerColour_.x, outerColour_.y, outerColour_.z, 1);
        context.setMaterialDiffuse(outerColour_.x, outerColour_.y, outerColour_.z, 1);
        context.setWorldTransform(world_);
        context.drawMeshTexturesOnly(*quad_);
    }
    context.setMaterialAmbient(innerColour_.x, innerColour_.y, innerColour_.z, 1);
    context.setMaterialDiffuse(innerColour_.x, innerColour_.y, innerColour_.z, 1);
    context.setWorldTransform(innerMatrix_);
    context.drawMeshTexturesOnly(*quad_);
    if (depthTestOff) context.setZEnable(1);
    context.setZWriteEnable(1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    context.disableAlphaBlend();
    context.setAmbientLight(ambient);
    context.enableLight(0);
    context.enableFog();
}

void Sun::drawReflected(RenderContext&, const Plane&) {}
