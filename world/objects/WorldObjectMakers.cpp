#include "world/objects/WorldObjectMakers.h"

#include <cstdio>

#include "world/objects/ParticleEmitter.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/TerrainSquare.h"
#include "world/scene/Precipitation.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneSounds.h"

void addWorldObjectMakers(SceneMakers& makers) {
    makers.add(ObjectType::TER_SPLAT, [](Scene&) { return std::make_unique<TerrainSplatSquare>(); });
    makers.add(ObjectType::TER_SQUARE, [](Scene&) { return std::make_unique<TerrainSquare>(); });
    makers.add(ObjectType::STANDARD, [](Scene&) { return std::make_unique<SceneObject>(); });
    makers.add(ObjectType::PART_EMIT, [](Scene&) { return std::make_unique<ParticleEmitter>(); });
    addSceneryMakers(makers);
    makers.precipitation = [](Scene& scene, const PrecipitationRow& row) {
        std::string error;
        scene.setPrecipitation(Precipitation::fromRow(scene.context(), scene.landscapeFolder(), row, error));
        if (!error.empty()) std::fprintf(stderr, "scene: no precipitation: %s\n", error.c_str());
    };
    makers.sounds = [](Scene& scene, const std::vector<SceneSoundRow>& rows, SoundDevice* device) {
        scene.setSounds(std::make_unique<SceneSounds>(device, scene.landscapeFolder(), scene.options().soundVolume));
        scene.sounds()->loadRows(rows);
    };
}

SceneMakers worldSceneMakers() {
    SceneMakers makers;
    addWorldObjectMakers(makers);
    return makers;
}
