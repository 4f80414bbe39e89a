#include "world/objects/TerrainSquare.h"

#include "world/scene/Scene.h"

TerrainSquare::TerrainSquare() {
    type_ = ObjectType::TER_SQUARE;
    collidable_ = false;
    receivesShadows_ = true;
    castsShadows_ = false;
}

void TerrainSquare::draw(RenderContext& context) {
    if (scene_ && scene_->hasPanorama()) return;
    SceneObject::draw(context);
}
