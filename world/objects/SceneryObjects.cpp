#include "world/objects/SceneryObjects.h"

#include "world/objects/Checkpoint.h"
#include "world/objects/CloudLayer.h"
#include "world/objects/Decal.h"
#include "world/objects/ReflectiveWater.h"
#include "world/objects/SkyBox.h"
#include "world/objects/SkyDome.h"
#include "world/objects/Sun.h"
#include "world/objects/Tree.h"
#include "world/objects/Water.h"
#include "world/objects/Windmill.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneMakers.h"

std::unique_ptr<SceneObject> makeSceneryObject(ObjectType type) {
    switch (type) {
    case ObjectType::SKY_DOME: return std::make_unique<SkyDome>();
    case ObjectType::SKY_BOX: return std::make_unique<SkyBox>();
    case ObjectType::SUN: return std::make_unique<Sun>();
    case ObjectType::CLOUDS: return std::make_unique<CloudLayer>();
    case ObjectType::WATER: return std::make_unique<Water>();
    case ObjectType::WATER_REF: return std::make_unique<ReflectiveWater>();
    case ObjectType::TREE: return std::make_unique<Tree>();
    case ObjectType::WINDMILL: return std::make_unique<Windmill>();
    case ObjectType::DECAL: return std::make_unique<Decal>();
    case ObjectType::CHKPNT: return std::make_unique<Checkpoint>();
    default: return nullptr;
    }
}

void addSceneryMakers(SceneMakers& makers) {
    for (ObjectType type : {ObjectType::SKY_DOME, ObjectType::SKY_BOX, ObjectType::SUN, ObjectType::CLOUDS,
                            ObjectType::WATER, ObjectType::WATER_REF, ObjectType::TREE, ObjectType::WINDMILL,
                            ObjectType::DECAL, ObjectType::CHKPNT})
        makers.add(type, [type](Scene&) { return makeSceneryObject(type); });
}

void advanceWaterWaves(Scene& scene, float dt) {
    for (int i = 0; i < scene.objectCount(); ++i) {
        SceneObject* o = scene.object(i);
        if (o->type() != ObjectType::WATER) continue;
        if (auto* water = dynamic_cast<Water*>(o)) water->advanceWave(dt);
    }
}

void testSunOcclusion(Scene& scene) {
    auto* sun = dynamic_cast<Sun*>(scene.sunObject());
    if (!sun) return;
    sun->testOcclusion(scene.opaqueList(), scene.eye());
    sun->testOcclusion(scene.transparentList(), scene.eye());
}
