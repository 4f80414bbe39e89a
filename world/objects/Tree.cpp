#include "world/objects/Tree.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

Tree::Tree() {
    type_ = ObjectType::TREE;
    receivesShadows_ = false;
    progressiveDetail_ = false;
}

void Tree::setMesh(Mesh* mesh) {
    SceneObject::setMesh(mesh);
    alphaBlend_ = true;
    alphaTest_ = true;
}

void Tree::updateWorldMatrix() {
    SceneObject::updateWorldMatrix();
    modelMatrix_ = world_;
    modelMatrix_.m[3][0] = modelMatrix_.m[3][1] = modelMatrix_.m[3][2] = 0;
}

void Tree::update(float) {
    if (!scene_) return;
    const Vec3& eye = scene_->eye();
    Vec3 p{world_.m[3][0], world_.m[3][1], world_.m[3][2]};
    Matrix facing;
    // An eye straight above the trunk keeps the last turn.
    if (!facingMatrix(eye, Vec3{p.x, eye.y, p.z}, facing)) return;
    facing.m[3][0] = p.x;
    facing.m[3][1] = p.y;
    facing.m[3][2] = p.z;
    world_ = modelMatrix_ * facing;
}

void Tree::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    setStageAddress(*device, 0, GFXTADDRESS_CLAMP);
    SceneObject::draw(context);
    setStageAddress(*device, 0, GFXTADDRESS_WRAP);
}

void Tree::drawReflected(RenderContext& context, const Plane& plane) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    setStageAddress(*device, 0, GFXTADDRESS_CLAMP);
    SceneObject::drawReflected(context, plane);
    setStageAddress(*device, 0, GFXTADDRESS_WRAP);
}
