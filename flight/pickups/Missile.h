#pragma once
// A pickup that can also fly. Lying in the scene (no owner) it is drawn and
// touched like a pickup, with its pickup mesh and shape. On an aircraft's
// store mount it is a guided rocket with its flight mesh and shape: fired,
// it burns for 20 s, steers towards its target (or 1000 m ahead, climbing
// near the surface) and explodes on contact. An exploded or released
// missile goes home the next step and shows again as a pickup 30 s later.
//
// Written as a MISSILE line; a BODY object once read.
#include <memory>

#include "flight/parts/AircraftStore.h"
#include "flight/pickups/Pickup.h"

class CollisionBody;

class Missile : public Pickup, public AircraftStore {
public:
    // Density of the flight mesh's box, kg/m^3.
    static constexpr float kDensity = 5;

    explicit Missile(OdeWorld& world);
    ~Missile() override;

    bool readSceneLine(TokenReader& reader, Scene& scene) override;
    void writeSceneLine(std::ostream& out) const override;

    // --- Store ------------------------------------------------------------
    // On the mount `o` (model frame) of the aircraft whose part 0 has the
    // world matrix `m`; unfired, full burn.
    void placeOnMount(const Matrix& m, Vec3 o) override;
    void fire() override;
    float lockAngle() const override;
    // Null: let go; it goes home as a pickup.
    void setOwningAircraft(Aircraft* aircraft) override;
    Aircraft* owner() const { return owner_; }

    // --- Flight -----------------------------------------------------------
    void step(float dt) override;
    void steer(float dt);
    // Looks for a target among the candidates, or checks the one it holds.
    void seek(Part* const* candidates, int count);
    // The contact veto: false cancels the contacts of that call.
    bool hitTest(Part* other);
    bool acceptsContact(Part* other) override { return hitTest(other); }
    void emitBreakEffect() override;
    // Onto the aircraft's next mount; hidden when refused.
    void apply(Aircraft& aircraft) override;
    // The step (also while hidden, so that an exploded missile is home the
    // next step); lying, the pickup's reservation, respawn and spin; the
    // motor sound while fired and homing.
    void advance(float dt) override;
    void draw(RenderContext& context) override;
    // Never against a bullet.
    bool canCollideWith(SceneObject& other) override;
    void loadSounds(SoundDevice* device, const std::string& folder) override;
    void setEffectsVolume(int volume) override;

    bool fired() const { return fired_; }
    bool homing() const { return homing_; }
    bool returnHome() const { return returnHome_; }
    const Vec3& homePosition() const { return homePosition_; }
    void setHomePosition(Vec3 p) { homePosition_ = p; }
    float burnLeft() const { return burnLeft_; }
    float motorTime() const { return motorTime_; }
    float thrust() const { return thrust_; }
    float steerGain() const { return steerGain_; }
    Part* target() const { return target_; }
    void setTarget(Part* target) { target_ = target; }
    float targetDistanceSquared() const { return targetDistanceSquared_; }
    // The point the last steer aimed at (after the lead).
    const Vec3& aimPoint() const { return aimPoint_; }
    Mesh* pickupMesh() const { return pickupMesh_.get(); }
    Mesh* flightMesh() const { return flightMesh_; }
    // Whether the flight mesh and shape are the current ones.
    bool flying() const { return flyingShape_; }
    ParticleEmitter& trailEmitter() { return *trailEmitter_; }
    ParticleEmitter& explosionEmitter() { return *explosionEmitter_; }
    EngineSound* startSound() const { return startSound_.get(); }

    // Shapes and meshes made in code (tests, tools): the flight mesh (shared)
    // with its shape, and the pickup mesh (owned) with its shape.
    void setShapes(Mesh* flightMesh, std::unique_ptr<CollisionBody> flightBody, std::unique_ptr<Mesh> pickupMesh,
                   std::unique_ptr<CollisionBody> pickupBody);

private:
    // Makes the flight or the lying mesh and shape current.
    void useShape(bool flying);
    void makeQuads() override;
    // The box mass of the flight mesh.
    void setFlightMass();

    Aircraft* owner_ = nullptr;
    bool fired_ = false;
    bool homing_ = false;
    bool returnHome_ = false;
    Vec3 homePosition_;
    float burnTime_ = 20;
    float burnLeft_ = 20;
    float thrust_ = 0.25f;
    float launchDelay_ = 0;
    float motorTime_ = 0;
    float steerGain_ = 0.005f;
    float seekerCone_ = 45;
    float maxRangeSquared_ = 500.0f * 500.0f;
    float minRangeSquared_ = 5.0f * 5.0f;
    mutable float lockAngle_ = 180;
    float targetDistanceSquared_ = 0;
    Part* target_ = nullptr;
    Vec3 aimPoint_;
    float smokeCone_ = 0.1f;
    float smokeLife_ = 2.6f;
    float smokeStartSize_ = 0.2f;
    float smokeEndSize_ = 0.8f;
    Vec3 exhaustVelocity_{0, 0, -5};
    Vec3 exhaustPoint_{0, 0, -0.2f};
    std::string startSoundName_ = "missileStart.wav";
    std::unique_ptr<EngineSound> startSound_;

    // The shape not in use sits here; the object holds the current one.
    std::unique_ptr<CollisionBody> spareBody_;
    bool flyingShape_ = true;
    Mesh* flightMesh_ = nullptr;
    std::unique_ptr<Mesh> pickupMesh_;
    std::unique_ptr<ParticleEmitter> trailEmitter_;
    std::unique_ptr<ParticleEmitter> explosionEmitter_;
};
