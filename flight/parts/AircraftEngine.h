#pragma once
// What an aircraft asks of its engines (the engine part implements it): the
// thrust vector of the last step for the engine wash, stopping, holding and
// the tank it draws from.
#include "platform/math/MathTypes.h"

class FuelTank;

class AircraftEngine {
public:
    virtual ~AircraftEngine() = default;
    // The thrust vector the engine left in its last step; cleared.
    virtual Vec3 takeThrustVector() = 0;
    // Stopped, with the engine's own running value zeroed (a failure).
    virtual void failEngine() = 0;
    // Held engines are stopped and do not start.
    virtual void setHeld(bool held) = 0;
    // Null when it draws from none.
    virtual FuelTank* fuelTank() const = 0;
};
