#pragma once
// Plain water (WATER): a mesh from the scene's cache whose texture scrolls
// with VEL and whose surface rises and falls by WAV (amplitude in world
// units, rises per second). The wave phase moves once per physics step
// (advanceWave, from the scene's step), so contacts and drawing share one
// level whatever the frame rate and whether the water is drawn at all.
#include "world/scene/SceneObject.h"
#include "world/scene/WaterSurface.h"

struct ContactArrays;

// The contacts of a body's shapes with water at `level` over the open
// rectangle: a box gives its corners below the level, a sphere its lowest
// point, all with normal (0, 1, 0) and depth below the level. No further
// shape is looked at once more than 8 contacts are stored. True when any was
// appended.
bool waterBodyContacts(CollisionBody& body, ContactArrays& out, float level, float minX, float minZ, float maxX,
                       float maxZ);

// Smallest and largest u and v over the mesh's vertices (u min, u max,
// v min, v max); zeros without vertices.
void meshTextureRange(const Mesh& mesh, float range[4]);

class Water : public SceneObject, public WaterSurface {
public:
    static constexpr float kPi = 3.14159265358979f;

    Water();
    ~Water() override;

    // Once per physics step.
    void advanceWave(float dt);
    // Height of the surface above its placed level.
    float rise() const;

    // --- WaterSurface ---------------------------------------------------
    void rectangle(float& minX, float& minZ, float& maxX, float& maxZ) const override;
    float level() const override;
    bool bodyContacts(CollisionBody& body, ContactArrays& out) override;

    // --- SceneObject --------------------------------------------------------
    WaterSurface* waterSurface() override { return this; }
    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void update(float dt) override;
    bool canCollideWith(SceneObject& other) override;
    void updateCameraDistance(const Vec3& eye) override;
    void updateLod() override;
    void setMesh(Mesh* mesh) override;
    void updateWorldMatrix() override;
    void writeSceneLine(std::ostream& out) const override;
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    void setVelocity(const Vec3& v) { velocity_ = v; }
    void setWave(float amplitude, float frequency) {
        waveAmplitude_ = amplitude;
        waveFrequency_ = frequency;
    }
    float scrollU() const { return scrollOffset_[0]; }
    float scrollV() const { return scrollOffset_[1]; }
    const float* textureRange() const { return textureRange_; }

private:
    void placeRectangle();

    Plane plane_{0, 1, 0, 0};
    float textureRange_[4] = {0, 0, 0, 0};
    float scrollOffset_[2] = {0, 0};
    Vec3 velocity_{5, 0, 5};
    float waveAmplitude_ = 3;
    float waveFrequency_ = 0.05f;
    float wavePhase_ = -kPi / 2;
    float rectangle_[4] = {0, 0, 0, 0};  // xMin, xMax, zMin, zMax
};
