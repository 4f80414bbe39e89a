#include "world/scene/HorizonPanorama.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/ScreenElement.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneRecords.h"

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kTurnsPerDegree = 0.0027777778f;

}  // namespace

// A full-viewport element whose corners the panorama places itself.
class PanoramaStrip : public ScreenElement {
public:
    PanoramaStrip(GraphicsDevice* graphicsDevice, Texture* texture)
        : ScreenElement(0, 0, 1, 1, graphicsDevice, texture, nullptr) {}

    // Corners top-left, top-right, bottom-right, bottom-left.
    void place(const PanoramaQuad& q, float top, float bottom, float xOffset) {
        const float xs[4] = {q.left, q.right, q.right, q.left};
        const float ys[4] = {top, top, bottom, bottom};
        const float us[4] = {q.uLeft, q.uRight, q.uRight, q.uLeft};
        const float vs[4] = {q.vTop, q.vTop, q.vBottom, q.vBottom};
        for (int i = 0; i < 4; ++i) {
            vertices[i].x = xs[i] + xOffset;
            vertices[i].y = ys[i];
            vertices[i].u = us[i];
            vertices[i].v = vs[i];
        }
    }
};

float headingDegrees(const Vec3& from, const Vec3& to) {
    Vec3 d = to - from;
    d.y = 0;
    d = vec3Normalize(d);
    float c = std::clamp(d.z, -1.0f, 1.0f);
    float a = std::acos(c) * kDegreesPerRadian;
    if (d.x < 0) a = 360 - a;
    if (a > 360) a -= 360;
    return a;
}

float pitchDegrees(const Vec3& from, const Vec3& to) {
    Vec3 n = vec3Normalize(to - from);
    Vec3 g = vec3Normalize(Vec3{n.x, 0, n.z});
    float c = std::clamp(vec3Dot(n, g), -1.0f, 1.0f);
    float a = std::acos(c) * kDegreesPerRadian;
    return n.y >= 0 ? a : -a;
}

HorizonPanorama::HorizonPanorama() = default;
HorizonPanorama::~HorizonPanorama() = default;

void HorizonPanorama::setPlacement(float horizonFraction, float pitchRange) {
    horizonFraction_ = horizonFraction;
    pitchRange_ = pitchRange;
    minPitch_ = -(1 - horizonFraction) * pitchRange;
    maxPitch_ = horizonFraction * pitchRange;
}

void HorizonPanorama::setViewAngle(float degrees) { viewAngle_ = std::min(degrees, kMaxViewAngle); }

void HorizonPanorama::setPitch(float degrees) {
    pitch_ = std::max(std::min(degrees, maxPitch_), minPitch_);
}

void HorizonPanorama::createStrips(std::array<std::unique_ptr<Texture>, kStripCount> textures,
                                   GraphicsDevice* graphicsDevice) {
    strips_ = {};
    stripTextures_ = std::move(textures);
    for (size_t k = 0; k < kStripCount; ++k)
        strips_[k] = std::make_unique<PanoramaStrip>(graphicsDevice, stripTextures_[k].get());
}

PanoramaLayout HorizonPanorama::layout(float width, float height, float stripTexelWidth) const {
    PanoramaLayout out;
    const float viewAngle = std::min(viewAngle_, kMaxViewAngle);
    if (!(width > 0) || !(height > 0) || !(viewAngle > 0) || !(stripTexelWidth > 0)) return out;
    float t = maxPitch_ > minPitch_ ? (pitch_ - minPitch_) / (maxPitch_ - minPitch_) : 0.5f;
    const float w = viewAngle * kTurnsPerDegree;
    // Headings outside 0..360 (or not finite) come back into one turn.
    float h0 = std::isfinite(heading_) ? heading_ * kTurnsPerDegree - w / 2 : -w / 2;
    h0 -= std::floor(h0);
    const float vSpan = (1 / (width / height)) * (120 / viewAngle) * w * 3;
    const float half = vSpan / 2;
    if (t <= half) t = half;
    if (t >= 1 - half) t = 1 - half;
    const float vTop = 1 - t - half;
    const float vBottom = vTop + vSpan;

    const float x = std::fmod(6 * h0, 6.0f);
    const int first = static_cast<int>(x);
    const float frac = x - static_cast<float>(first);
    const float span = 6 * w;
    const float endPos = span + frac;
    const int last = first + std::min(static_cast<int>(endPos), 1);
    const float halfTexel = 0.5f / stripTexelWidth;
    const float split = (1 - frac) * width / span;
    for (int i = 0; i <= last - first; ++i) {
        PanoramaQuad& q = out.quads[static_cast<size_t>(i)];
        q.strip = (first + i) % kStripCount;
        q.vTop = vTop;
        q.vBottom = vBottom;
        if (i == 0) {
            q.left = 0;
            q.uLeft = frac;
            if (endPos > 1) {
                q.right = split;
                q.uRight = 1 - halfTexel;
            } else {
                q.right = width;
                q.uRight = endPos;
            }
        } else {
            q.left = split;
            q.uLeft = halfTexel;
            q.right = width;
            q.uRight = endPos - 1;
        }
        out.count = i + 1;
    }
    return out;
}

void HorizonPanorama::draw(GraphicsDevice* graphicsDevice) {
    GfxDevice* device = graphicsDevice ? graphicsDevice->getD3DDevice() : nullptr;
    Texture* first = stripTextures_[0].get();
    if (!device || !first) return;
    GfxViewport viewport;
    device->getViewport(&viewport);
    PanoramaLayout placed = layout(static_cast<float>(viewport.width), static_cast<float>(viewport.height),
                                   static_cast<float>(first->getWidth()));
    // Elements begin and end a scene of their own: end the caller's for the
    // while and begin it again after.
    bool callerInScene = !failed(device->endScene());
    const float top = static_cast<float>(viewport.y);
    const float bottom = top + static_cast<float>(viewport.height);
    for (int i = 0; i < placed.count; ++i) {
        const PanoramaQuad& q = placed.quads[static_cast<size_t>(i)];
        PanoramaStrip* strip = strips_[static_cast<size_t>(q.strip)].get();
        if (!strip) continue;
        strip->place(q, top, bottom, static_cast<float>(viewport.x));
        strip->draw(graphicsDevice, 0xffffffff);
    }
    if (callerInScene) device->beginScene();
}

float verticalFieldOfView(float horizontalDegrees, float aspect) {
    float halfWidth = std::tan(horizontalDegrees / kDegreesPerRadian * 0.5f);
    return 2 * std::atan(halfWidth / std::max(aspect, 1e-6f));
}

void drawPanoramaStep(HorizonPanorama& panorama, RenderContext& context, SceneView& view, const Vec3& eye,
                      const Vec3& target, bool keepProjection) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    if (!keepProjection) {
        GfxViewport viewport;
        device->getViewport(&viewport);
        float aspect = RenderContext::aspectOf(static_cast<int>(viewport.width), static_cast<int>(viewport.height));
        float angle = std::min(panorama.viewAngle(), HorizonPanorama::kMaxViewAngle);
        view.fieldOfView = verticalFieldOfView(angle, aspect);
        context.setProjectionTransform(matrixPerspectiveFovLH(view.fieldOfView, aspect, view.nearPlane, view.farPlane));
    }
    panorama.setHeading(headingDegrees(eye, target));
    panorama.setPitch(pitchDegrees(eye, target));
    context.setZWriteEnable(0);
    panorama.draw(context.getGraphicsDevice());
    context.setZWriteEnable(1);
}
