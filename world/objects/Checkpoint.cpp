#include "world/objects/Checkpoint.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"

Checkpoint::Checkpoint() { type_ = ObjectType::CHKPNT; }

void Checkpoint::draw(RenderContext& context) {
    if (!highlighted_ || !context.getDevice()) return;
    context.setZWriteEnable(0);
    SceneObject::draw(context);
    context.setZWriteEnable(1);
}

void Checkpoint::drawReflected(RenderContext& context, const Plane& plane) {
    if (highlighted_) SceneObject::drawReflected(context, plane);
}
