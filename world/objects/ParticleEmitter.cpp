#include "world/objects/ParticleEmitter.h"

#include <strings.h>

#include <cmath>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/Particle.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
// Texture coordinates kept half a texel of a 256 image inside the edges.
constexpr float kLo = 1.0f / 256;
constexpr float kHi = 0.99609375f;
// The side axis is taken from x and y unless the direction is nearly along z.
constexpr float kAlongZ = 0.05f;

float unitDraw() { return static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax); }

float between(float lo, float hi) { return lo + unitDraw() * (hi - lo); }

bool isNull(std::string_view name) { return name.size() == 4 && strncasecmp(name.data(), "NULL", 4) == 0; }

}  // namespace

ParticleEmitter::ParticleEmitter() {
    type_ = ObjectType::PART_EMIT;
    dynamic_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::createQuad(RenderContext& context, const std::string& imageName, const std::string& folder) {
    static const MeshVertex kCorners[4] = {
        {-1, 1, 0, 0, 0, -1, kLo, kLo},
        {1, 1, 0, 0, 0, -1, kHi, kLo},
        {1, -1, 0, 0, 0, -1, kHi, kHi},
        {-1, -1, 0, 0, 0, -1, kLo, kHi},
    };
    static const uint16_t kTriangles[6] = {0, 2, 3, 1, 2, 0};
    MeshMaterial material;
    material.material.diffuse = ColorF{1, 1, 1, 1};
    material.material.ambient = ColorF{1, 1, 1, 1};
    material.material.power = 50;
    imageName_ = imageName;
    quad_.reset();
    Mesh* mesh = nullptr;
    if (failed(Mesh::createFromArrays(context, kCorners, kTriangles, 4, 6, &material, 1, &mesh)) || !mesh) return;
    if (!imageName.empty()) {
        material.textureFileName = imageName;
        mesh->setMaterials(&material, 1, context, folder);
    }
    quad_.reset(mesh);
}

void ParticleEmitter::setLifeRange(float minLife, float maxLife) {
    minLife_ = minLife;
    maxLife_ = maxLife;
}

void ParticleEmitter::setDirection(const Vec3& d, float minDegrees, float maxDegrees) {
    minAngle_ = minDegrees * kDegreesToRadians;
    maxAngle_ = maxDegrees * kDegreesToRadians;
    direction_ = vec3Normalize(d);
    if (std::fabs(direction_.x) > kAlongZ || std::fabs(direction_.y) > kAlongZ)
        sideAxis_ = Vec3{direction_.y, -direction_.x, 0};
    else
        sideAxis_ = Vec3{-direction_.z, 0, direction_.x};
    sideAxis_ = vec3Normalize(sideAxis_);
}

void ParticleEmitter::setSpeedRange(float minSpeed, float maxSpeed) {
    minSpeed_ = minSpeed;
    maxSpeed_ = maxSpeed;
}

void ParticleEmitter::setRollRange(float minDegrees, float maxDegrees) {
    minRoll_ = minDegrees * kDegreesToRadians;
    maxRoll_ = maxDegrees * kDegreesToRadians;
}

void ParticleEmitter::emit() {
    if (!scene_ || !scene_->options().particles) return;
    auto p = std::make_unique<Particle>();
    float life = between(minLife_, maxLife_);
    float startSize = between(sizes_[0], sizes_[1]);
    float endSize = between(sizes_[2], sizes_[3]);
    p->setLife(life, fadeFraction_ * life);
    p->setSizes(startSize, endSize);
    p->setRoll(between(minRoll_, maxRoll_));
    p->setGravity(gravity_);
    p->setDrag(drag_);
    p->setWindAffected(windAffected_);
    p->setWind(wind_ ? wind_ : &scene_->wind());
    p->setScene(scene_);
    p->setQuad(quad_);
    float angle = between(minAngle_, maxAngle_);
    if (randomDraw() & 1) angle = -angle;
    float azimuth = unitDraw() * kFullTurn;
    Matrix m = matrixRotationAxis(sideAxis_, angle) * matrixRotationAxis(direction_, azimuth);
    Vec3 heading = vec3TransformNormal(direction_, m);
    p->setVelocity(heading * between(minSpeed_, maxSpeed_));
    p->setCentre(centre_);
    p->setWorldMatrix(matrixTranslation(centre_.x, centre_.y, centre_.z));
    if (scene_->addObject(std::move(p))) ++emittedCount_;
}

void ParticleEmitter::advance(float dt) {
    if (period_ <= 0) return;
    float period = period_ < kMinPeriod ? kMinPeriod : period_;
    timeAccumulator_ += dt;
    int emitted = 0;
    while (timeAccumulator_ > period) {
        if (emitted == kMaxPerAdvance) {
            timeAccumulator_ = std::fmod(timeAccumulator_, period);
            break;
        }
        timeAccumulator_ -= period;
        emit();
        ++emitted;
    }
}

// ---------------------------------------------------------------- drawing: only with a mesh

void ParticleEmitter::draw(RenderContext& context) {
    if (mesh_) SceneObject::draw(context);
}

void ParticleEmitter::drawReflected(RenderContext& context, const Plane& plane) {
    if (mesh_) SceneObject::drawReflected(context, plane);
}

void ParticleEmitter::cullToView(RenderContext& context) {
    if (mesh_)
        SceneObject::cullToView(context);
    else
        visible_ = false;
}

void ParticleEmitter::cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) {
    if (mesh_) SceneObject::cullToReflection(context, mirror, plane);
}

