#include "world/objects/SkyBox.h"

#include <cmath>
#include <ostream>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kLo = 1.0f / 1024;
constexpr float kHi = 0.9990234375f;

struct FaceCorner {
    float x, y, z;  // signs of the half edge
    float u, v;
};

struct FaceTable {
    FaceCorner corners[4];
    Vec3 normal;
    bool firstWinding;  // (3, 2, 0), (0, 2, 1); else (0, 2, 3), (1, 2, 0)
};

const FaceTable kFaceTables[SkyBox::kFaces] = {
    // +y
    {{{-1, 1, 1, kHi, kHi}, {1, 1, 1, kHi, kLo}, {1, 1, -1, kLo, kLo}, {-1, 1, -1, kLo, kHi}}, {0, -1, 0}, true},
    // -y
    {{{-1, -1, 1, kHi, kLo}, {1, -1, 1, kHi, kHi}, {1, -1, -1, kLo, kHi}, {-1, -1, -1, kLo, kLo}}, {0, 1, 0}, false},
    // +z
    {{{-1, 1, 1, kLo, kLo}, {1, 1, 1, kHi, kLo}, {1, -1, 1, kHi, kHi}, {-1, -1, 1, kLo, kHi}}, {0, 0, -1}, false},
    // -z
    {{{-1, 1, -1, kHi, kLo}, {1, 1, -1, kLo, kLo}, {1, -1, -1, kLo, kHi}, {-1, -1, -1, kHi, kHi}}, {0, 0, 1}, true},
    // -x
    {{{-1, 1, -1, kLo, kLo}, {-1, 1, 1, kHi, kLo}, {-1, -1, 1, kHi, kHi}, {-1, -1, -1, kLo, kHi}}, {1, 0, 0}, false},
    // +x
    {{{1, 1, -1, kHi, kLo}, {1, 1, 1, kLo, kLo}, {1, -1, 1, kLo, kHi}, {1, -1, -1, kHi, kHi}}, {-1, 0, 0}, true},
};

}  // namespace

const char* const SkyBox::kFaceTextures[kFaces] = {"pos_y.bmp", "neg_y.bmp", "pos_z.bmp",
                                                   "neg_z.bmp", "neg_x.bmp", "pos_x.bmp"};

SkyBox::SkyBox() {
    type_ = ObjectType::SKY_BOX;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    visible_ = true;
}

SkyBox::~SkyBox() = default;

void SkyBox::faceGeometry(int face, float size, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const FaceTable& t = kFaceTables[face];
    vertices.assign(4, MeshVertex{});
    for (size_t i = 0; i < 4; ++i) {
        const FaceCorner& c = t.corners[i];
        vertices[i] = MeshVertex{c.x * size, c.y * size, c.z * size, t.normal.x, t.normal.y, t.normal.z, c.u, c.v};
    }
    if (t.firstWinding)
        indices = {3, 2, 0, 0, 2, 1};
    else
        indices = {0, 2, 3, 1, 2, 0};
}

void SkyBox::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << "SIZE " << size_ << "  \t";
}

bool SkyBox::readSceneLine(TokenReader& reader, Scene& scene) {
    float size = 0;
    reader.skip("SIZE");
    if (!reader.readFloat(size, "the sky box size")) return false;
    size_ = size;
    scene_ = &scene;
    world_ = matrixIdentity();
    for (int i = 0; i < kFaces; ++i) {
        std::vector<MeshVertex> vertices;
        std::vector<uint16_t> indices;
        faceGeometry(i, size_, vertices, indices);
        faces_[static_cast<size_t>(i)] = buildOwnedMesh(scene.context(), vertices, indices, ColorF{1, 1, 1, 1},
                                                        kFaceTextures[i], scene.landscapeFolder(), false);
    }
    centre_ = Vec3{};
    setRadius(size_ * std::sqrt(2.0f));
    return true;
}

void SkyBox::cullToView(RenderContext&) { visible_ = true; }

void SkyBox::cullToReflection(RenderContext&, const Matrix&, const Plane&) { reflectionVisible_ = true; }

void SkyBox::updateCameraDistance(const Vec3&) { cameraDistanceSquared_ = size_ * size_; }

void SkyBox::drawFaces(RenderContext& context, const Matrix& world) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    setStageAddress(*device, 0, GFXTADDRESS_CLAMP);
    context.setWorldTransform(world);
    for (const auto& f : faces_)
        if (f) context.drawMesh(*f);
    setStageAddress(*device, 0, GFXTADDRESS_WRAP);
}

void SkyBox::draw(RenderContext& context) {
    if (!context.getDevice()) return;
    context.disableFog();
    context.disableLighting();
    context.setZWriteEnable(0);
    drawFaces(context, world_);
    context.enableLighting();
    context.enableFog();
    context.setZWriteEnable(1);
}

void SkyBox::drawReflected(RenderContext& context, const Plane& plane) {
    if (!context.getDevice()) return;
    context.disableLighting();
    context.disableFog();
    drawFaces(context, world_ * matrixReflect(plane));
    context.enableLighting();
    context.enableFog();
}
