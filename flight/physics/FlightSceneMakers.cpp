#include "flight/physics/FlightSceneMakers.h"

#include <cstdio>

#include "flight/parts/Part.h"
#include "flight/pickups/Missile.h"
#include "flight/pickups/Pickup.h"
#include "flight/physics/PhysicsScene.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/WorldObjectMakers.h"

void addFlightObjectMakers(SceneMakers& makers) {
    makers.sceneFactory = [](RenderContext& context, const LandscapeLoadOptions& options,
                             const std::string& landscapeFolder, int capacity) -> std::unique_ptr<Scene> {
        (void)capacity;
        std::string error;
        std::unique_ptr<PhysicsScene> scene = PhysicsScene::create(context, options, landscapeFolder, error);
        if (!scene) std::fprintf(stderr, "physics scene: %s\n", error.c_str());
        return scene;
    };
    // A BODY line outside a physics scene has no world to live in: skipped.
    makers.add(ObjectType::BODY, [](Scene& scene) -> std::unique_ptr<SceneObject> {
        auto* physics = dynamic_cast<PhysicsScene*>(&scene);
        if (!physics) return nullptr;
        return std::make_unique<Part>(physics->odeWorld());
    });
    // Pickups and missiles are BODY objects once read.
    makers.add(ObjectType::PICKUP, [](Scene& scene) -> std::unique_ptr<SceneObject> {
        auto* physics = dynamic_cast<PhysicsScene*>(&scene);
        if (!physics) return nullptr;
        return std::make_unique<Pickup>(physics->odeWorld());
    });
    makers.add(ObjectType::MISSILE, [](Scene& scene) -> std::unique_ptr<SceneObject> {
        auto* physics = dynamic_cast<PhysicsScene*>(&scene);
        if (!physics) return nullptr;
        return std::make_unique<Missile>(physics->odeWorld());
    });
}

SceneMakers flightSceneMakers() {
    SceneMakers makers = worldSceneMakers();
    addSceneryMakers(makers);
    addFlightObjectMakers(makers);
    return makers;
}
