#include <gtest/gtest.h>

#include "engine/render/RenderContext.h"
#include "flight/parts/Part.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/physics/PhysicsScene.h"
#include "world/scene/LandscapeLoader.h"

namespace {

const std::string kFolder = std::string(SD_TEST_DATA_DIR) + "/physics/Dropland";

std::vector<Part*> bodiesOf(Scene& scene) {
    std::vector<Part*> out;
    for (int i = 0; i < scene.objectCount(); ++i)
        if (auto* p = dynamic_cast<Part*>(scene.object(i))) out.push_back(p);
    return out;
}

TEST(PhysicsLandscape, ReadsIntoAPhysicsSceneWithFreeBodies) {
    RenderContext context(nullptr);
    std::string error;
    std::unique_ptr<Scene> scene =
        loadScene3d(context, kFolder, "Dropland1.scn", LandscapeLoadOptions{}, nullptr, flightSceneMakers(), error);
    ASSERT_TRUE(scene) << error;
    auto* physics = dynamic_cast<PhysicsScene*>(scene.get());
    ASSERT_NE(physics, nullptr);
    std::vector<Part*> bodies = bodiesOf(*scene);
    ASSERT_EQ(bodies.size(), 2u);
    for (Part* b : bodies) {
        EXPECT_EQ(b->type(), ObjectType::BODY);
        EXPECT_EQ(b->material(), kMaterialOrdinary);
        EXPECT_TRUE(b->record().useColl);
        EXPECT_FLOAT_EQ(b->record().floatVal, 0.3f);
        ASSERT_NE(b->collisionBody(), nullptr);
        // A box of density 2 and edge 1.
        dMass m;
        dBodyGetMass(b->body(), &m);
        EXPECT_NEAR(m.mass, 2.0, 1e-9);
        // Scene bodies wait, disabled, until something wakes them.
        EXPECT_FALSE(dBodyIsEnabled(b->body()));
    }
    EXPECT_NEAR(bodies[1]->bodyPosition().y, 10, 1e-6f);

    // A second landscape while this one lives is refused.
    std::unique_ptr<Scene> second =
        loadScene3d(context, kFolder, "Dropland1.scn", LandscapeLoadOptions{}, nullptr, flightSceneMakers(), error);
    EXPECT_FALSE(second);

    // The one up high falls once woken and lands on the terrain.
    dBodyEnable(bodies[1]->body());
    for (int i = 0; i < 200; ++i) physics->step(0.02f);
    EXPECT_NEAR(bodies[1]->bodyPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(bodies[0]->bodyPosition().y, 0.5f, 1e-6f);
}

TEST(PhysicsLandscape, BodyLinesNeedAPhysicsScene) {
    RenderContext context(nullptr);
    std::string error;
    SceneMakers makers = flightSceneMakers();
    makers.sceneFactory = nullptr;
    std::unique_ptr<Scene> scene =
        loadScene3d(context, kFolder, "Dropland1.scn", LandscapeLoadOptions{}, nullptr, makers, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_TRUE(bodiesOf(*scene).empty());
}

}  // namespace
