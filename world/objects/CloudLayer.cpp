#include "world/objects/CloudLayer.h"

#include <cmath>
#include <ostream>
#include <strings.h>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "world/objects/SceneryMesh.h"
#include "world/scene/Scene.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr int kMaxRimVertices = 65535;

}  // namespace

CloudLayer::CloudLayer() {
    type_ = ObjectType::CLOUDS;
    alphaBlend_ = true;
    collidable_ = false;
    castsShadows_ = false;
    receivesShadows_ = false;
    progressiveDetail_ = false;
    visible_ = true;
    reflectionVisible_ = true;
}

CloudLayer::~CloudLayer() = default;

void CloudLayer::buildGeometry(float radius, int n, float rimHeight, float centreHeight,
                               std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const float r = radius;
    vertices.assign(static_cast<size_t>(n) + 1, MeshVertex{});
    auto place = [r](MeshVertex& v, float x, float y, float z) {
        v.x = x;
        v.y = y;
        v.z = z;
        v.u = (x + r) / (2 * r);
        v.v = (z + r) / (2 * r);
    };
    place(vertices[0], 0, centreHeight, 0);
    for (int k = 1; k <= n; ++k) {
        float phi = 360.0f * static_cast<float>(k) / static_cast<float>(n - 1) * kDegrees;
        place(vertices[static_cast<size_t>(k)], r * std::cos(phi), rimHeight, r * std::sin(phi));
    }
    indices.clear();
    for (int j = 0; j <= n - 2; ++j) {
        indices.push_back(0);
        indices.push_back(static_cast<uint16_t>(j + 1));
        indices.push_back(static_cast<uint16_t>(j + 2));
    }
}

void CloudLayer::writeSceneLine(std::ostream& out) const {
    if (!savedToFile_) return;
    out << "TYPE " << objectTypeName(type_) << "  \t";
    out << (meshName_.empty() ? "NULL" : meshName_) << "  \t";
    out << "SIZE " << discRadius_ << " \t";
    out << "RES " << rimVertices_ << " \t";
    out << "POS " << rimHeight_ << " " << centreHeight_ << " \t";
    out << "TEX " << textureScale_ << " " << initialOffset_[0] << " " << initialOffset_[1] << " \t";
    out << "VEL " << velocity_.x << " " << velocity_.z << "  \t";
    out << "FOG " << fogStart_ << " " << fogEnd_ << "  \t";
}

bool CloudLayer::readSceneLine(TokenReader& reader, Scene& scene) {
    std::string_view name;
    float radius = 0, rimHeight = 0, centreHeight = 0, scale = 0, u = 0, v = 0, vx = 0, vz = 0, fogStart = 0,
          fogEnd = 0;
    int rim = 0;
    reader.read(name, "the cloud texture's file name");
    std::string texture(name);
    reader.skip("SIZE");
    reader.readFloat(radius, "the cloud radius");
    reader.skip("RES");
    reader.readInt(rim, "the rim vertex count");
    reader.skip("POS");
    reader.readFloat(rimHeight, "the rim height");
    reader.readFloat(centreHeight, "the centre height");
    reader.skip("TEX");
    reader.readFloat(scale, "the texture scale");
    reader.readFloat(u, "the u offset");
    reader.readFloat(v, "the v offset");
    reader.skip("VEL");
    reader.readFloat(vx, "the x velocity");
    reader.readFloat(vz, "the z velocity");
    reader.skip("FOG");
    reader.readFloat(fogStart, "the fog start");
    reader.readFloat(fogEnd, "the fog end");
    if (reader.failed()) return false;
    if (rim < 2 || rim > kMaxRimVertices) return reader.fail("a cloud layer needs 2 to 65535 rim vertices");
    if (!(radius > 0)) return reader.fail("a cloud layer needs a radius above 0");
    meshName_ = strcasecmp(texture.c_str(), "NULL") == 0 ? std::string() : texture;
    discRadius_ = radius;
    rimVertices_ = rim;
    rimHeight_ = rimHeight;
    centreHeight_ = centreHeight;
    textureScale_ = scale;
    initialOffset_[0] = u;
    initialOffset_[1] = v;
    velocity_ = Vec3{vx, 0, vz};
    fogStart_ = fogStart;
    fogEnd_ = fogEnd;
    scene_ = &scene;
    scrollOffset_[0] = initialOffset_[0];
    scrollOffset_[1] = initialOffset_[1];
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildGeometry(discRadius_, rimVertices_, rimHeight_, centreHeight_, vertices, indices);
    disc_ = buildOwnedMesh(scene.context(), vertices, indices, ColorF{1, 1, 1, 1}, meshName_, scene.landscapeFolder(),
                           true);
    mesh_ = disc_.get();
    world_ = matrixIdentity();
    centre_ = Vec3{};
    setRadius(1);
    return true;
}

void CloudLayer::update(float dt) {
    float b = textureScale_ / (2 * discRadius_);
    scrollOffset_[0] = wrapScrollOffset(scrollOffset_[0] + b * velocity_.x * dt);
    scrollOffset_[1] = wrapScrollOffset(scrollOffset_[1] + b * velocity_.z * dt);
}

void CloudLayer::cullToView(RenderContext&) { visible_ = true; }

void CloudLayer::cullToReflection(RenderContext&, const Matrix&, const Plane&) { visible_ = true; }

void CloudLayer::updateCameraDistance(const Vec3& eye) {
    float d = rimHeight_ - eye.y;
    cameraDistanceSquared_ = d * d;
}

void CloudLayer::drawWith(RenderContext& context, const Matrix& world, bool reflected) {
    GfxDevice* device = context.getDevice();
    if (!device || !disc_) return;
    context.disableLighting();
    context.setCullMode(GFXCULL_NONE);
    context.setZWriteEnable(0);
    if (!reflected && scene_) {
        context.setLinearFog(fogStart_, fogEnd_);
        context.setFogColour(scene_->light().clearColour);
    }
    Matrix texture = matrixScaling(textureScale_, textureScale_, textureScale_);
    texture.m[2][0] = textureScale_ * scrollOffset_[0];
    texture.m[2][1] = textureScale_ * scrollOffset_[1];
    setStageTextureTransform(*device, 0, texture);
    setStageAddress(*device, 0, GFXTADDRESS_MIRROR);
    context.enableAlphaBlend();
    context.setWorldTransform(world);
    context.drawMesh(*disc_);
    context.disableAlphaBlend();
    clearStageTextureTransform(*device, 0);
    setStageAddress(*device, 0, GFXTADDRESS_WRAP);
    context.enableLighting();
    context.setCullMode(reflected ? GFXCULL_CW : GFXCULL_CCW);
    context.setZWriteEnable(1);
    if (!reflected && scene_) {
        context.setLinearFog(scene_->light().fogStart, scene_->light().fogEnd);
        context.setFogColour(scene_->light().fogColour);
    }
}

void CloudLayer::draw(RenderContext& context) { drawWith(context, world_, false); }

void CloudLayer::drawReflected(RenderContext& context, const Plane& plane) {
    drawWith(context, world_ * matrixReflect(plane), true);
}
