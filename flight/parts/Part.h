#pragma once
// One rigid piece of an aircraft (fuselage, wing panel, control surface,
// wheel, engine, tank) or a free physics object of a scene (a BODY line, a
// bullet, a pickup, a missile): a BODY scene object that owns an ODE body
// and carries the aerodynamic, structural and contact parameters of its part
// record.
//
// An attached aircraft part is not simulated as a body of its own: forces on
// it go to the body of its root part (rootBody), which for every attached
// part is part 0's, so the aircraft flies as one rigid body. The part's own
// body is placed kinematically each step and becomes free only when the part
// breaks off (detached). Free scene bodies, bullets and pickups have useColl
// set and are their own root.
//
// The flight model keeps floats; ODE takes and gives doubles (Ode.h).
#include <array>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "flight/parts/Aerodynamics.h"
#include "flight/physics/Ode.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Maths.h"
#include "world/scene/SceneObject.h"

class Aircraft;
class CollisionBody;
class EngineSound;
class Mesh;
class OdeWorld;
class ParticleEmitter;
class RenderContext;
struct ShadowSets;
class SoundDevice;
class TokenReader;

enum class PartType : int {
    Plain = 1,
    Wing = 2,
    Engine = 3,
    Rotor = 4,
    FuelTank = 5,
    Missile = 7,
    Pickup = 8,
    Bullet = 9,
};

// Contact materials: 2 is also the static world and the ground.
inline constexpr int kMaterialHard = 1;
inline constexpr int kMaterialOrdinary = 2;
inline constexpr int kMaterialWheel = 3;

struct PartInput {
    int channel = 0;
    int gain = 1;
    // Reads 0 once the part's root is no longer the aircraft's part 0.
    bool attachedOnly = false;
};

// The parameters of a part record, with the record's defaults.
struct PartRecord {
    static constexpr int kMaxInputs = 4;
    // The mixer's channels 0..7.
    static constexpr int kChannelCount = 8;
    static constexpr size_t kMaxNameLength = 63;

    std::string name = "body";
    std::string soundName = "noSound";
    int parentIndex = 0;
    int subtype = 1;
    int role = 0;
    float inc = 0, di = 0, sweep = 0;
    float density = 20, densityDist = 0.1f;
    float dinc = 0, ddi = 0;
    float ddensity = 20, ddensityDist = 0.1f;
    float area = 1, linDamp = 0.5f, angDamp = 0.5f, maxForce = 4000, maxTorque = 4000;
    float darea = 1, dlinDamp = 0.5f, dangDamp = 0.5f, dmaxForce = 4000, dmaxTorque = 4000;
    float liftCo = 2, dragCo = 0.198f, defLiftCo = 2, defDragCo = 0.198f, maxDragCo = 1, defMaxDragCo = 1;
    int material = kMaterialOrdinary;
    float engEffect = 0.1f, defEngEffect = 0.1f, surfaceVolume = 0;
    // Above 2 the simple water contact, else the directional one with water
    // forces.
    float floatVal = 20;
    float reflectivity = 0.35f;
    bool hidden = false;
    bool useColl = false;
    bool distanceCull = false;
    Vec3 offset, centreOffset, defCentreOffset;
    float mass = 1, dmass = 1;
    Vec3 moi, dmoi;
    bool aeroOff = false;
    std::array<PartInput, kMaxInputs> inputs{};
    int inputCount = 0;
    int mirrorPartner = -1;
    int lastRecordInt = 0;
};

// One contact joint's feedback kept for the structure check: side 1 reads
// the force on the joint's first body, side 2 on its second.
struct PartFeedback {
    int side = 0;
    dJointFeedback feedback{};
};

class Part : public SceneObject {
public:
    // At most this many contact joints per step enter the structure check.
    static constexpr int kMaxFeedback = 12;
    // Smallest sphere radius of the mass a later aircraft part gets from its
    // mesh box, and smallest box edge of a BODY line's mass.
    static constexpr float kMinMassExtent = 0.01f;

