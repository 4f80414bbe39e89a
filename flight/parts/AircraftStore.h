#pragma once
// What an aircraft asks of a store on its mounts (the missile implements
// it): put on a mount, fired, its lock angle, and being let go.
#include "platform/math/MathTypes.h"

class Aircraft;

class AircraftStore {
public:
    virtual ~AircraftStore() = default;
    // On the mount (model frame) of the aircraft whose part 0 has this
    // world matrix.
    virtual void placeOnMount(const Matrix& mainWorld, Vec3 mount) = 0;
    virtual void fire() = 0;
    virtual float lockAngle() const = 0;
    // Owning aircraft null: let go (shown again, free).
    virtual void setOwningAircraft(Aircraft* aircraft) = 0;
};
