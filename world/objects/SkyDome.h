#pragma once
// The textured dome of the sky (SKY_DOME): a top vertex and rings of
// vertices below it, textured "dome.kwi" polar (the top at the texture's
// centre, the rim at radius 0.5). Drawn without fog, light or depth writes;
// always visible, also in the water reflection. Its mesh is its own.
#include <memory>
#include <vector>

#include "platform/mesh/MeshTypes.h"

#include "world/scene/SceneObject.h"

class SkyDome : public SceneObject {
public:
    static constexpr const char* kTextureName = "dome.kwi";

    SkyDome();
    ~SkyDome() override;

    // The dome's vertices and indices for radius, height, rings and
    // segments (rings at least 1, segments at least 2).
    static void buildGeometry(float radius, float height, int rings, int segments, std::vector<MeshVertex>& vertices,
                              std::vector<uint16_t>& indices);

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void cullToView(RenderContext& context) override;
    void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) override;
    void updateCameraDistance(const Vec3& eye) override;
    void writeSceneLine(std::ostream& out) const override;
    // Refuses rings below 1, segments below 2 and more vertices than 16-bit
    // indices reach.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    float domeRadius() const { return radius_; }
    float domeHeight() const { return height_; }
    int rings() const { return rings_; }
    int segments() const { return segments_; }

private:
    void drawWith(RenderContext& context, const Matrix& world, bool depthWritesOff);

    float radius_ = 10000;
    float height_ = 3000;
    float textureScale_ = 1;
    float textureOffset_ = 0;
    int rings_ = 4;
    int segments_ = 41;
    std::unique_ptr<Mesh> dome_;
};
