#pragma once
// The makers of the world's own object classes, one line per type, the sky,
// water and scenery classes (addSceneryMakers), and the hooks that give the
// scene its precipitation and sounds from the header's rows; a layer above
// adds its own types (BODY, PICKUP, MISSILE) to the same table.
#include "world/scene/SceneMakers.h"

void addWorldObjectMakers(SceneMakers& makers);
// A table with the world's makers and the plain scene.
SceneMakers worldSceneMakers();