    // Where a record's files come from: the mesh it names ("name.x", else
    // "name.kwx"; null when there is none) and the shape file beside it
    // (null: one box round the mesh). The part owns what it is given.
    struct Files {
        std::function<std::unique_ptr<Mesh>(const std::string& fileName)> mesh;
        std::function<std::unique_ptr<CollisionBody>(const std::string& meshFileName, const Mesh& mesh)> shape;
        // The part sound is read from this folder with this device (none:
        // silent).
        SoundDevice* soundDevice = nullptr;
        std::string soundFolder;

        // Both from one folder (an aircraft's), names resolved inside it.
        static Files inFolder(RenderContext& context, std::string folder);
    };

    // The body is made in `world`, disabled, with the part as user data.
    explicit Part(OdeWorld& world);
    ~Part() override;

    // --- Records --------------------------------------------------------
    // The part record after "myType" and the part type. 0 on success; a
    // record that is cut short or holds a refused value answers non-zero and
    // leaves the reason in the reader. `aircraft` is the aircraft the part
    // will join (its current part count is the part's index), or null.
    // Classes that extend the record read and write their block after it.
    virtual int readRecord(TokenReader& reader, Aircraft* aircraft, const Files& files);
    // The record with its keywords, "myType" and the part type first.
    virtual void writeRecord(std::ostream& out) const;
    // A BODY line after its common fields: MASS, MOI, MAT. The body is
    // placed at POS with the object's rotation; useColl, floatVal 0.3, a box
    // mass of density 2 from the mesh box, material 2.
    bool readSceneLine(TokenReader& reader, Scene& scene) override;
    void writeSceneLine(std::ostream& out) const override;
    // Every default field := its current field, and back.
    virtual void storeDefaults();
    virtual void restoreDefaults();

    // --- Body -------------------------------------------------------------
    // The root: up the parent links while neither detached nor useColl.
    Part* rootPart();
    dBodyID rootBody() { return rootPart()->body_; }
    dBodyID body() const { return body_; }
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    Vec3 bodyPosition() const;
    void setVelocity(Vec3 v);
    void setAngularVelocity(Vec3 w);
    // Body position = p + centreOffset; stepsSinceDetached := 0.
    void setPosition(Vec3 p);
    // The body takes the transpose of the row-vector matrix's upper 3 x 3.
    void setRotation(const Matrix& m);
    // The body's rotation as a row-vector matrix, no translation.
    Matrix rotationMatrix() const;
    // Mass with its centre at the body origin and diagonal inertia moi.
    void setMass(float mass, Vec3 moi);
    // mass and moi read back from the body.
    void refreshMass();
    void orientationFromAngles(float di, float inc, float sweep);
    // offset minus part 0's centreOffset.
    void offsetFromMain();

    // --- Per step -------------------------------------------------------------
    // The base class's step: airflow, then aerodynamic force or damping.
    virtual void step(float dt);
    void advance(float dt) override;
    // Every frame: the bounding sphere follows the world matrix (which
    // replays set without the physics).
    void update(float dt) override;
    void updateAirflow();
    void aeroForce();
    void damp(float dt);
    // Stores and answers the angle in degrees.
    float angleOfAttack(Vec3 direction, Vec3 axisA, Vec3 axisB) {
        angleOfAttack_ = angleOfAttackDegrees(direction, axisA, axisB);
        return angleOfAttack_;
    }
    // Lift and drag coefficients at the stored angle; the flag is 0 here.
    virtual void aeroCoefficients(float& lift, float& drag, int& flag);
    // Force and point in the part's own frame, added to the root body.
    void addForceAtPoint(Vec3 force, Vec3 point);
    // addForceAtPoint for a run of forces: the same arithmetic as ODE's calls
    // (the turn to world axes, the point's world position, the force and
    // torque sums), kept here and handed to the root body by flush. Nothing
    // else may add to the root body's force or torque meanwhile.
    class ForceBatch {
    public:
        explicit ForceBatch(Part& part);
        void add(Vec3 force, Vec3 point);
        void flush();