void ParticleEmitter::updateCameraDistance(const Vec3& eye) {
    if (mesh_) SceneObject::updateCameraDistance(eye);
}

void ParticleEmitter::updateLod() {
    if (mesh_) SceneObject::updateLod();
}

// ---------------------------------------------------------------- scene line

void ParticleEmitter::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    auto name = [](const std::string& n) -> const std::string& {
        static const std::string kNull = "NULL";
        return n.empty() ? kNull : n;
    };
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << name(meshName_) << "  \t";
    out << name(imageName_) << "  \t";
    out << "GRAV " << gravity_.x << ' ' << gravity_.y << ' ' << gravity_.z << "  \t";
    out << "POS " << centre_.x << ' ' << centre_.y << ' ' << centre_.z << " \t";
    out << "DIR " << direction_.x << ' ' << direction_.y << ' ' << direction_.z << "  \t";
    out << "ANG " << minAngle_ * kRadiansToDegrees << ' ' << maxAngle_ * kRadiansToDegrees << " \t";
    out << "SPIN " << minRoll_ * kRadiansToDegrees << ' ' << maxRoll_ * kRadiansToDegrees << " \t";
    out << "VEL " << minSpeed_ << ' ' << maxSpeed_ << " \t";
    out << "AGE " << minLife_ << ' ' << maxLife_ << ' ' << fadeFraction_ << " \t";
    out << "SCA " << sizes_[0] << ' ' << sizes_[1] << ' ' << sizes_[2] << ' ' << sizes_[3] << " \t";
    out << "FREQ " << period_ << " \t";
    out << "SLOW " << drag_ << " \t";
    out << "WIND " << (windAffected_ ? 1 : 0) << " \t";
}

bool ParticleEmitter::readSceneLine(TokenReader& reader, Scene& scene) {
    std::string_view token;
    if (!reader.read(token, "the emitter's mesh file name")) return false;
    std::string meshName = isNull(token) ? std::string() : std::string(token);
    if (!reader.read(token, "the particle image file name")) return false;
    std::string image = isNull(token) ? std::string() : std::string(token);

    auto vector = [&reader](Vec3& v, const char* what) {
        reader.skip(what);
        reader.readFloat(v.x, what);
        reader.readFloat(v.y, what);
        reader.readFloat(v.z, what);
    };
    auto pair = [&reader](float& a, float& b, const char* what) {
        reader.skip(what);
        reader.readFloat(a, what);
        reader.readFloat(b, what);
    };
    Vec3 gravity, position, direction;
    float angle[2] = {}, roll[2] = {}, speed[2] = {}, life[2] = {}, fade = 0, period = 0, drag = 0;
    std::array<float, 4> sizes{};
    int wind = 0;
    vector(gravity, "GRAV");
    vector(position, "POS");
    vector(direction, "DIR");
    pair(angle[0], angle[1], "ANG");
    pair(roll[0], roll[1], "SPIN");
    pair(speed[0], speed[1], "VEL");
    pair(life[0], life[1], "AGE");
    reader.readFloat(fade, "the AGE fade fraction");
    reader.skip("SCA");
    for (float& s : sizes) reader.readFloat(s, "SCA");
    reader.skip("FREQ");
    reader.readFloat(period, "FREQ");
    reader.skip("SLOW");
    reader.readFloat(drag, "SLOW");
    reader.skip("WIND");
    reader.readInt(wind, "WIND");
    if (reader.failed()) return false;

    scene_ = &scene;
    gravity_ = gravity;
    minRoll_ = roll[0] * kDegreesToRadians;
    maxRoll_ = roll[1] * kDegreesToRadians;
    minSpeed_ = speed[0];
    maxSpeed_ = speed[1];
    minLife_ = life[0];
    maxLife_ = life[1];
    fadeFraction_ = fade;
    sizes_ = sizes;
    period_ = period;
    drag_ = drag;
    windAffected_ = wind != 0;
    setDirection(direction, angle[0], angle[1]);
    createQuad(scene.context(), image, scene.landscapeFolder());
    meshName_ = meshName;
    setMesh(meshName.empty() ? nullptr : scene.getMesh(meshName));
    position_ = position;
    updateWorldMatrix();
    centre_ = position;
    return true;
}
