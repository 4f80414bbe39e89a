#pragma once
// The scene every landscape and the aircraft preview load into: a Scene that
// also owns the ODE world (one per program), a registry of up to 100
// aircraft, the fixed physics step with the program's own collision tests,
// the turning of those contacts into ODE contact joints by surface
// material, the start grid and the per-pilot camera records.
//
// The step takes its time from outside (normally 0.02 s); the same inputs
// from the same start give bit-identical states, which replays and the
// time-trial ghost rely on.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "flight/physics/Ode.h"
#include "flight/physics/OdeWorld.h"
#include "world/collision/ContactArrays.h"
#include "world/scene/Scene.h"
#include "world/scene/WindModel.h"

class Aircraft;
class Part;

// One view of a pilot camera.
struct PilotCameraView {
    Matrix view;
    Vec3 target, eye, direction, up{0, 1, 0};
};

// Camera view types.
inline constexpr int kViewObserver = 0;
inline constexpr int kViewFollow = 1;
inline constexpr int kViewChase = 2;
inline constexpr int kViewCockpit = 3;

// The stages of one physics step, for a stage timer.
enum class StepStage { Aircraft, Objects, Collision, OdeStep, Matrices, Done };
// Called as each stage of PhysicsScene::step begins, and with Done at its end.
using StepStageMark = void (*)(void* user, StepStage stage);

struct PilotCamera {
    int viewType = kViewCockpit;
    std::array<PilotCameraView, 4> views{};
    // The persistent eye of the chase view and its last correction.
    Vec3 chaseEye, chaseDelta;
};

class PhysicsScene : public Scene {
public:
    static constexpr int kMaxAircraft = 100;
    // Start slots, and so the pilots a scene holds.
    static constexpr int kPilotSlots = 8;
    // Contact joints one addContacts call makes at most.
    static constexpr int kMaxContacts = 30;
    // Air density at sea level, kg/m^3; the wind model's density factor
    // multiplies it.
    static constexpr float kSeaLevelDensity = 1.225f;

    // Null with `error` when a physics scene already exists (the program
    // has one ODE world) or ODE is not the double build.
    static std::unique_ptr<PhysicsScene> create(RenderContext& context, const LandscapeLoadOptions& options,
                                                std::string landscapeFolder, std::string& error);
    // Aircraft parts out of the scene and deleted with their aircraft, then
    // the ODE world closed; the Scene base deletes the rest.
    ~PhysicsScene() override;

    // --- Aircraft -----------------------------------------------------------
    // Null at 100 aircraft.
    Aircraft* createAircraft();
    // Drops an aircraft (one whose loading failed) from registry and scene.
    void removeAircraft(Aircraft* aircraft);
    int aircraftCount() const { return static_cast<int>(aircraft_.size()); }
    Aircraft* aircraft(int index) const { return aircraft_[static_cast<size_t>(index)].get(); }
    // Aircraft added to the scene; cameras and the start grid run over them.
    int pilotCount() const { return pilotCount_; }
    // Called by Aircraft::addToScene.
    void countPilot() { ++pilotCount_; }

    // --- The step -------------------------------------------------------------
    void step(float dt) override;
    void collidePair(SceneObject& a, SceneObject& b) override;
    virtual void collideAircraft(ObjectGrid& grid, Aircraft& aircraft);
    // ODE contact joints for up to 30 contacts of parts a and b (null: the
    // static world). otherType is the object type of b's object.
    void addContacts(Part* a, Part* b, const Vec3* points, const Vec3* normals, const float* depths, int count,
                     int otherType);
    // dWorldQuickStep, the structure checks, the contact group emptied.
    void worldStep(float dt);
    int stepCounter() const { return stepCounter_; }
    void setStepCounter(int n) { stepCounter_ = n; }
    // A stage timer (the benchmarks'); null, the default, times nothing.
    void setStepStageMark(StepStageMark mark, void* user) {
        stageMark_ = mark;
        stageUser_ = user;
    }

    // The contact records that the last pair test or addContacts call gave
    // ODE.
    int lastContactCount() const { return lastContactCount_; }
    const dContact& lastContact(int i) const { return contacts_[static_cast<size_t>(i)]; }
    dJointID lastContactJoint(int i) const { return contactJoints_[static_cast<size_t>(i)]; }