    private:
        Part& part_;
        dBodyID root_;
        const dReal* rotation_;
        const dReal* position_;
        const dReal* rootPosition_;
        dReal force_[3], torque_[3];
    };
    // After the ODE step: breaks the part off past maxForce or maxTorque.
    virtual void checkStructure();
    void clearFeedback() { feedbackCount_ = 0; }
    void addContactFeedback(dJointID joint, int side);
    virtual void applyWaterForces(float depth, Vec3 point, int count);
    virtual void emitBreakEffect();
    // Missiles and pickups may refuse a contact (their hit and touch tests);
    // every other part takes it.
    virtual bool acceptsContact(Part* other) {
        (void)other;
        return true;
    }
    virtual void reset();
    // The sounds of pickups and missiles follow the effects volume; other
    // parts take the engine volume through setSoundVolume.
    virtual void setEffectsVolume(int volume) { (void)volume; }

    // --- Missile locks on this part ------------------------------------------
    // Tracked by a launched missile; homed on by a live one (never cleared);
    // squared distance of the last missile that looked at it.
    bool missileTracked() const { return missileTracked_; }
    void setMissileTracked(bool on) { missileTracked_ = on; }
    bool missileHoming() const { return missileHoming_; }
    void setMissileHoming(bool on) { missileHoming_ = on; }
    float missileDistanceSquared() const { return missileDistanceSquared_; }
    void setMissileDistanceSquared(float d) { missileDistanceSquared_ = d; }

    // --- Matrices -------------------------------------------------------
    virtual void updateRenderMatrix();
    void updateCollisionShape();
    // Body frame to world, with the centre offset of part 0 taken out.
    const Matrix& physicsMatrix() const { return physics_; }
    void setPhysicsMatrix(const Matrix& m) { physics_ = m; }
    // The bounding sphere's centre relative to the world matrix (the
    // aircraft's bounds on part 0); the mesh box centre until set.
    void setBoundsCentre(Vec3 local) {
        boundsCentre_ = local;
        hasBoundsCentre_ = true;
    }

    // --- Scene object -----------------------------------------------------
    bool canCollideWith(SceneObject& other) override;
    void onContacts(const Vec3* points, const Vec3* normals, const float* depths, int count,
                    SceneObject* other) override;
    // Nothing while hidden.
    void draw(RenderContext& context) override;
    // Only free parts that are not hidden receive shadows.
    void receiveShadows(RenderContext& context) override;
    // Hidden while marked not to be drawn (the aircraft's own environment
    // map), and beyond 50000 radii squared when distanceCull is set.
    void updateCameraDistance(const Vec3& eye) override;
    void setNotDrawn(bool on) { notDrawn_ = on; }

    // --- Editing --------------------------------------------------------------
    // A new plain part, the mirror image of this one about x = 0.
    virtual std::unique_ptr<Part> cloneMirrored();
    // The parameters as the mirror image about x = 0 (offset x and the
    // dihedral and sweep negated; input gains not copied); each part's
    // mirrorPartner names the other.
    virtual void copyMirroredTo(Part& other);
    // Sets attachedOnly on every input of the channel.
    void setInputAttachedOnly(int channel);

    // --- Control and sound ------------------------------------------------
    // Input k's gain x the output of its mixer channel; 0 while the input is
    // attached-only and the part's root is not its aircraft's part 0, and
    // without an aircraft. k is not checked against the input count (the
    // record's defaults: channel 0, gain 1); outside 0..3 it answers 0.
    float controlInput(int k);
    // The record's sound from `folder` (resolved inside it) with `device`:
    // none without a device, for "noSound" in any letter case, or when it
    // does not load. Answers the load's result (0 when there is none).
    int loadSound(SoundDevice* device, const std::string& folder);
    // While the sound plays: a paused one starts again, a running one stops
    // and is marked paused.
    void toggleSoundPause();
    // Pitch from pitchFactor, looped.
    virtual void playSound();
    void stopSound();
    // While playing: at the part's world position with the root body's
    // velocity, at normal pitch.
    virtual void updateSound3D();
    void setSoundVolume(int volume);
    EngineSound* engineSound() const { return engineSound_.get(); }
    bool soundPlaying() const { return soundPlaying_; }
    bool soundPaused() const { return soundPaused_; }
    float pitchFactor() const { return pitchFactor_; }
    void setPitchFactor(float f) { pitchFactor_ = f; }
    int soundFrequencyMin() const { return soundFrequencyMin_; }
    int soundFrequencyMax() const { return soundFrequencyMax_; }
    // Part 0 of an aircraft casts the aircraft's shadow through these; made
    // when the scene can draw shadows of that size.
    bool giveShadowSets(int size, int darkness);
    ShadowSets* shadowSets() const { return shadowSets_.get(); }
    void renderShadowTexture(RenderContext& context) override;
    void setSoundFrequencyRange(int minimum, int maximum) {
        soundFrequencyMin_ = minimum;
        soundFrequencyMax_ = maximum;
    }

