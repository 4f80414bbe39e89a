#pragma once
// A mesh laid on another surface (DECAL), such as a runway's markings. It
// is drawn with the viewport's depth range moved towards the viewer by OFF
// steps and a depth bias, so it wins against the surface beneath, and it
// sorts before every other object of a near-first list and after every
// other of a far-first list.
#include "world/scene/SceneObject.h"

class Decal : public SceneObject {
public:
    // The depth range moves by OFF times this.
    static constexpr float kDepthStep = 3.8147e-6f;

    Decal();

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void updateCameraDistance(const Vec3& eye) override;
    void writeSceneLine(std::ostream& out) const override;
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    int depthSteps() const { return depthSteps_; }
    float depthOffset() const { return depthOffset_; }

private:
    void shiftViewport(GfxDevice& device, GfxViewport& kept) const;

    int depthSteps_ = 1;
    float depthOffset_ = 1.52588e-5f;
};
