#pragma once
// The base of everything that flies in the physics scene: the status record
// through which the physics reports events to the race screens, and the
// flags the scene and the parts read. The channel mixer and the control
// state's uses come with the complete aircraft.
#include <cstdint>
#include <functional>
#include <string>

#include "flight/physics/Ode.h"

class Part;

// Status codes the physics raises (the higher code wins until taken).
inline constexpr int kStatusCrash = 9;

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

    Vehicle() = default;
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
    // Ignored once wrecked and for a code not above the current one; a code
    // above 8 puts the control state to 2.
    virtual void raiseStatus(int code);
    virtual void enableBodies() {}
    virtual void disableBodies() {}

    // The record so far; a fresh one (code 0, time now) starts.
    VehicleStatus takeStatus();
    const VehicleStatus& status() const { return status_; }
    // Times of the status come from this clock (none: 0).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    int controlState() const { return controlState_; }
    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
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
    // A second vehicle moved with this one.
    Vehicle* linkedVehicle() const { return linkedVehicle_; }
    bool linked() const { return linked_; }
    void setLinked(Vehicle* other) {
        linkedVehicle_ = other;
        linked_ = other != nullptr;
    }

protected:
    uint32_t now() const { return clock_ ? clock_() : 0; }

    VehicleStatus status_;
    Clock clock_;
    int controlState_ = 1;
    int kind_ = 0;
    int startCategory_ = 1;
    bool startListFlag_ = false;
    bool networkDriven_ = false;
    bool wrecked_ = false;
    bool physicsActive_ = true;
    Vehicle* linkedVehicle_ = nullptr;
    bool linked_ = false;
};
