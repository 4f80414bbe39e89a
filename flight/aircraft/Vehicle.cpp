#include "flight/aircraft/Vehicle.h"

void Vehicle::raiseStatus(int code) {
    if (wrecked_ || code <= status_.code) return;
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