    // Replaces the mesh the part owns and its collision body (none given:
    // one box round the mesh).
    void setOwnedMesh(std::unique_ptr<Mesh> mesh, std::unique_ptr<CollisionBody> body = nullptr);

    // --- State ------------------------------------------------------------
    PartRecord& record() { return record_; }
    const PartRecord& record() const { return record_; }
    PartType partType() const { return partType_; }
    void setPartType(PartType type) { partType_ = type; }
    Aircraft* aircraft() const { return aircraft_; }
    void setAircraft(Aircraft* aircraft) { aircraft_ = aircraft; }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    Part* parent() const { return parent_; }
    void setParent(Part* parent) { parent_ = parent; }
    int material() const { return record_.material; }
    bool detached() const { return detached_; }
    void setDetached(bool on) { detached_ = on; }
    int stepsSinceDetached() const { return stepsSinceDetached_; }
    const Matrix& modelOrientation() const { return modelOrientation_; }
    const Matrix& modelOrientationInverse() const { return modelOrientationInverse_; }
    // The part's matrix relative to part 0's world matrix (replays place
    // the parts with it); identity for part 0.
    const Matrix& modelMatrix() const { return modelMatrix_; }
    void setModelMatrix(const Matrix& m) { modelMatrix_ = m; }
    bool hidden() const { return record_.hidden; }
    void setHidden(bool on) { record_.hidden = on; }
    const Vec3& upAxis() const { return upAxis_; }
    const Vec3& forwardAxis() const { return forwardAxis_; }
    const Vec3& sideAxis() const { return sideAxis_; }
    const Vec3& mainOffset() const { return mainOffset_; }
    void setMainOffset(Vec3 v) { mainOffset_ = v; }
    float airDensity() const { return airDensity_; }
    void setAirDensity(float d) { airDensity_ = d; }
    void setEngineWash(Vec3 v) { engineWash_ = v; }
    void setWind(Vec3 v) { wind_ = v; }
    float lastAngleOfAttack() const { return angleOfAttack_; }
    const Vec3& airflow() const { return airflow_; }
    const Vec3& bodyAngularVelocity() const { return bodyAngularVelocity_; }
    const Vec3& rotationVelocity() const { return rotationVelocity_; }
    const Vec3& appliedForceSum() const { return appliedForceSum_; }
    int feedbackCount() const { return feedbackCount_; }
    float lastWaterDepth() const { return lastWaterDepth_; }
    void setLastWaterDepth(float d) { lastWaterDepth_ = d; }
    int bulletOwner() const { return bulletOwner_; }
    void setBulletOwner(int owner) { bulletOwner_ = owner; }
    bool wasAwake() const { return wasAwake_; }
    void setWasAwake(bool on) { wasAwake_ = on; }

protected:
    OdeWorld& odeWorld() const { return odeWorld_; }
    // The stored angle of attack, for classes that add a blade's twist or pitch.
    void setStoredAngleOfAttack(float degrees) { angleOfAttack_ = degrees; }
    void clearAppliedForce() { appliedForceSum_ = {}; }
    const PartFeedback& feedbackRecord(int i) const { return feedback_[size_t(i)]; }

private:
    // Refusals of readRecord name the field.
    bool readName(TokenReader& reader, std::string& out, const char* what);
    void placeMassFromMesh();
    // The bounding sphere's centre from the world matrix.
    void followWorldMatrix();
    // One particle of the black or fire smoke at the part, into its scene.
    void emitSmoke(bool black);

