#pragma once
// The unit that flies: an ordered list of up to 50 parts whose root is part
// 0, stepped by the physics scene. This holds what the scene and the parts
// call: building the part list, joining a scene, placement, matrices and
// shapes, bounds, the per-step forces of the parts, the structure checks,
// break-off and the flags. Parts without a joint follow part 0 rigidly.
//
// The aircraft owns its parts until addToScene hands them to the scene; the
// physics scene takes them out and deletes them with the aircraft.
#include <memory>
#include <vector>

#include "flight/aircraft/Vehicle.h"
#include "platform/math/MathTypes.h"

class Part;
class PhysicsScene;

class Aircraft : public Vehicle {
public:
    static constexpr int kMaxParts = 50;
    static constexpr int kMaxEngines = 10;
    // What addPart answers when the part does not fit.
    static constexpr int kAddRefused = 99999;
    // Below this squared speed of part 0 (about 1.22 m/s) the aircraft rests.
    static constexpr float kRestSpeedSquared = 1.5f;

    Aircraft() = default;
    ~Aircraft() override;

    // --- Building ---------------------------------------------------------
    // 0, or kAddRefused at 50 parts or an eleventh engine (the part is then
    // deleted). Sets the part's aircraft, index and parent link.
    int addPart(std::unique_ptr<Part> part);
    // Every part's mainOffset from part 0's centre offset.
    void computeMainOffsets();
    // Parts into the scene's object list; the scene counts one more pilot.
    // False, nothing added, when eight pilots are already in it.
    bool addToScene(PhysicsScene& scene);
    // Takes the parts out of the scene again (when the aircraft goes away).
    void removeFromScene();
    bool inScene() const { return scene_ != nullptr; }

    int partCount() const { return static_cast<int>(parts_.size()); }
    int engineCount() const { return engineCount_; }
    Part* part(int index) const override;
    dBodyID mainBody() const override;

    // --- Placement and matrices -------------------------------------------
    Vec3 position() const;
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    void setVelocity(Vec3 v);
    void setAngularVelocity(Vec3 w);
    // Every part at p + its mainOffset, then joints, matrices and shapes.
    void setPosition(Vec3 p);
    // Every part's rotation := its model orientation x m, then as setPosition.
    void setRotation(const Matrix& m);
    // Part 0's matrix, then the parts that follow it.
    void updateJoints(float dt, bool inPhysicsStep);
    void updatePartMatrices();
    void updateCollisionShapes();
    // Part 0's bounding sphere round every part's mesh.
    void computeBounds();
    // The lowest world y of (0, mesh minimum y, 0) of each part; 1e6 without parts.
    float lowestPoint() const;

    // --- Per step ------------------------------------------------------------
    // Rest and wreck timers, then every part's step with the density.
    void step(float dt, Vec3 wind, float density);
    void checkParts();
    void enableBodies() override;
    void disableBodies() override;
    void breakOffPart(int index, int attacker) override;
    void reset();

    // --- Flags ------------------------------------------------------------
    bool ghost() const { return ghost_; }
    void setGhost(bool on) { ghost_ = on; }
    int ownerId() const { return ownerId_; }
    void setOwnerId(int id) { ownerId_ = id; }
    int lastAttacker() const { return lastAttacker_; }
    bool atRest() const { return atRest_; }
    float wreckTime() const { return wreckTime_; }

private:
    std::vector<Part*> parts_;
    // Parts held until the scene takes them.
    std::vector<std::unique_ptr<Part>> held_;
    PhysicsScene* scene_ = nullptr;
    int engineCount_ = 0;
    bool ghost_ = false;
    int ownerId_ = -1;
    int lastAttacker_ = -1;
    float atRestTime_ = 0;
    bool atRest_ = false;
    float wreckTime_ = 0;
};
