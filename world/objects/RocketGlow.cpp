#include "world/objects/RocketGlow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/scene/Scene.h"

RocketGlow::RocketGlow(std::unique_ptr<Mesh> mesh) : SceneObject(mesh.get()), ownedMesh_(std::move(mesh)) {
    dynamic_ = true;
    alphaBlend_ = true;
    alphaTest_ = true;
    lit_ = false;
    collidable_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    savedToFile_ = false;
}

RocketGlow::~RocketGlow() = default;

void RocketGlow::update(float dt) {
    time_ += dt;
    level_ += hidden_ ? -kFallRate * dt : kRiseRate * dt;
    level_ = std::clamp(level_, 0.0f, 1.0f);
    float t = time_;
    flicker_ = 1 + 0.05f * (std::sin(16.38f * t) + std::sin(19.78f * t) + std::sin(13.38f * t) +
                            std::sin(11.17f * t) + std::sin(8.07f * t));
}

bool RocketGlow::drawn() const {
    if (hidden_ && level_ < kDrawnFrom) return false;
    return !(scene_ && scene_->renderingEnvironment());
}

void RocketGlow::draw(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!drawn() || !device) return;
    context.disableLighting();
    context.enableAlphaBlend();
    context.setZWriteEnable(0);
    uint32_t ambient = 0;
    device->getRenderState(GFXRS_AMBIENT, &ambient);
    context.setAmbientLight(0xffffffff);
    drawMatrix_ = matrixScaling(1, flicker_ * level_, 1) * world_;
    context.setWorldTransform(drawMatrix_);
    if (mesh_) context.drawMeshTranslucent(*mesh_, opacity_);
    context.disableAlphaBlend();
    context.setZWriteEnable(1);
    context.setAmbientLight(ambient);
    context.enableLighting();
}
