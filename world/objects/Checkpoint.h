#pragma once
// A race gate (CHKPNT): an ordinary object line, drawn (without depth
// writes) only while highlighted as the player's next gate. Its collision
// body is there whether drawn or not; the race tests the passage against it.
#include "world/scene/SceneObject.h"

class Checkpoint : public SceneObject {
public:
    Checkpoint();

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    // The scene's active gate is the highlighted one.
    void setCheckpointActive(bool active) override { highlighted_ = active; }

    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }

private:
    bool highlighted_ = false;
};
