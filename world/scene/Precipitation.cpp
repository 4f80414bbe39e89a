#include "world/scene/Precipitation.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ScreenVertex.h"
#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "world/scene/SceneFile.h"

namespace {

constexpr uint32_t kVertexFormat = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1;
constexpr uint32_t kStride = sizeof(ScreenVertex);
constexpr float kHalfWidthScale = 0.025f;
constexpr float kHalfHeightScale = 0.03325f;
constexpr uint32_t kWhite = 0xffffffff;

// Corner order of every quad: (left, top), (right, top), (left, bottom),
// (right, bottom).
constexpr float kCornerU[4] = {0, 1, 0, 1};
constexpr float kCornerV[4] = {0, 0, 1, 1};

}  // namespace

Precipitation::Precipitation(std::unique_ptr<Texture> texture) : texture_(std::move(texture)) {}

Precipitation::~Precipitation() { releaseBuffers(); }

std::unique_ptr<Precipitation> Precipitation::fromRow(RenderContext& context, const std::string& landscapeFolder,
                                                      const PrecipitationRow& row, std::string& error) {
    if (!row.present || row.count < 1) return nullptr;
    std::unique_ptr<Texture> texture;
    if (GfxDevice* device = context.getDevice())
        if (std::optional<std::string> path = paths::resolveInside("weather.tga", landscapeFolder)) {
            Texture* loaded = nullptr;
            if (succeeded(loadTexture(device, path->c_str(), &loaded)) && loaded)
                texture.reset(loaded);
            else
                std::fprintf(stderr, "precipitation: %s did not load; the quads are drawn untextured\n",
                             path->c_str());
        }
    auto made = std::make_unique<Precipitation>(std::move(texture));
    if (!made->create(context, row.boxSize, row.count, row.baseVelocity, error)) return nullptr;
    made->setParticleSize(row.particleSize);
    return made;
}

void Precipitation::releaseBuffers() {
    if (vertices_) vertices_->release();
    if (indices_) indices_->release();
    vertices_ = nullptr;
    indices_ = nullptr;
}

bool Precipitation::create(RenderContext& context, float size, int count, const Vec3& baseVelocity,
                           std::string& error) {
    releaseBuffers();
    if (!field_.create(size, count, baseVelocity, error)) return false;
    GfxDevice* device = context.getDevice();
    if (!device) return true;
    uint32_t n = static_cast<uint32_t>(field_.count());
    if (failed(device->createVertexBuffer(n * 4 * kStride, GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, kVertexFormat,
                                          GFXPOOL_DEFAULT, &vertices_)) ||
        failed(device->createIndexBuffer(n * 6 * sizeof(uint16_t), GFXUSAGE_WRITEONLY, GFXFMT_INDEX16,
                                         GFXPOOL_DEFAULT, &indices_))) {
        std::fprintf(stderr, "precipitation: the vertex or index buffer could not be made; none is drawn\n");
        releaseBuffers();
        return true;
    }
    uint8_t* bytes = nullptr;
    if (succeeded(vertices_->lock(0, 0, &bytes, 0))) {
        for (uint32_t i = 0; i < n * 4; ++i) {
            ScreenVertex v = makeScreenVertex(0, 0, 0, 1, kWhite, kCornerU[i % 4], kCornerV[i % 4]);
            std::memcpy(bytes + i * kStride, &v, kStride);
        }
        vertices_->unlock();
    }
    if (succeeded(indices_->lock(0, 0, &bytes, 0))) {
        std::vector<uint16_t> list(static_cast<size_t>(n) * 6);
        for (uint32_t i = 0; i < n; ++i) {
            uint16_t b = static_cast<uint16_t>(4 * i);
            uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3),
                                static_cast<uint16_t>(b + 2)};
            std::memcpy(&list[static_cast<size_t>(i) * 6], quad, sizeof quad);
        }
        std::memcpy(bytes, list.data(), list.size() * sizeof(uint16_t));
        indices_->unlock();
    }
    return true;
}

void Precipitation::update(float dt) {
    if (hasBuffers()) field_.update(dt);
}

void Precipitation::draw(RenderContext& context, const Vec3& eye) {
    drawnCount_ = 0;
    GfxDevice* device = context.getDevice();
    if (!hasBuffers() || !device) return;
    Matrix view, projection;
    GfxViewport viewport;
    device->getTransform(GFXTS_VIEW, &view);
    device->getTransform(GFXTS_PROJECTION, &projection);
    device->getViewport(&viewport);
    float halfW = static_cast<float>(viewport.width) * 0.5f, halfH = static_cast<float>(viewport.height) * 0.5f;
    Matrix toViewport = matrixIdentity();
    toViewport.m[0][0] = halfW;
    toViewport.m[3][0] = halfW;
    toViewport.m[1][1] = -halfH;
    toViewport.m[3][1] = halfH;
    Matrix m = view * projection * toViewport;

    float backWidth = static_cast<float>(viewport.width), backHeight = static_cast<float>(viewport.height);
    if (GraphicsDevice* graphics = context.getGraphicsDevice()) {
        backWidth = static_cast<float>(graphics->getBackBufferWidth());
        backHeight = static_cast<float>(graphics->getBackBufferHeight());
    }
    float halfWidth = field_.halfWidth();

    uint8_t* bytes = nullptr;
    if (failed(vertices_->lock(0, 0, &bytes, GFXLOCK_DISCARD))) return;
    int written = 0;
    for (int i = 0; i < field_.count(); ++i) {
        Vec3 w = field_.worldPoint(i, eye);
        Vec3 s = vec3TransformCoord(w, m);
        if (s.z > 1 || s.z <= 0) continue;
        float l = 1 / (vec3Length(w - eye) * 10 / halfWidth + 1);
        float dx = l * backWidth * kHalfWidthScale;
        float dy = l * backHeight * particleSize_ * kHalfHeightScale;
        const float xs[4] = {s.x - dx, s.x + dx, s.x - dx, s.x + dx};
        const float ys[4] = {s.y - dy, s.y - dy, s.y + dy, s.y + dy};
        for (int k = 0; k < 4; ++k) {
            ScreenVertex v = makeScreenVertex(xs[k], ys[k], s.z, 1, kWhite, kCornerU[k], kCornerV[k]);
            std::memcpy(bytes + static_cast<size_t>(written * 4 + k) * kStride, &v, kStride);
        }
        ++written;
    }
    vertices_->unlock();
    drawnCount_ = written;
    if (written == 0) return;

    context.setZWriteEnable(0);
    context.setCullMode(GFXCULL_NONE);
    context.enableAlphaBlend();
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    context.setTexture(0, texture_ ? texture_->getD3DTexture() : nullptr);
    device->setVertexShader(kVertexFormat);
    device->setStreamSource(0, vertices_, kStride);
    device->setIndices(indices_, 0);
    device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, static_cast<uint32_t>(written * 4), 0,
                                 static_cast<uint32_t>(written * 2));
    context.setZWriteEnable(1);
    context.setCullMode(GFXCULL_CCW);
    context.disableAlphaBlend();
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
}
