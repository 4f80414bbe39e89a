#pragma once
// What the scene and its readers need of the sky, water and scenery classes
// without knowing them: a maker per object type for the scene-file reader,
// the step that moves every plain water's waves, and the sun's occlusion test.
#include <memory>

#include "world/scene/SceneObject.h"

class Scene;
class SceneMakers;

// A new, unread object of the class that reads lines of `type`: SKY_DOME,
// SKY_BOX, SUN, CLOUDS, WATER, WATER_REF, TREE, WINDMILL, DECAL or CHKPNT.
// Null for every other type.
std::unique_ptr<SceneObject> makeSceneryObject(ObjectType type);

// Adds makeSceneryObject's ten types to a scene reader's table.
void addSceneryMakers(SceneMakers& makers);

// Once per physics step, from the scene's step and the physics scene's: the
// wave phase of every WATER object moves by dt.
void advanceWaterWaves(Scene& scene, float dt);

// After the draw lists are built: the scene's sun, when in view, tests the
// ray from the eye over the opaque and then the transparent list.
void testSunOcclusion(Scene& scene);
