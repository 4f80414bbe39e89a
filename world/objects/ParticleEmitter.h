#pragma once
// The maker of particles (PART_EMIT): on its own timer (an emitter placed in
// a scene file) or on request (smoke of bullets, parts and engines, water
// splashes, pickup sparkles). It emits at its bounding-sphere centre into its
// scene, which owners set before emitting; emitters owned by other objects
// need not be in the scene's object list. Dynamic, never collides, no
// shadows; drawn only when its scene line names a mesh.
//
// Every particle takes eight draws from the one generator, in a fixed order
// (life, start size, end size, roll, cone angle, its sign, azimuth, speed),
// so that runs repeat exactly.
#include <array>
#include <memory>
#include <string>

#include "world/scene/SceneObject.h"

class Particle;
class WindModel;

class ParticleEmitter : public SceneObject {
public:
    // FREQ between 0 and this emits at this period.
    static constexpr float kMinPeriod = 0.001f;
    // One advance emits at most this many; the rest of the time is dropped.
    static constexpr int kMaxPerAdvance = 64;
    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kRadiansToDegrees = 57.295776f;

    ParticleEmitter();
    ~ParticleEmitter() override;

    // The particle quad, textured with the image (resolved inside `folder`;
    // none or a failed load gives white quads).
    void createQuad(RenderContext& context, const std::string& imageName, const std::string& folder = ".");
    const std::shared_ptr<Mesh>& quad() const { return quad_; }
    const std::string& imageName() const { return imageName_; }

    // AGE: seconds.
    void setLifeRange(float minLife, float maxLife);
    // DIR and ANG (degrees). The side axis, about which the cone opens, is
    // at right angles to the unit direction whatever the direction.
    void setDirection(const Vec3& direction, float minDegrees, float maxDegrees);
    // VEL: units per second.
    void setSpeedRange(float minSpeed, float maxSpeed);
    void setGravity(const Vec3& g) { gravity_ = g; }
    void setFadeFraction(float f) { fadeFraction_ = f; }
    // SPIN: degrees.
    void setRollRange(float minDegrees, float maxDegrees);
    // SCA: smallest and largest start size, smallest and largest end size.
    void setSizes(float startMin, float startMax, float endMin, float endMax) {
        sizes_ = {startMin, startMax, endMin, endMax};
    }
    // FREQ: seconds between particles on the timer; 0 or less: no timer.
    void setPeriod(float seconds) { period_ = seconds; }
    // SLOW: the share of its velocity a particle loses every step.
    void setDrag(float d) { drag_ = d; }
    // WIND: particles drift with the wind given by setWind.
    void setWindAffected(bool on) { windAffected_ = on; }
    void setWind(const WindModel* wind) { wind_ = wind; }

    // One particle now, unless the scene's `particles` option is off; a
    // full scene refuses it.
    void emit();
    // The timer, once per physics step.
    void advance(float dt) override;

    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    void cullToView(RenderContext& context) override;
    void cullToReflection(RenderContext& context, const Matrix& mirror, const Plane& plane) override;
    void updateCameraDistance(const Vec3& eye) override;
    void updateLod() override;

    void writeSceneLine(std::ostream& out) const override;
    // The PART_EMIT line after "TYPE PART_EMIT" (not the common fields).
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    const Vec3& gravity() const { return gravity_; }
    const Vec3& direction() const { return direction_; }
    const Vec3& sideAxis() const { return sideAxis_; }
    float fadeFraction() const { return fadeFraction_; }
    float minLife() const { return minLife_; }
    float maxLife() const { return maxLife_; }
    float minAngle() const { return minAngle_; }
    float maxAngle() const { return maxAngle_; }
    float minSpeed() const { return minSpeed_; }
    float maxSpeed() const { return maxSpeed_; }
    float minRoll() const { return minRoll_; }
    float maxRoll() const { return maxRoll_; }
    const std::array<float, 4>& sizes() const { return sizes_; }
    float period() const { return period_; }
    float drag() const { return drag_; }
    float timeAccumulator() const { return timeAccumulator_; }
    bool windAffected() const { return windAffected_; }
    const WindModel* wind() const { return wind_; }
    // Particles the scene took, over the emitter's life.
    int emittedCount() const { return emittedCount_; }

private:
    Vec3 gravity_{0, -10, 0};
    Vec3 direction_{0, 1, 0};
    Vec3 sideAxis_;
    float fadeFraction_ = 0.9f;
    float minLife_ = 1, maxLife_ = 1.5f;
    float minAngle_ = 0, maxAngle_ = 0.78539816f;
    float minSpeed_ = 10, maxSpeed_ = 15;
    float minRoll_ = 0, maxRoll_ = 6.2831853f;
    std::array<float, 4> sizes_{1, 1, 1, 1};
    float period_ = 1;
    float drag_ = 0;
    float timeAccumulator_ = 0;
    bool windAffected_ = false;
    const WindModel* wind_ = nullptr;
    std::shared_ptr<Mesh> quad_;
    std::string imageName_;
    int emittedCount_ = 0;
};
