#include "world/objects/WorldObjectMakers.h"

#include "world/objects/ParticleEmitter.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/TerrainSquare.h"

void addWorldObjectMakers(SceneMakers& makers) {
    makers.add(ObjectType::TER_SPLAT, [](Scene&) { return std::make_unique<TerrainSplatSquare>(); });
    makers.add(ObjectType::TER_SQUARE, [](Scene&) { return std::make_unique<TerrainSquare>(); });
    makers.add(ObjectType::STANDARD, [](Scene&) { return std::make_unique<SceneObject>(); });
    makers.add(ObjectType::PART_EMIT, [](Scene&) { return std::make_unique<ParticleEmitter>(); });
}

SceneMakers worldSceneMakers() {
    SceneMakers makers;
    addWorldObjectMakers(makers);
    return makers;
}
