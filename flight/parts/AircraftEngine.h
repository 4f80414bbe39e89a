#pragma once
// What an aircraft asks of its engines (the engine part implements it): the
// thrust vector of the last step for the engine wash, stopping, holding and
// the tank it draws from.
#include "platform/math/MathTypes.h"

class FuelTank;

class AircraftEngine {
public:
    virtual ~AircraftEngine() = default;
    // The vector the engine left in its last step for the engine wash, in
    // world axes; cleared. It is the slipstream: the air the thrust pushes
    // back, so it points against the thrust, and parts subtracting it from
    // their motion feel the air meet them from ahead of the thrust.
    virtual Vec3 takeThrustVector() = 0;
    // Stopped, with the engine's own running value zeroed (a failure).
    virtual void failEngine() = 0;
    // Held engines are stopped and do not start.
    virtual void setHeld(bool held) = 0;
    // Null when it draws from none.
    virtual FuelTank* fuelTank() const = 0;
};
