#pragma once
// Rain or snow: textured quads in a box that travels with the camera, drawn
// as pre-transformed vertices. One dynamic vertex buffer, rewritten with
// discard each frame with the visible quads only, and one static 16-bit index
// buffer; one draw call. Without a device (or when a buffer cannot be made)
// there are no buffers and the precipitation neither moves nor draws.
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"
#include "world/scene/PrecipitationField.h"

class RenderContext;
struct PrecipitationRow;

class Precipitation {
public:
    // The texture ("weather.tga" of the landscape) may be missing: quads are
    // then drawn untextured.
    explicit Precipitation(std::unique_ptr<Texture> texture);
    // The precipitation a scene file's row asks for, textured with
    // "weather.tga" of the landscape folder; null when the row asks for
    // none or refuses its values (`error` then says why).
    static std::unique_ptr<Precipitation> fromRow(RenderContext& context, const std::string& landscapeFolder,
                                                  const PrecipitationRow& row, std::string& error);
    ~Precipitation();
    Precipitation(const Precipitation&) = delete;
    Precipitation& operator=(const Precipitation&) = delete;

    // The particles (see PrecipitationField::create) and the buffers; false
    // with `error` when the field refuses.
    bool create(RenderContext& context, float size, int count, const Vec3& baseVelocity, std::string& error);
    // The height of a quad, in units of the default.
    void setParticleSize(float size) { particleSize_ = size; }
    float particleSize() const { return particleSize_; }

    // Once per frame after the physics steps.
    void update(float dt);
    // At the end of the scene's render, with the device's current view,
    // projection and viewport.
    void draw(RenderContext& context, const Vec3& eye);

    bool hasBuffers() const { return vertices_ && indices_; }
    // Quads written by the last draw.
    int drawnCount() const { return drawnCount_; }
    const PrecipitationField& field() const { return field_; }
    PrecipitationField& field() { return field_; }

private:
    void releaseBuffers();

    std::unique_ptr<Texture> texture_;
    PrecipitationField field_;
    float particleSize_ = 1;
    GfxVertexBuffer* vertices_ = nullptr;
    GfxIndexBuffer* indices_ = nullptr;
    int drawnCount_ = 0;
};
