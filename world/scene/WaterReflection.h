#pragma once
// The scene's water reflection: the render targets made once per scene, and
// the pass of each frame that draws the world mirrored in the first water
// object's plane into a texture and hands it to the water that lies at that
// level. The scene owns one and calls it after its draw lists are sorted and
// the terrain is drawn; water draws project the texture onto themselves.
//
// Targets need projected texture coordinates, a render-target texture in the
// back-buffer format and a D24S8 depth surface; without any of them (or with
// a reflection size below 1) there is no reflection and nothing fails.
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"

class Scene;
class SceneObject;

class WaterReflection {
public:
    explicit WaterReflection(Scene& scene);
    ~WaterReflection();
    WaterReflection(const WaterReflection&) = delete;
    WaterReflection& operator=(const WaterReflection&) = delete;

    // From the scene's init; false (and nothing held) when the device cannot
    // reflect or the reflection size is below 1.
    bool createTargets();
    void releaseTargets();
    bool available() const { return depth_ != nullptr; }
    GfxTexture* texture() const { return texture_; }

    // One frame's reflection, with the scene's camera of this frame: nothing
    // (and no texture for any water) without targets, without water, or with
    // the eye at or below the first water's level; else the mirrored lists,
    // the pass, and the texture for each water at that level. True when the
    // reflection was drawn.
    bool render();

    // The lists of the last pass, in drawing order.
    const std::vector<SceneObject*>& reflectedOpaque() const { return opaque_; }
    const std::vector<SceneObject*>& reflectedTransparent() const { return transparent_; }

private:
    void cullAndList(const Matrix& mirror, const Plane& plane);
    bool drawPass(const Matrix& mirror, const Plane& plane);
    void handOut(GfxBaseTexture* texture, float level);

    Scene& scene_;
    GfxTexture* texture_ = nullptr;
    GfxSurface* target_ = nullptr;
    GfxSurface* depth_ = nullptr;
    int size_ = 0;
    std::vector<SceneObject*> opaque_, transparent_;
    std::vector<SceneObject*> splatSquares_;
};
