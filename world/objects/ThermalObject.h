#pragma once
// The translucent ring that shows a thermal (THERMAL_OBJECT): static, blended,
// two-sided, never collides, no shadows, drawn only while the scene shows
// thermals and not into environment maps or reflections. It owns its ring
// mesh, which Scene::addThermal builds.
#include <memory>

#include "world/scene/SceneObject.h"

struct Thermal;

class ThermalObject : public SceneObject {
public:
    // 50 points on each circle, joined by 49 quads.
    static constexpr int kRingPoints = 50;

    explicit ThermalObject(std::unique_ptr<Mesh> ring);
    ~ThermalObject() override;

    // The ring mesh of a thermal: 100 vertices, 294 indices; null without a
    // render context able to make meshes.
    static std::unique_ptr<Mesh> buildRing(RenderContext& context, const Thermal& thermal);

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void cullToView(RenderContext& context) override;
    void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) override;

private:
    bool shown() const;

    std::unique_ptr<Mesh> ring_;
};
