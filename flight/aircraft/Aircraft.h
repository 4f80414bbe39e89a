#pragma once
// The unit that flies: an ordered list of up to 50 parts joined by joints
// into a tree whose root is part 0, with up to 10 engines, 16 store mounts,
// 5 guns, an eye point and ammunition. The physics scene steps it; the race
// screens feed its mixer, read and take its status, place, reset and hide
// it.
//
// The aircraft owns its parts until addToScene hands them to the scene; the
// physics scene takes them out and deletes them with the aircraft. The
// aircraft owns its joints and the part tree.
#include <array>
#include <memory>
#include <vector>

#include "flight/aircraft/Vehicle.h"
#include "flight/aircraft/AircraftPilot.h"
#include "flight/parts/PartJoint.h"
#include "platform/math/MathTypes.h"

class AircraftEngine;
class AircraftStore;
class FuelTank;
class ParticleEmitter;
class Part;
class PhysicsScene;
class SoundBuffer;

class Aircraft : public Vehicle {
public:
    static constexpr int kMaxParts = 50;
    static constexpr int kMaxEngines = 10;
    static constexpr int kMaxMounts = 16;
    static constexpr int kMaxGuns = 5;
    static constexpr int kFullAmmunition = 160;
    // What addPart answers when the part does not fit.
    static constexpr int kAddRefused = 99999;
    // Below this squared speed of part 0 (about 1.22 m/s) the aircraft rests.
    static constexpr float kRestSpeedSquared = 1.5f;
    // Speed of a fired round along the aircraft's forward axis.
    static constexpr float kBulletSpeed = 150;

    Aircraft();
    ~Aircraft() override;

    // --- Building ---------------------------------------------------------
    // 0, or kAddRefused at 50 parts or an eleventh engine (the part is then
    // deleted). Sets the part's aircraft, index and parent link; an engine
    // part (one implementing AircraftEngine) joins the engine list.
    int addPart(std::unique_ptr<Part> part);
    // Stored under its child's index and linked at the end of its parent's
    // chain. False (the joint deleted) when the child is not a part of this
    // aircraft other than part 0, or already has a joint.
    bool addJoint(std::unique_ptr<PartJoint> joint);
    // setupFrames and create on every joint, once every part is placed.
    void createJoints();
    // Every part's mainOffset from part 0's centre offset.
    void computeMainOffsets();
    // Parts and attached stores into the scene's object list; part 0 gets
    // the scene's shadow sets; the scene counts one more pilot. False,
    // nothing added, when eight pilots are already in it.
    bool addToScene(PhysicsScene& scene);
    // Takes the parts out of the scene again (when the aircraft goes away).
    void removeFromScene();
    bool inScene() const { return scene_ != nullptr; }
    PhysicsScene* scene() const { return scene_; }
    // The part and, recursively, the children of every joint whose parent
    // is already listed; in that order.
    std::vector<int> collectSubtree(int index) const;

    int partCount() const { return static_cast<int>(parts_.size()); }
    // Parts of the engine type.
    int engineCount() const { return engineCount_; }
    // The engine parts that take the aircraft's engine calls (null past them).
    AircraftEngine* engine(int index) const {
        return index >= 0 && index < static_cast<int>(engines_.size()) ? engines_[static_cast<size_t>(index)] : nullptr;
    }
    Part* part(int index) const override;
    // The joint whose child is part `index`; null for part 0 and parts
    // without one.
    PartJoint* joint(int index) const override;
    // The chain of joints whose parent is part `index`.
    const PartLink* partTree(int index) const;
    dBodyID mainBody() const override;

    // --- Placement and matrices -------------------------------------------
    Vec3 position() const;
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    void setVelocity(Vec3 v);
    void setAngularVelocity(Vec3 w);
    // Every part at p + its mainOffset, then joints, matrices and shapes;
    // the linked vehicle keeps its offset; stores back on their mounts.
    void setPosition(Vec3 p);
    // Every part's rotation := its model orientation x m, then as setPosition.
    void setRotation(const Matrix& m);
    // Part 0's matrix, then the joint of every later part in order (a part
    // without a joint is held where the model puts it on its parent).
    void updateJoints(float dt, bool inPhysicsStep);
    void updatePartMatrices();
    void updateCollisionShapes();
    // Replays and the network display: every part's world matrix := its
    // model matrix x m (only part 0's when wrecked).
    void placeVisuals(const Matrix& m);
    // Part 0's bounding sphere round every part's mesh.
    void computeBounds();
    // The lowest world y of (0, mesh minimum y, 0) of each part; 1e6 without parts.
    float lowestPoint() const;
    // Degrees, within +-90: the nose above the horizon, and the right wing
    // tip (body x) above it.
    float pitchAngle();
    float rollAngle();
    void hide();
    void show();
    void setSubtreeHidden(int index, bool hidden);
    // Every engine held and stopped, or let go.
    void holdEngines(bool on);

    // --- Per step ------------------------------------------------------------
    // The ten stages: rest and wreck timers, throttle cut, mixer slew,
    // engine wash, every part's step, bodies woken, spin damping
    // (helicopters), random failures, gear motion.
    void step(float dt, Vec3 wind, float density);
    // Helicopters outside control state 2: yaw rate and yaw torque moved
    // toward 0.
    void dampSpin();
    // Every 100 steps the failure draws whose chances are set.
    void randomFailures();
    void checkParts();
    void enableBodies() override;
    void disableBodies() override;
    // The part's sub-tree detached (each at part 0's velocity plus a random
    // kick), their joints failed, the aircraft wrecked, stores released.
    void breakOffPart(int index, int attacker) override;
    void reset();

