#pragma once
// Plain terrain (TER_SQUARE): a mesh drawn by the ordinary object draw, with
// the terrain shadow map projected from above by the scene. Photo landscapes
// and scenes without splats use it.
#include "world/scene/SceneObject.h"

class TerrainSquare : public SceneObject {
public:
    TerrainSquare();
    // The base draw, only while the scene has no panorama.
    void draw(RenderContext& context) override;
};
