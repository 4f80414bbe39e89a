#pragma once
// The sky as a cube of six textured faces around the origin (SKY_BOX), in
// the order +y, -y, +z, -z, -x, +x with the images "pos_y.bmp", "neg_y.bmp",
// "pos_z.bmp", "neg_z.bmp", "neg_x.bmp" and "pos_x.bmp". Texture
// coordinates stop 1/1024 short of the edges, so clamped faces meet without
// seams. Always visible, also in the water reflection; the faces are its own.
#include <array>
#include <memory>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "world/scene/SceneObject.h"

class SkyBox : public SceneObject {
public:
    static constexpr int kFaces = 6;
    static const char* const kFaceTextures[kFaces];

    SkyBox();
    ~SkyBox() override;

    // Four vertices and two triangles of face `face` (0..5) for half edge `size`.
    static void faceGeometry(int face, float size, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void cullToView(RenderContext& context) override;
    void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) override;
    void updateCameraDistance(const Vec3& eye) override;
    void writeSceneLine(std::ostream& out) const override;
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    float size() const { return size_; }
    Mesh* face(int i) const { return faces_[static_cast<size_t>(i)].get(); }

private:
    void drawFaces(RenderContext& context, const Matrix& world);

    float size_ = 10000;
    std::array<std::unique_ptr<Mesh>, kFaces> faces_;
};
