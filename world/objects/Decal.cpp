#include "world/objects/Decal.h"

#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/system/TokenReader.h"

Decal::Decal() {
    type_ = ObjectType::DECAL;
    collidable_ = false;
    castsShadows_ = false;
}

void Decal::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    SceneObject::writeSceneLine(out);
    out << "OFF " << depthSteps_ << "  \t";
}

bool Decal::readSceneLine(TokenReader& reader, Scene& scene) {
    if (!SceneObject::readSceneLine(reader, scene)) return false;
    int steps = 0;
    reader.skip("OFF");
    if (!reader.readInt(steps, "the depth offset steps")) return false;
    depthSteps_ = steps;
    depthOffset_ = static_cast<float>(steps) * kDepthStep;
    return true;
}

void Decal::updateCameraDistance(const Vec3& eye) {
    SceneObject::updateCameraDistance(eye);
    cameraDistanceSquared_ *= -0.0002f;
}

void Decal::shiftViewport(GfxDevice& device, GfxViewport& kept) const {
    device.getViewport(&kept);
    GfxViewport shifted = kept;
    shifted.minZ -= depthOffset_;
    shifted.maxZ -= depthOffset_;
    device.setViewport(&shifted);
}

void Decal::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    GfxViewport kept;
    shiftViewport(*device, kept);
    context.setZWriteEnable(0);
    context.setZBias(1);
    SceneObject::draw(context);
    context.setZBias(0);
    context.setZWriteEnable(1);
    device->setViewport(&kept);
}

void Decal::drawReflected(RenderContext& context, const Plane& plane) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    GfxViewport kept;
    shiftViewport(*device, kept);
    SceneObject::drawReflected(context, plane);
    device->setViewport(&kept);
}
