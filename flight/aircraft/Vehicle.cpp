#include "flight/aircraft/Vehicle.h"

#include "engine/system/Clock.h"

Vehicle::Vehicle() : clock_([] { return timeMs(); }) { status_.timeMs = now(); }

void Vehicle::raiseStatus(int code) {
    if (wrecked_) return;
    // A crash is never hidden behind a pending pickup or store code.
    bool crashReplaces = code == kStatusCrash && status_.code > kStatusCrash;
    if (code <= status_.code && !crashReplaces) return;
    status_.code = code;
    status_.timeMs = now();
    if (code > 8) controlState_ = 2;
}

VehicleStatus Vehicle::takeStatus() {
    VehicleStatus taken = status_;
    status_ = VehicleStatus{};
    status_.timeMs = now();
    return taken;
}
