#pragma once
// The sun (SUN): two camera-facing quads of "sun.kwi" at POS, drawn
// additively without fog or light, turning in opposite directions. While
// the sun lies in the view and nothing solid stands between it and the eye
// it glares: the outer quad grows from the minimum to the maximum size
// within 0.1 s, and is drawn over everything. Never drawn into reflections
// or environment maps. The scene runs its occlusion test every frame.
#include <memory>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "world/scene/SceneObject.h"

class Sun : public SceneObject {
public:
    static constexpr const char* kTextureName = "sun.kwi";
    // Glare per second while rising or falling.
    static constexpr float kGlareRate = 10;

    Sun();
    ~Sun() override;

    static void quadGeometry(std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

    // Clears the in-view flag when the ray from the eye towards the sun's
    // centre meets the mesh of an object that can hide it (not sky, water,
    // particles, emitters, bullets or thermal rings). Null entries are passed over.
    void testOcclusion(const std::vector<SceneObject*>& objects, const Vec3& eye);

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    void cullToView(RenderContext& context) override;
    void updateCameraDistance(const Vec3& eye) override;
    void writeSceneLine(std::ostream& out) const override;
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    float glare() const { return glare_; }
    bool inView() const { return inView_; }
    void setInView(bool on) { inView_ = on; }
    float minSize() const { return minSize_; }
    float maxSize() const { return maxSize_; }
    const Matrix& innerMatrix() const { return innerMatrix_; }
    const Vec3& innerColour() const { return innerColour_; }
    const Vec3& outerColour() const { return outerColour_; }
    // The outer quad is drawn only when no inner colour component is 0.
    bool drawsOuterQuad() const;

private:
    bool renderingEnvironment() const;

    float minSize_ = 1000;
    float maxSize_ = 4000;
    float glare_ = 1;
    Matrix innerMatrix_;
    float spinAngle_ = 0;
    float spinSpeed_ = 3.14159265358979f / 256;
    Vec3 innerColour_{1, 1, 1};
    Vec3 outerColour_{0, 0, 0};
    bool inView_ = false;
    std::unique_ptr<Mesh> quad_;
};
