#pragma once
// The environment maps a scene draws for the player's aircraft: a cube of
// six views round a point (mode 2) or one wide view towards a target
// (mode 1). Targets are made once per scene; a target that cannot be made
// leaves that map off. While a map is drawn the scene's renderingEnvironment
// flag is set (the sun, glows, rings and the water reflection stay out), the
// draw distance is halved and the splat layers are off; render target, depth
// surface, viewport, projection, view, draw distance and layer pass are as
// before afterwards.
//
// The cube stays in world axes; its faces follow the usual cube layout
// (+X, -X, +Y, -Y, +Z, -Z, rows top first), each drawn with a 90 degree
// look along its axis.
#include <memory>

#include "platform/gfx/Gfx.h"
#include "platform/math/MathTypes.h"

class Scene;
class Texture;

class EnvironmentMaps {
public:
    static constexpr int kCubeSize = 128;
    static constexpr int kLargeCubeSize = 256;
    static constexpr int kViewSize = 256;
    static constexpr int kLargeViewSize = 512;
    // The view map looks back at the eye through this field of view; the
    // parts' reflection pass projects its lookups the same way.
    static constexpr float kViewFovDegrees = 120.0f;
    // Reflection size from which the maps are made large.
    static constexpr int kLargeReflectionSize = 1024;
    static constexpr float kNearPlane = 0.25f;
    // Height kept above the surface under the point.
    static constexpr float kClearance = 0.5f;

    // `renderingEnvironment` is the scene's flag, set while a map is drawn.
    EnvironmentMaps(Scene& scene, bool& renderingEnvironment);
    ~EnvironmentMaps();
    EnvironmentMaps(const EnvironmentMaps&) = delete;
    EnvironmentMaps& operator=(const EnvironmentMaps&) = delete;

    // From the scene's init: the cube in mode 2, the view in mode 1; false
    // (nothing held) otherwise or when the device lacks what they need.
    bool createCubeTargets();
    bool createViewTargets();
    void release();

    // A photo landscape's painted surroundings as the view map: it replaces
    // the view targets, and renderView leaves it as painted.
    void adoptViewTexture(std::unique_ptr<Texture> texture);

    GfxCubeTexture* cubeTexture() const { return cube_; }
    GfxTexture* viewTexture() const;
    int cubeSize() const { return cubeSize_; }
    int viewSize() const { return viewSize_; }

    // Nothing without the targets.
    void renderCube(const Vec3& point);
    void renderView(const Vec3& point, const Vec3& target, const Vec3& up);

    // Face f of the cube: its look direction and up.
    static Vec3 faceDirection(int face);
    static Vec3 faceUp(int face);

private:
    struct Saved;
    void begin(Saved& saved, float fovDegrees);
    void end(Saved& saved);
    Vec3 raised(const Vec3& point) const;

    Scene& scene_;
    bool& renderingEnvironment_;
    GfxCubeTexture* cube_ = nullptr;
    GfxSurface* cubeDepth_ = nullptr;
    int cubeSize_ = 0;
    GfxTexture* viewTexture_ = nullptr;
    GfxSurface* viewTarget_ = nullptr;
    GfxSurface* viewDepth_ = nullptr;
    int viewSize_ = 0;
    std::unique_ptr<Texture> paintedView_;
};