    // --- Start grid -------------------------------------------------------
    // ODE's seed back to 1, then every pilot placed.
    void placeAllAtStart();
    void placeAtStart(int pilot);
    // The pilot's start point; a slot past its list is set back to 0.
    StartPoint startPoint(int pilot);
    int startSlot(int pilot) const { return startSlot_[static_cast<size_t>(pilot)]; }
    void setStartSlot(int pilot, int slot) { startSlot_[static_cast<size_t>(pilot)] = slot; }

    // --- Cameras ----------------------------------------------------------
    PilotCamera& camera(int pilot) { return cameras_[static_cast<size_t>(pilot)]; }
    float followDistance() const { return followDistance_; }
    void setFollowDistance(float d) { followDistance_ = d; }
    float chaseDistanceSquared() const { return chaseDistanceSquared_; }
    void setChaseDistanceSquared(float d) { chaseDistanceSquared_ = d; }
    // All four views of every pilot, after each step.
    void updateCameras();
    // 0 -> 1 -> 2 -> 3 -> 2: the new view type.
    int nextCameraView(int pilot);
    // A target above the eye is turned down by at most 0.4 x fieldOfView
    // (radians) of its elevation.
    static void limitElevation(const Vec3& eye, Vec3& target, float fieldOfView);
    // With the scene's panorama (a photo landscape), the view's elevation is
    // kept within the panorama's pitch limits less half the field of view.
    void clampViewToPanorama(const Vec3& eye, Vec3& target);
    // The aircraft's environment map by the scene's mode (1 a view map, 2 a
    // cube), the pilot's own parts not drawn into it.
    void renderEnvironmentMap(RenderContext& context, int pilot);

    // --- Re-simulation ------------------------------------------------------
    // Every dynamic collidable body disabled, remembering which were awake,
    // and every aircraft's physics stopped; unfreeze wakes exactly those.
    void freezeBodies();
    void unfreezeBodies();

    // --- Sounds ------------------------------------------------------------
    // Every part's sound placed where its part is.
    void updatePartSounds();
    // Every part sound and every scene sound stopped.
    void stopAllSounds();
    // Part sounds at the engine volume, gun and scene sounds at the effects
    // volume of the landscape options.
    void setSoundVolumes();

    OdeWorld& odeWorld() { return *world_; }
    // The scene's wind: aircraft feel it only through the air density. The
    // race resets it before a race and a replay.
    WindModel& windModel() { return wind(); }

    // Kept for the network race's re-simulation.
    int lastPositionStep() const { return lastPositionStep_; }
    void setLastPositionStep(int step) { lastPositionStep_ = step; }
    bool resimulating() const { return resimulating_; }
    void setResimulating(bool on) { resimulating_ = on; }

private:
    PhysicsScene(std::unique_ptr<OdeWorld> world, RenderContext& context, const LandscapeLoadOptions& options,
                 std::string landscapeFolder);

    // The stages of step, in order.
    void stepAircraft(float dt);
    void advanceObjects(float dt);
    void refileDynamicObjects();
    void collideFreeObjects();
    void collideAircraftWithGrids();
    void collideAircraftPairs();
    void collideAircraftWithTerrain();
    void updateAircraftMatrices(float dt);
    void updateFreeMatrices();
    void markStage(StepStage stage) {
        if (stageMark_) stageMark_(stageUser_, stage);
    }
    // A ball joint for this step from the part to its anchor in the aircraft
    // (its parent, else part 0) when the part has a body of its own.
    void tieToAircraft(Part& part);
    // Terrain contacts of one object, handed to ODE (parts) and to the object.
    void terrainContacts(SceneObject& object);

    std::unique_ptr<OdeWorld> world_;
    std::vector<std::unique_ptr<Aircraft>> aircraft_;
    int pilotCount_ = 0;
    std::array<int, kPilotSlots> startSlot_{};
    std::array<PilotCamera, kPilotSlots> cameras_{};
    int stepCounter_ = 0;
    int lastPositionStep_ = 0;
    bool resimulating_ = false;
    float followDistance_ = 20;
    float chaseDistanceSquared_ = 100;
    std::array<dContact, kMaxContacts> contacts_{};
    std::array<dJointID, kMaxContacts> contactJoints_{};
    int lastContactCount_ = 0;
    ContactBuffer buffer_;
    std::vector<SceneObject*> candidates_;
    // The awake dynamic objects of the last refile, and the grid as it left it.
    std::vector<SceneObject*> refiled_, awake_;
    uint64_t refiledGrid_ = 0, refiledChanges_ = 0;
    StepStageMark stageMark_ = nullptr;
    void* stageUser_ = nullptr;
};
