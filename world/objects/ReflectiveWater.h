#pragma once
// A rectangle of reflective water (WATER_REF) built as a vertex grid from
// its line: "stream.kwi" scrolls over it with VEL, the scene's reflection of
// the world is projected onto it, and with the option `wavyReflections` a
// V8U8 bump map distorts both. Style 0 turns a fixed pattern with a rotating
// bump matrix; style 1 simulates ripples in two preallocated grids drawn in
// turn, the bump map rewritten in place from the new normals. The bump map
// needs V8U8 textures and two texture stages; without them the water is
// drawn undistorted. The first of these objects defines the scene's water
// level and the plane the reflection is drawn through.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mesh/MeshTypes.h"
#include "world/scene/SceneObject.h"
#include "world/scene/WaterSurface.h"

class ParticleEmitter;
class SceneSounds;

class ReflectiveWater : public SceneObject, public WaterSurface {
public:
    static constexpr const char* kTextureName = "stream.kwi";
    // Bump maps of style 0 are at most this many texels a side.
    static constexpr int kMaxBumpSide = 512;
    static constexpr int kStyleBumpMatrix = 0;
    static constexpr int kStyleRipples = 1;
    // Ripple sources stand on every this many rows and columns.
    static constexpr int kSourceSpacing = 8;

    ReflectiveWater();
    ~ReflectiveWater() override;

    // The grid's vertices and triangles for the line's DIM, POS, RES and TEX.
    static void gridGeometry(float sizeX, float sizeZ, const Vec3& position, int columns, int rows, float repeatU,
                             float repeatV, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);
    // Texel (x, y) of the style 0 bump map of w x h texels.
    static void patternTexel(int x, int y, int w, int h, int8_t& du, int8_t& dv);
    // A texel of the ripple bump map from a unit normal's x or z.
    static int8_t rippleTexel(float n);

    // --- WaterSurface ---------------------------------------------------
    void rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const override;
    float level() const override { return -plane_.d; }
    bool bodyContacts(CollisionBody& body, ContactArrays& out) override;
    void setReflectionTexture(GfxBaseTexture* texture) override { reflectionTexture_ = texture; }

    // --- SceneObject --------------------------------------------------------
    WaterSurface* waterSurface() override { return this; }
    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    bool canCollideWith(SceneObject& other) override;
    void updateCameraDistance(const Vec3& eye) override;
    // Builds the grid (the argument is not used).
    void setMesh(Mesh* mesh) override;
    void updateWorldMatrix() override;
    void writeSceneLine(std::ostream& out) const override;
    // Refuses RES below 2, more than 65536 vertices and bump sizes outside 1..512.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    // Splash particles where a part or bullet meets the water, with the
    // water-splash sound of `sounds` (the scene's when null) for a plunge;
    // answers the particles emitted (none before the line is read).
    int splash(const Vec3& point, const Vec3& velocity, SceneSounds* sounds = nullptr);
    ParticleEmitter* splashEmitter() const { return splashEmitter_.get(); }

    const Plane& plane() const { return plane_; }
    int style() const { return style_; }
    // m00, m01, m10, m11.
    const float* bumpMatrix() const { return bumpMatrix_; }
    bool hasBumpMap() const { return bumpTexture_ != nullptr; }
    GfxTexture* bumpTexture() const { return bumpTexture_; }
    GfxBaseTexture* reflectionTexture() const { return reflectionTexture_; }
    Mesh* rippleGrid() const { return spare_.get(); }
    float scrollU() const { return scrollOffset_[0]; }
    float scrollV() const { return scrollOffset_[1]; }

private:
    void buildGrids(Scene& scene);
    void makeBumpMap(RenderContext& context);
    void fillPatternTexels();
    void stepRipples(float dt);
    void writeRippleTexels(const Mesh& grid);
    // Stage 0 as the bump map of the draw and the reflection pass.
    void setBumpStage(GfxDevice& device);
    void drawReflection(RenderContext& context, GfxDevice& device);
    void resetStages(GfxDevice& device);

    Plane plane_{0, 1, 0, 0};
    float textureRange_[4] = {0, 0, 0, 0};
    float scrollOffset_[2] = {0, 0};
    Vec3 velocity_{5, 0, 5};
    int resolution_[2] = {2, 2};
    std::vector<float> ripplePhase_, rippleSpeed_, rippleAmplitude_;
    float bumpSpeed_ = 0.05f;
    int style_ = 0;
    float bumpMatrix_[4] = {0, 0, 0, 0};
    float bumpAngle_ = 0;
    float size_[2] = {10, 10};
    float distortion_ = 0;
    float reflectionAlpha_ = 0.5f;
    float surfaceAlpha_ = 1;
    float textureRepeat_[2] = {10, 10};
    int bumpSize_[2] = {16, 16};
    float bumpScale_[2] = {1, 1};
    float rectangle_[4] = {0, 0, 0, 0};  // xMin, xMax, zMin, zMax
    GfxBaseTexture* reflectionTexture_ = nullptr;
    GfxTexture* bumpTexture_ = nullptr;
    // The grid drawn now is mesh_; the two are exchanged every ripple step.
    std::unique_ptr<Mesh> grid_;
    std::unique_ptr<Mesh> spare_;
    // Not in the scene's object list.
    std::unique_ptr<ParticleEmitter> splashEmitter_;
};
