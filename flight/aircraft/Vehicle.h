#pragma once
// The base of everything that flies in the physics scene: the control
// channels the pilots write into, the status record through which the
// physics reports events to the race screens, the control state and the
// flags the scene and the parts read.
#include <cstdint>
#include <functional>
#include <string>

#include "flight/aircraft/ChannelMixer.h"
#include "flight/physics/Ode.h"

class Part;
class PartJoint;

// The codes the physics raises; the higher code wins until taken, except
// that a crash replaces any pending code above it.
enum VehicleStatusCode : int {
    kStatusNone = 0,
    kStatusEngineRefused = 1,
    kStatusLowFuel = 2,
    kStatusLowBattery = 3,
    kStatusEmpty = 4,
    kStatusEngineFailure = 5,
    kStatusPartFailure = 6,
    kStatusChannelLocked = 7,
    kStatusGearJammed = 8,
    kStatusCrash = 9,
    kStatusNoFreeMount = 10,
    kStatusStoresOff = 12,
    // 12 + n: medal n of a medal pickup.
    kStatusMedalBase = 12,
    kStatusPickup1 = 21,
    kStatusPickup2 = 22,
    kStatusMissileTouched = 23,
    kStatusPickup3 = 24,
    kStatusPickup5 = 25,
};

struct VehicleStatus {
    std::string text;
    // The highest code raised since the last take; 0 none.
    int code = 0;
    // Milliseconds of the clock when the code was raised or the record began.
    uint32_t timeMs = 0;
};

class Vehicle {
public:
    using Clock = std::function<uint32_t()>;

    // The clock of status times is the program's timeMs.
    Vehicle();
    virtual ~Vehicle() = default;
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    virtual dBodyID mainBody() const { return nullptr; }
    virtual void breakOffPart(int index, int attacker) {
        (void)index;
        (void)attacker;
    }
    virtual Part* part(int index) const {
        (void)index;
        return nullptr;
    }
    virtual PartJoint* joint(int index) const {
        (void)index;
        return nullptr;
    }
    // Ignored once wrecked, and for a code not above the current one unless
    // it is a crash replacing a higher code; a code above 8 puts the control
    // state to 2.
    virtual void raiseStatus(int code);
    virtual void enableBodies() {}
    virtual void disableBodies() {}
    bool gearMoving() const { return gearMoving_; }

    // The record so far; a fresh one (code 0, time now) starts.
    VehicleStatus takeStatus();
    const VehicleStatus& status() const { return status_; }
    // Replaces the clock of the status times (tests).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    ChannelMixer& mixer() { return mixer_; }
    const ChannelMixer& mixer() const { return mixer_; }

    // 1 normal; 2 after a status code above 8 (no spin damping).
    int controlState() const { return controlState_; }
    // 3 = helicopter (spin damping).
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    int headerInt() const { return headerInt_; }
    void setHeaderInt(int v) { headerInt_ = v; }
    // Start list by category: 1 planes, 2, 3.
    int startCategory() const { return startCategory_; }
    void setStartCategory(int c) { startCategory_ = c; }
    bool startListFlag() const { return startListFlag_; }
    void setStartListFlag(bool on) { startListFlag_ = on; }
    bool networkDriven() const { return networkDriven_; }
    void setNetworkDriven(bool on) { networkDriven_ = on; }
    bool wrecked() const { return wrecked_; }
    bool physicsActive() const { return physicsActive_; }
    void setPhysicsActive(bool on) { physicsActive_ = on; }
    // While set the aircraft's step holds channels 4 and 5 at 1000.
    int throttleCut() const { return throttleCut_; }
    void setThrottleCut(int v) { throttleCut_ = v; }
    // Scene index of the last pickup touched.
    int touchedPickup() const { return touchedPickup_; }
    void setTouchedPickup(int index) { touchedPickup_ = index; }
    int racePlace() const { return racePlace_; }
    void setRacePlace(int place) { racePlace_ = place; }
    // A second vehicle moved with this one.
    Vehicle* linkedVehicle() const { return linkedVehicle_; }
    bool linked() const { return linked_; }
    void setLinked(Vehicle* other) {
        linkedVehicle_ = other;
        linked_ = other != nullptr;
    }

protected:
    uint32_t now() const { return clock_ ? clock_() : 0; }

    ChannelMixer mixer_;
    VehicleStatus status_;
    Clock clock_;
    int controlState_ = 1;
    int kind_ = 0;
    int headerInt_ = 0;
    int startCategory_ = 1;
    bool gearMoving_ = false;
    int throttleCut_ = 0;
    int touchedPickup_ = -1;
    int racePlace_ = 0;
    bool startListFlag_ = false;
    bool networkDriven_ = false;
    bool wrecked_ = false;
    bool physicsActive_ = true;
    Vehicle* linkedVehicle_ = nullptr;
    bool linked_ = false;
};
