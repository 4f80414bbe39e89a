#pragma once
// A layer of clouds (CLOUDS): a disc whose centre stands above its rim,
// textured with the image named on its line, whose texture drifts with VEL.
// Drawn blended, from both sides, without light or depth writes, in its own
// linear fog in the scene's clear colour; always visible, also in the water
// reflection. Its mesh is its own.
#include <memory>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "world/scene/SceneObject.h"

class CloudLayer : public SceneObject {
public:
    CloudLayer();
    ~CloudLayer() override;

    // The centre and `rimVertices` rim points (at least 2), the last on top
    // of the first.
    static void buildGeometry(float radius, int rimVertices, float rimHeight, float centreHeight,
                              std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    void cullToView(RenderContext& context) override;
    void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) override;
    void updateCameraDistance(const Vec3& eye) override;
    void writeSceneLine(std::ostream& out) const override;
    // Refuses rim vertices outside 2..65535 and a radius of 0 or less.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    float scrollU() const { return scrollOffset_[0]; }
    float scrollV() const { return scrollOffset_[1]; }
    float discRadius() const { return discRadius_; }
    int rimVertices() const { return rimVertices_; }

private:
    void drawWith(RenderContext& context, const Matrix& world, bool reflected);

    float scrollOffset_[2] = {0, 0};
    Vec3 velocity_{15, 0, 15};
    float textureScale_ = 1;
    float initialOffset_[2] = {0, 0};
    float discRadius_ = 1000;
    float centreHeight_ = 600;
    float rimHeight_ = 500;
    int rimVertices_ = 25;
    float fogStart_ = 200;
    float fogEnd_ = 1000;
    std::unique_ptr<Mesh> disc_;
};
