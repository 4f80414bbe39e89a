#include "world/objects/Windmill.h"

#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/collision/CollisionBody.h"
#include "world/scene/Scene.h"

std::string rotorMeshName(std::string_view meshName) {
    std::string_view name = meshName.empty() ? std::string_view("NULL") : meshName;
    size_t dot = name.rfind('.');
    size_t separator = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && separator > dot))
        return std::string(name) + "2";
    return std::string(name.substr(0, dot)) + "2" + std::string(name.substr(dot));
}

// A plain object that tells its windmill when it is deleted.
class WindmillRotor : public SceneObject {
public:
    WindmillRotor(Mesh* mesh, Windmill& mill) : SceneObject(mesh), mill_(&mill) {}
    ~WindmillRotor() override {
        if (mill_) mill_->rotor_ = nullptr;
    }
    Windmill* mill_;
};

Windmill::Windmill() { type_ = ObjectType::WINDMILL; }

Windmill::~Windmill() {
    if (rotor_) rotor_->mill_ = nullptr;
}

SceneObject* Windmill::rotor() const { return rotor_; }

void Windmill::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    SceneObject::writeSceneLine(out);
    out << "ROT " << rotationAxis_.x << " " << rotationAxis_.y << " " << rotationAxis_.z << "  " << rotationSpeed_
        << "  \t";
}

bool Windmill::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    Vec3 axis;
    float speed = 0;
    reader.skip("ROT");
    reader.readFloat(axis.x, "a rotation axis");
    reader.readFloat(axis.y, "a rotation axis");
    reader.readFloat(axis.z, "a rotation axis");
    reader.readFloat(speed, "the rotation speed");
    if (reader.failed()) return false;
    rotationAxis_ = axis;
    rotationSpeed_ = speed;

    std::string name = rotorMeshName(meshName_);
    if (rotor_) {
        rotor_->mill_ = nullptr;
        rotor_ = nullptr;
    }
    auto rotor = std::make_unique<WindmillRotor>(scene.getMesh(name), *this);
    rotor->setSavedToFile(false);
    rotor->setAlphaBlend(alphaBlend_);
    rotor->setAlphaTest(alphaTest_);
    rotor->setPosition(position_);
    rotor->setOrientation(orientation_);
    rotor->setScale(scale_);
    rotor->setScene(&scene);
    rotor->updateWorldMatrix();
    rotor->setCollisionBody(rotor->loadCollisionShape(name, rotor->mesh()));
    WindmillRotor* made = rotor.get();
    if (scene.addObject(std::move(rotor))) rotor_ = made;
    return true;
}

void Windmill::updateWorldMatrix() {
    SceneObject::updateWorldMatrix();
    rotorMatrix_ = world_;
    unscaled_ = unscaledMatrix();
}

void Windmill::update(float dt) {
    rotationAngle_ += dt * rotationSpeed_;
    // An axis of zero length turns nothing.
    if (vec3LengthSq(rotationAxis_) > 0) rotorRotation_ = matrixRotationAxis(rotationAxis_, rotationAngle_);
    rotorMatrix_ = rotorRotation_ * world_;
    if (!rotor_) return;
    rotor_->setWorldMatrix(rotorMatrix_);
    if (CollisionBody* body = rotor_->collisionBody()) body->setMatrix(rotorRotation_ * unscaled_);
}

void Windmill::drawWith(RenderContext& context, const Matrix& world) {
    GfxDevice* device = context.getDevice();
    if (!device || !mesh_) return;
    if (alphaTest_) {
        device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
        device->setRenderState(GFXRS_ALPHAREF, 1);
        device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    }
    if (alphaBlend_) context.enableAlphaBlend();
    context.setWorldTransform(world);
    context.drawMesh(*mesh_);
    if (alphaTest_) device->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    if (alphaBlend_) context.disableAlphaBlend();
}

void Windmill::draw(RenderContext& context) { drawWith(context, world_); }

void Windmill::drawReflected(RenderContext& context, const Plane& plane) {
    drawWith(context, world_ * matrixReflect(plane));
}
