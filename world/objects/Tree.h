#pragma once
// A tree (TREE): a mesh, usually crossed see-through planes with the origin
// at the foot of the trunk, turned about the vertical every frame so its
// model's +z axis points horizontally away from the eye. Always drawn with
// alpha blending and alpha testing, its texture clamped. The collision body
// keeps the placed orientation: only the drawing turns.
#include "world/scene/SceneObject.h"

class Tree : public SceneObject {
public:
    Tree();

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    void setMesh(Mesh* mesh) override;
    void updateWorldMatrix() override;

    const Matrix& modelMatrix() const { return modelMatrix_; }

private:
    Matrix modelMatrix_;
};
