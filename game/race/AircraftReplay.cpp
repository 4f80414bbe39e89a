#include "game/race/AircraftReplay.h"

#include "flight/parts/Part.h"
#include "flight/pilot/AiPilot.h"

Vec3 AircraftReplay::mainPartPosition() const {
    const Part* main = aircraft_.part(0);
    return main ? main->bodyPosition() : Vec3{};
}

Matrix AircraftReplay::mainPartRotation() const {
    const Part* main = aircraft_.part(0);
    return main ? main->rotationMatrix() : Matrix{};
}

ControlInputs computerPilotInputs(const AiPilot& pilot) {
    return {pilot.channelCommand(0), pilot.channelCommand(1), pilot.channelCommand(3), pilot.channelCommand(2)};
}