    OdeWorld& odeWorld_;
    unsigned long worldGeneration_;
    dBodyID body_ = nullptr;
    std::unique_ptr<Mesh> ownedMesh_;
    PartRecord record_;
    PartType partType_ = PartType::Plain;
    Aircraft* aircraft_ = nullptr;
    int index_ = 0;
    Part* parent_ = nullptr;
    bool detached_ = false;
    Matrix modelOrientation_;
    Matrix modelOrientationInverse_;
    Vec3 upAxis_{0, 1, 0};
    Vec3 forwardAxis_{0, 0, 1};
    Vec3 sideAxis_{1, 0, 0};
    Vec3 mainOffset_;
    Matrix physics_;
    Matrix modelMatrix_;
    Vec3 boundsCentre_;
    bool hasBoundsCentre_ = false;
    float airDensity_ = 1.225f;
    float angleOfAttack_ = 0;
    Vec3 airflow_, bodyAngularVelocity_, rotationVelocity_;
    Vec3 engineWash_, wind_;
    Vec3 appliedForceSum_;
    std::array<PartFeedback, kMaxFeedback> feedback_{};
    int feedbackCount_ = 0;
    float lastWaterDepth_ = -1;
    int stepsSinceDetached_ = 0;
    bool wasAwake_ = false;
    bool notDrawn_ = false;
    // Damage smoke, emitted on request; not in the scene's object list.
    std::unique_ptr<ParticleEmitter> blackSmoke_;
    std::unique_ptr<ParticleEmitter> fireSmoke_;
    bool smokeQuadsMade_ = false;
    int bulletOwner_ = -1;
    bool missileTracked_ = false;
    bool missileHoming_ = false;
    float missileDistanceSquared_ = 0;
    std::unique_ptr<EngineSound> engineSound_;
    std::unique_ptr<ShadowSets> shadowSets_;
    int soundFailed_ = 0;
    bool soundPlaying_ = false;
    bool soundPaused_ = false;
    float pitchFactor_ = 1000;
    int soundFrequencyMin_ = 10000;
    int soundFrequencyMax_ = 25000;
};

inline Part::ForceBatch::ForceBatch(Part& part)
    : part_(part),
      root_(part.rootBody()),
      rotation_(dBodyGetRotation(part.body_)),
      position_(dBodyGetPosition(part.body_)),
      rootPosition_(dBodyGetPosition(root_)) {
    const dReal* f = dBodyGetForce(root_);
    const dReal* t = dBodyGetTorque(root_);
    for (int i = 0; i < 3; ++i) {
        force_[i] = f[i];
        torque_[i] = t[i];
    }
}

inline void Part::ForceBatch::add(Vec3 force, Vec3 point) {
    const dReal* r = rotation_;
    const dReal fx = force.x, fy = force.y, fz = force.z;
    const dReal px = point.x, py = point.y, pz = point.z;
    const dReal w[3] = {r[0] * fx + r[1] * fy + r[2] * fz, r[4] * fx + r[5] * fy + r[6] * fz,
                        r[8] * fx + r[9] * fy + r[10] * fz};
    const dReal q[3] = {r[0] * px + r[1] * py + r[2] * pz + position_[0] - rootPosition_[0],
                        r[4] * px + r[5] * py + r[6] * pz + position_[1] - rootPosition_[1],
                        r[8] * px + r[9] * py + r[10] * pz + position_[2] - rootPosition_[2]};
    for (int i = 0; i < 3; ++i) force_[i] += w[i];
    torque_[0] += q[1] * w[2] - q[2] * w[1];
    torque_[1] += q[2] * w[0] - q[0] * w[2];
    torque_[2] += q[0] * w[1] - q[1] * w[0];
    part_.appliedForceSum_ += Vec3{float(w[0]), float(w[1]), float(w[2])};
}

inline void Part::ForceBatch::flush() {
    dBodySetForce(root_, force_[0], force_[1], force_[2]);
    dBodySetTorque(root_, torque_[0], torque_[1], torque_[2]);
}
