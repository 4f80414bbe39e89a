#pragma once
// What the flight layer gives the landscape reader: every landscape is read
// into a physics scene, and BODY lines become free parts in its ODE world.
// PICKUP and MISSILE lines become pickups and missiles.
#include "world/scene/SceneMakers.h"

void addFlightObjectMakers(SceneMakers& makers);
// The world's, the scenery's and the flight layer's makers together, with
// the physics scene: the table a race loads its landscape with.
SceneMakers flightSceneMakers();
