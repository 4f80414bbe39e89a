#include "world/objects/SkyDome.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;

}  // namespace

SkyDome::SkyDome() {
    type_ = ObjectType::SKY_DOME;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    visible_ = true;
}

SkyDome::~SkyDome() = default;

void SkyDome::buildGeometry(float r, float h, int rings, int segments, std::vector<MeshVertex>& vertices,
                            std::vector<uint16_t>& indices) {
    const int a = rings, b = segments;
    vertices.assign(static_cast<size_t>(a) * static_cast<size_t>(b) + 1, MeshVertex{});
    indices.clear();
    MeshVertex& top = vertices[0];
    top.y = h;
    top.ny = 1;
    top.u = top.v = 0.5f;
    const float d = kPi * std::sqrt((r * r + h * h) / 2);
    for (int i = 1; i <= a; ++i) {
        float theta = 90.0f * static_cast<float>(i) / static_cast<float>(a) * kDegrees;
        float rho = r * std::sin(theta), y = h * std::cos(theta);
        float k = 0.5f - std::sqrt(y * y + (r - rho) * (r - rho)) / d;
        for (int c = 1; c <= b; ++c) {
            float phi = 360.0f * static_cast<float>(c) / static_cast<float>(b - 1) * kDegrees;
            MeshVertex& v = vertices[static_cast<size_t>((i - 1) * b + c)];
            v.x = rho * std::cos(phi);
            v.y = y;
            v.z = rho * std::sin(phi);
            v.ny = 1;
            v.u = 0.5f - k * std::cos(phi);
            v.v = 0.5f - k * std::sin(phi);
        }
    }
    auto push = [&indices](int p, int q, int s) {
        indices.push_back(static_cast<uint16_t>(p));
        indices.push_back(static_cast<uint16_t>(q));
        indices.push_back(static_cast<uint16_t>(s));
    };
    for (int s = 0; s <= b - 2; ++s) push(0, s + 1, s + 2);
    for (int t = 0; t <= a - 2; ++t) {
        int p = t * b + 1;
        for (int j = 0; j <= b - 2; ++j) {
            push(p + j, p + j + b, p + j + 1);
            push(p + j + 1, p + j + b, p + j + 1 + b);
        }
    }
}

// ---------------------------------------------------------------- scene line

void SkyDome::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << "SIZE " << radius_ << " " << height_ << "  \t";
    out << "RES " << rings_ << " " << segments_ << " \t";
    out << "TEX " << textureScale_ << " " << textureOffset_ << "  \t";
}

bool SkyDome::readSceneLine(TokenReader& reader, Scene& scene) {
    float radius = 0, height = 0, scale = 0, offset = 0;
    int rings = 0, segments = 0;
    reader.skip("SIZE");
    reader.readFloat(radius, "the dome radius");
    reader.readFloat(height, "the dome height");
    reader.skip("RES");
    reader.readInt(rings, "the ring count");
    reader.readInt(segments, "the segment count");
    reader.skip("TEX");
    reader.readFloat(scale, "the texture scale");
    reader.readFloat(offset, "the texture offset");
    if (reader.failed()) return false;
    if (rings < 1) return reader.fail("a sky dome needs at least 1 ring");
    if (segments < 2) return reader.fail("a sky dome needs at least 2 segments");
    if (static_cast<long long>(rings) * segments + 1 > static_cast<long long>(kMaxMeshVertices))
        return reader.fail("a sky dome of more than 65536 vertices cannot be drawn");
    radius_ = radius;
    height_ = height;
    rings_ = rings;
    segments_ = segments;
    textureScale_ = scale;
    textureOffset_ = offset;
    scene_ = &scene;
    world_ = matrixIdentity();

    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildGeometry(radius_, height_, rings_, segments_, vertices, indices);
    dome_ = buildOwnedMesh(scene.context(), vertices, indices, ColorF{1, 1, 1, 1}, kTextureName,
                           scene.landscapeFolder(), true);
    mesh_ = dome_.get();
    centre_ = Vec3{};
    setRadius(radius_);
    return true;
}

// ---------------------------------------------------------------- per frame

void SkyDome::cullToView(RenderContext&) { visible_ = true; }

void SkyDome::cullToReflection(RenderContext&, const Matrix&, const Plane&) { reflectionVisible_ = true; }

void SkyDome::updateCameraDistance(const Vec3&) { cameraDistanceSquared_ = radius_ * radius_; }

void SkyDome::drawWith(RenderContext& context, const Matrix& world, bool depthWritesOff) {
    GfxDevice* device = context.getDevice();
    if (!device || !dome_) return;
    Matrix texture = matrixScaling(textureScale_, textureScale_, textureScale_);
    texture.m[2][0] = textureOffset_;
    texture.m[2][1] = textureOffset_;
    setStageTextureTransform(*device, 0, texture);
    setStageAddress(*device, 0, GFXTADDRESS_MIRROR);
    context.disableFog();
    context.disableLighting();
    if (depthWritesOff) context.setZWriteEnable(0);
    context.setWorldTransform(world);
    context.drawMesh(*dome_);
    context.enableLighting();
    context.enableFog();
    if (depthWritesOff) context.setZWriteEnable(1);
    clearStageTextureTransform(*device, 0);
    setStageAddress(*device, 0, GFXTADDRESS_WRAP);
}

void SkyDome::draw(RenderContext& context) { drawWith(context, world_, true); }

void SkyDome::drawReflected(RenderContext& context, const Plane& plane) {
    drawWith(context, world_ * matrixReflect(plane), false);
}
