#pragma once
// What an aircraft knows of the pilot it owns: the aircraft deletes it and
// resets it with itself. The computer pilot (flight/pilot) implements it; the
// aircraft library never needs the pilot's own library.
class AircraftPilot {
public:
    virtual ~AircraftPilot() = default;
    // Called from Aircraft::reset.
    virtual void reset() = 0;
};
