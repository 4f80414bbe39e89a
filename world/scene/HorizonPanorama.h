#pragma once
// The surroundings of a photo landscape: six photographs of 60 degrees of
// heading each, drawn as full-viewport quads behind the scene and placed
// every frame from the camera's heading and pitch, so that they turn and
// tilt with the view. At most two strips show at once, so the view angle is
// held at 60 degrees or less. The band of the images shown never leaves
// them: the pitch is held inside the placement's limits and the band half
// its height inside 0..1.
#include <array>
#include <memory>

#include "platform/math/MathTypes.h"

class GraphicsDevice;
class RenderContext;
class Texture;
class PanoramaStrip;
struct SceneView;

// Degrees from `from` to `to`: heading about y, 0 along +z, 90 along +x,
// 0..360; pitch above the horizontal, -90..90.
float headingDegrees(const Vec3& from, const Vec3& to);
float pitchDegrees(const Vec3& from, const Vec3& to);

// One strip's quad in viewport pixels (x only; the quad spans the
// viewport's height) and texture coordinates.
struct PanoramaQuad {
    int strip = 0;
    float left = 0, right = 0;
    float uLeft = 0, uRight = 0;
    float vTop = 0, vBottom = 0;
};
struct PanoramaLayout {
    int count = 0;
    std::array<PanoramaQuad, 2> quads;
};

class HorizonPanorama {
public:
    static constexpr int kStripCount = 6;
    static constexpr float kMaxViewAngle = 60;

    HorizonPanorama();
    virtual ~HorizonPanorama();
    HorizonPanorama(const HorizonPanorama&) = delete;
    HorizonPanorama& operator=(const HorizonPanorama&) = delete;

    // Horizon row a (a fraction of the image height from the top) and the
    // pitch b the full image height spans: pitch limits -(1 - a) b and a b.
    void setPlacement(float horizonFraction, float pitchRange);
    // Degrees; above kMaxViewAngle it is held there.
    void setViewAngle(float degrees);
    // Takes the six textures (strip 0 to 5 in order of heading; any may be
    // none) and makes one full-viewport element per strip.
    void createStrips(std::array<std::unique_ptr<Texture>, kStripCount> textures, GraphicsDevice* graphicsDevice);
    void setHeading(float degrees) { heading_ = degrees; }
    // Held to the pitch limits.
    void setPitch(float degrees);

    // Where the strips go in a viewport of width x height pixels, with the
    // texel width of strip 0; nothing without a positive size.
    PanoramaLayout layout(float width, float height, float stripTexelWidth) const;
    // Nothing while strip 0 has no texture; a strip without one is drawn
    // white. Keeps a scene begun by the caller begun.
    void draw(GraphicsDevice* graphicsDevice);

    float heading() const { return heading_; }
    float pitch() const { return pitch_; }
    float minPitch() const { return minPitch_; }
    float maxPitch() const { return maxPitch_; }
    float horizonFraction() const { return horizonFraction_; }
    float pitchRange() const { return pitchRange_; }
    float viewAngle() const { return viewAngle_; }
    Texture* stripTexture(int k) const { return stripTextures_[static_cast<size_t>(k)].get(); }

private:
    float heading_ = 0;
    float pitch_ = 0;
    float minPitch_ = -50, maxPitch_ = 50;
    float horizonFraction_ = 0.66f;
    float pitchRange_ = 100;
    float viewAngle_ = 54;
    std::array<std::unique_ptr<Texture>, kStripCount> stripTextures_;
    std::array<std::unique_ptr<PanoramaStrip>, kStripCount> strips_;
};

// The vertical field of view, in radians, of a view `horizontalDegrees`
// wide at `aspect` (width / height).
float verticalFieldOfView(float horizontalDegrees, float aspect);

// The panorama's part of a scene's frame, before anything else is drawn:
// the projection of the panorama's view angle (its vertical angle stored in
// the view's fieldOfView), heading and pitch from the eye to the target, and
// the strips drawn with z-writing off. With `keepProjection` (while an
// environment map is drawn with its own) the projection is left alone.
void drawPanoramaStep(HorizonPanorama& panorama, RenderContext& context, SceneView& view, const Vec3& eye,
                      const Vec3& target, bool keepProjection);