    // --- Computer pilot ---------------------------------------------------
    // The pilot the loader made for this aircraft (owned; reset with it).
    void setPilot(std::unique_ptr<AircraftPilot> pilot) { pilot_ = std::move(pilot); }
    AircraftPilot* pilot() const { return pilot_.get(); }
    // Set by the race screens for the aircraft the pilot flies.
    bool computerFlown() const { return computerFlown_; }
    void setComputerFlown(bool on) { computerFlown_ = on; }

    // --- Equipment ----------------------------------------------------------
    void fillAmmunition() { ammunition_ = kFullAmmunition; }
    int ammunition() const { return ammunition_; }
    int ammunitionPercent() const { return ammunition_ * 100 / kFullAmmunition; }
    // One round from every gun (none when wrecked, out of the scene, without
    // the scene's bullet mesh or ammunition).
    void fireGuns();
    // 0 the guns, 1 the last store.
    void fireWeapon(int weapon);
    // 0; -1 no free mount (status 10 when all are used); -3 stores switched
    // off (status 12).
    int attachStore(Part& store);
    // The new count, or -1 without a store to release.
    int releaseStore();
    void releaseAllStores();
    int storesPercent() const;
    float storeLockAngle() const;
    int storesUsed() const { return storesUsed_; }
    // The store on mount `i` (filled in order); null when none.
    Part* store(int i) const { return i >= 0 && i < storesUsed_ ? stores_[size_t(i)] : nullptr; }
    bool storesOff() const { return storesOff_; }
    void setStoresOff(bool on) { storesOff_ = on; }
    // Every tank an engine draws from refilled.
    void refuel();
    // The mean fill of the engines' tanks over the engine count (0 without
    // engines).
    float fuelPercent() const;

    // Filled by the mounts reader: store mounts, guns and the eye point in
    // the model. Counts beyond 16 mounts or 5 guns are cut.
    void setMounts(const std::vector<Vec3>& mounts);
    void setGuns(const std::vector<Vec3>& positions, const std::vector<Vec3>& directions);
    void setEyePoint(Vec3 eye) { eyePoint_ = eye; }
    const Vec3& eyePoint() const { return eyePoint_; }
    int mountCount() const { return mountCount_; }
    int gunCount() const { return gunCount_; }
    // The aircraft owns its gun sound; a new one replaces (and deletes) the
    // old, null leaves it silent.
    void setGunSound(std::unique_ptr<SoundBuffer> sound);
    SoundBuffer* gunSound() const { return gunSound_.get(); }
    void setGunSmoke(std::unique_ptr<ParticleEmitter> smoke);

    // --- Flags and parameters -------------------------------------------
    bool ghost() const { return ghost_; }
    void setGhost(bool on) { ghost_ = on; }
    int ownerId() const { return ownerId_; }
    void setOwnerId(int id) { ownerId_ = id; }
    int lastAttacker() const { return lastAttacker_; }
    bool atRest() const { return atRest_; }
    float atRestTime() const { return atRestTime_; }
    float wreckTime() const { return wreckTime_; }
    float integrity() const { return integrity_; }
    void setIntegrity(float v) { integrity_ = v; }
    float spinK() const { return spinK_; }
    void setSpinK(float k) { spinK_ = k; }
    float headerFloat() const { return headerFloat_; }
    void setHeaderFloat(float v) { headerFloat_ = v; }
    std::array<std::array<float, 2>, 8>& headerPairs() { return headerPairs_; }
    // Chances of the random failures (0: never).
    void setFailureChances(int lock, int part, int engine, int joint);

private:
    // The engines' tanks, each once.
    std::vector<FuelTank*> engineTanks() const;
    void placementSequence();

    std::vector<Part*> parts_;
    // Parts held until the scene takes them.
    std::vector<std::unique_ptr<Part>> held_;
    std::vector<AircraftEngine*> engines_;
    int engineCount_ = 0;
    std::array<std::unique_ptr<PartJoint>, kMaxParts> joints_{};
    std::array<std::unique_ptr<PartLink>, kMaxParts> partTree_{};
    PhysicsScene* scene_ = nullptr;
    bool ghost_ = false;
    int ownerId_ = -1;
    int lastAttacker_ = -1;
    float atRestTime_ = 0;
    bool atRest_ = false;
    float wreckTime_ = 0;
    float integrity_ = 100;
    float spinK_ = 1e-5f;
    float headerFloat_ = 1e-5f;
    std::array<std::array<float, 2>, 8> headerPairs_{};
    int failureCounter_ = 0;
    int lockChance_ = 0, partChance_ = 0, engineChance_ = 0, jointChance_ = 0;
    int ammunition_ = 0;

    std::array<Vec3, kMaxMounts> mounts_{};
    int mountCount_ = 0;
    std::array<Vec3, kMaxGuns> guns_{};
    std::array<Vec3, kMaxGuns> gunDirections_{};
    int gunCount_ = 0;
    Vec3 eyePoint_;
    std::array<Part*, kMaxMounts> stores_{};
    std::array<dJointID, kMaxMounts> storeJoints_{};
    int storesUsed_ = 0;
    bool storesOff_ = false;
    std::unique_ptr<SoundBuffer> gunSound_;
    std::unique_ptr<ParticleEmitter> gunSmoke_;
    // Set while the linked vehicle is placed or reset, so that a link back
    // ends there.
    bool placingLinked_ = false;
    bool computerFlown_ = false;
    // Last, so that it goes before the parts it may look at.
    std::unique_ptr<AircraftPilot> pilot_;
};
