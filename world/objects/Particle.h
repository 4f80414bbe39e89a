#pragma once
// One short-lived camera-facing quad (PART) made by a ParticleEmitter: it
// grows or shrinks, falls with its own gravity, slows, drifts with the wind
// and fades before it leaves the scene. Dynamic, blended, never collides,
// no shadows, never written to a scene file.
//
// A particle never deletes itself: in the step its age passes its life it
// hands itself to Scene::deleteObject, which takes it out at once and
// deletes it after the running object loop. It shares its emitter's quad,
// so an emitter deleted first leaves it drawable.
//
// Particles come and go every few steps, so their storage is kept: a
// deleted particle's slot goes on a free list that the next one takes, and
// a scene that has once held its most particles allocates no more for them.
#include <cstddef>
#include <memory>

#include "world/scene/SceneObject.h"

class WindModel;

class Particle : public SceneObject {
public:
    // Particles drift at this share of the wind speed (per second squared).
    static constexpr float kWindDrift = 0.2f;

    Particle();
    ~Particle() override;

    // Slots of the particle storage (a class derived from Particle, of
    // another size, uses the ordinary allocator).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    // Slots made so far, in use or free; the storage never shrinks.
    static int storageSlots();

    // Per physics step: age, size, gravity, wind, drag, position, in that
    // order; leaves the scene in the step its age passes its life.
    void advance(float dt) override;
    // Per frame: the quad faces the scene's eye.
    void update(float dt) override;
    void draw(RenderContext& context) override;
    void drawReflected(RenderContext& context, const Plane& plane) override;
    bool canCollideWith(SceneObject& other) override;
    void writeSceneLine(std::ostream& out) const override;
    // Particles are made by emitters only: a scene line is an error.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;

    // 1 until the fade starts, then falling linearly to 0 at the end of life.
    float alpha() const;
    // Set once its age has passed its life.
    bool expired() const { return expired_; }

    void setQuad(std::shared_ptr<Mesh> quad);
    const std::shared_ptr<Mesh>& quad() const { return quad_; }
    void setWind(const WindModel* wind) { wind_ = wind; }

    float age() const { return age_; }
    float life() const { return life_; }
    float fadeTime() const { return fadeTime_; }
    void setLife(float life, float fadeTime) {
        life_ = life;
        fadeTime_ = fadeTime;
    }
    float size() const { return size_; }
    float startSize() const { return startSize_; }
    float endSize() const { return endSize_; }
    void setSizes(float start, float end) {
        startSize_ = start;
        endSize_ = end;
    }
    float roll() const { return roll_; }
    void setRoll(float roll) { roll_ = roll; }
    const Vec3& velocity() const { return velocity_; }
    void setVelocity(const Vec3& v) { velocity_ = v; }
    const Vec3& gravity() const { return gravity_; }
    void setGravity(const Vec3& g) { gravity_ = g; }
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d; }
    bool windAffected() const { return windAffected_; }
    void setWindAffected(bool on) { windAffected_ = on; }

private:
    void drawWith(RenderContext& context, const Matrix& world);

    std::shared_ptr<Mesh> quad_;
    const WindModel* wind_ = nullptr;
    float age_ = 0;
    float life_ = 0;
    float fadeTime_ = 0;
    float size_ = 0;
    float startSize_ = 0, endSize_ = 0;
    float roll_ = 0;
    Vec3 velocity_, gravity_;
    float drag_ = 0;
    bool windAffected_ = false;
    bool expired_ = false;
};
