#include <gtest/gtest.h>

#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "tools/flightrun/FlightRun.h"

namespace {

std::unique_ptr<FlightRun> runOf(const char* text) {
    FlightScript script;
    std::string error;
    EXPECT_TRUE(parseFlightScript(text, "test", script, error)) << error;
    std::unique_ptr<FlightRun> run = FlightRun::create(script, error);
    EXPECT_TRUE(run) << error;
    return run;
}

TEST(PhysicsScene, ACubeLandsAfterStep79ThenRestsAndSleeps) {
    std::unique_ptr<FlightRun> run = runOf("ground 0 200\nbody cube 0 10 0 1\n");
    ASSERT_TRUE(run);
    Part& cube = run->body(0);
    int landed = -1;
    for (int i = 0; i < 400 && landed < 0; ++i) {
        run->step();
        if (cube.bodyPosition().y < 0.5f) landed = run->stepsDone();
    }
    // Without the parts' damping it would land at step 70.
    EXPECT_EQ(landed, 79);
    EXPECT_NEAR(cube.bodyPosition().y, 0.287f, 0.001f);
    EXPECT_NEAR(-cube.velocity().y, 10.75f, 0.01f);
    for (int i = 0; i < 300; ++i) run->step();
    EXPECT_FALSE(dBodyIsEnabled(cube.body()));
    EXPECT_NEAR(cube.bodyPosition().y, 0.5f, 0.01f);
    EXPECT_EQ(run->scene().stepCounter(), run->stepsDone());
}

TEST(PhysicsScene, PilotStartsOnTheGroundFacingTheStartDirection) {
    std::unique_ptr<FlightRun> run = runOf("ground 5 200\nstart 10 0 20 1 0 0 0 1\npilot p box 1 1 1 1 0.4\n");
    ASSERT_TRUE(run);
    Aircraft& pilot = run->pilot(0);
    Vec3 p = pilot.position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 5.2002f, 1e-4f);
    EXPECT_NEAR(p.z, 20, 1e-4f);
    dVector3 forward;
    dBodyVectorToWorld(pilot.mainBody(), 0, 0, 1, forward);
    EXPECT_NEAR(forward[0], 1, 1e-6);
    EXPECT_NEAR(forward[1], 0, 1e-6);
    EXPECT_NEAR(forward[2], 0, 1e-6);
    EXPECT_EQ(pilot.velocity(), (Vec3{0, 0, 0}));
    EXPECT_EQ(pilot.angularVelocity(), (Vec3{0, 0, 0}));
    Vec3 eye = run->scene().camera(0).chaseEye;
    EXPECT_NEAR(eye.x, -40, 1e-4f);
    EXPECT_NEAR(eye.y, 5.2002f, 1e-4f);
    EXPECT_NEAR(eye.z, 20, 1e-4f);
}

TEST(PhysicsScene, StartSlotsFallBackSafely) {
    std::unique_ptr<FlightRun> run =
        runOf("ground 0 200\nstart 10 0 20 1 0 0 0 1\nstart 30 0 20 0 1 0 0 0\npilot p box 1 1 1 1 0.4\n");
    ASSERT_TRUE(run);
    PhysicsScene& scene = run->scene();
    // A slot past the list becomes 0 and stays so.
    scene.setStartSlot(0, 5);
    EXPECT_EQ(scene.startPoint(0).position.x, 10);
    EXPECT_EQ(scene.startSlot(0), 0);
    // Any negative slot is the scene's default start point.
    scene.setStartSlot(0, -7);
    EXPECT_EQ(scene.startPoint(0).position.x, scene.defaultStartPoint().position.x);
    // An empty category list falls back to list 0.
    run->pilot(0).setStartCategory(3);
    scene.setStartSlot(0, 1);
    EXPECT_EQ(scene.startPoint(0).position.x, 30);
    // A start pointing straight up has no heading: the pilot faces +z,
    // placed at its height with the enabled flag clear.
    scene.placeAtStart(0);
    dVector3 forward;
    dBodyVectorToWorld(run->pilot(0).mainBody(), 0, 0, 1, forward);
    EXPECT_NEAR(forward[2], 1, 1e-6);
    EXPECT_NEAR(run->pilot(0).position().y, 0.2f - 0.01f, 1e-5f);
}

TEST(PhysicsScene, OneScenePerProgramAndEightPilotsPerScene) {
    std::unique_ptr<FlightRun> run = runOf("ground 0 200\n");
    ASSERT_TRUE(run);
    RenderContext context(nullptr);
    std::string error;
    EXPECT_FALSE(PhysicsScene::create(context, LandscapeLoadOptions{}, ".", error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;

    PhysicsScene& scene = run->scene();
    for (int i = 0; i < 9; ++i) {
        Aircraft* a = scene.createAircraft();
        ASSERT_TRUE(a);
        auto part = std::make_unique<Part>(scene.odeWorld());
        part->setMass(1, {1, 1, 1});
        a->addPart(std::move(part));
        EXPECT_EQ(a->addToScene(scene), i < 8) << i;
    }
    EXPECT_EQ(scene.pilotCount(), 8);
    // The refused one leaves registry and scene.
    int objects = scene.objectCount();
    scene.removeAircraft(scene.aircraft(8));
    EXPECT_EQ(scene.aircraftCount(), 8);
    EXPECT_EQ(scene.objectCount(), objects);
    scene.removeAircraft(scene.aircraft(7));
    EXPECT_EQ(scene.pilotCount(), 7);
    EXPECT_EQ(scene.objectCount(), objects - 1);
    while (scene.aircraftCount() < PhysicsScene::kMaxAircraft) ASSERT_TRUE(scene.createAircraft());
    EXPECT_EQ(scene.createAircraft(), nullptr);
}

TEST(PhysicsScene, BoxesAndAPilotLandOnEachOther) {
    // The pilot starts in the air (enabled flag clear) and falls onto the
    // terrain; a cube lands on it, another on a cube on the ground.
    std::unique_ptr<FlightRun> run = runOf(
        "ground 0 200\nstart 4 2 0 0 0 1 0 0\npilot p box 1 0.2 0.2 0.2 1\n"
        "body low 0 0.5 0 1\nbody high 0 3 0 1\nbody top 4 5 0 1\n");
    ASSERT_TRUE(run);
    EXPECT_NEAR(run->pilot(0).position().y, 2.49f, 1e-5f);
    for (int i = 0; i < 300; ++i) run->step();
    EXPECT_NEAR(run->pilot(0).position().y, 0.5f, 0.05f);
    EXPECT_NEAR(run->body(0).bodyPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(run->body(1).bodyPosition().y, 1.5f, 0.1f);
    EXPECT_NEAR(run->body(2).bodyPosition().y, 1.5f, 0.1f);
    EXPECT_FALSE(run->pilot(0).wrecked());
}

TEST(PhysicsScene, AircraftLandOnEachOtherAndHardLandingsBreakThem) {
    std::unique_ptr<FlightRun> run = runOf(
        "ground 0 200\nstart 0 0 0 0 0 1 0 1\nstart 0 3 0 0 0 1 0 0\nstart 6 4 0 0 0 1 0 0\n"
        "pilot under box 1.2 0.2 0.2 0.2 1\npilot over box 1.2 0.2 0.2 0.2 1\npilot weak box 1.2 0.2 0.2 0.2 1\n");
    ASSERT_TRUE(run);
    // The contact feedback of the landing exceeds this limit; the others
    // keep the default 4000 N.
    run->pilot(2).part(0)->record().maxForce = 30;
    for (int i = 0; i < 300; ++i) run->step();
    EXPECT_NEAR(run->pilot(0).position().y, 0.5f, 0.05f);
    EXPECT_NEAR(run->pilot(1).position().y, 1.5f, 0.1f);
    EXPECT_FALSE(run->pilot(0).wrecked());
    EXPECT_FALSE(run->pilot(1).wrecked());
    EXPECT_TRUE(run->pilot(2).wrecked());
    EXPECT_EQ(run->pilot(2).status().code, kStatusCrash);
}

TEST(PhysicsScene, AnAircraftBreakingApartSmokesAndItsSmokeGoes) {
    std::unique_ptr<FlightRun> run = runOf("ground 0 200\nstart 0 0 0 0 0 1 0 1\npilot p box 1 1 1 1 1\n");
    ASSERT_TRUE(run);
    int objects = run->scene().objectCount();
    run->pilot(0).breakOffPart(0, -1);
    EXPECT_TRUE(run->pilot(0).wrecked());
    // Four fire-smoke and two black-smoke particles.
    EXPECT_EQ(run->scene().objectCount(), objects + 6);
    // Black smoke lives at most 8 s; the scene deletes finished particles.
    for (int i = 0; i < 500; ++i) run->step();
    EXPECT_EQ(run->scene().objectCount(), objects);
}

TEST(PhysicsScene, AThousandStepsRepeatBitForBit) {
    const char* text =
        "ground 0 200\n"
        "start 0 0 0 0 0 1 0 1\n"
        "pilot p box 1.2 0.2 0.2 0.2 1\n"
        "body a 0 4 0 1\n"
        "body b 0.3 6 0.2 0.8\n"
        "body c -0.4 8 0.1 1.2\n"
        "body d 5 3 0 1\n"
        "body e 5.4 5 0.3 1\n"
        "seed 3\n";
    std::string first, second;
    for (std::string* history : {&first, &second}) {
        std::unique_ptr<FlightRun> run = runOf(text);
        ASSERT_TRUE(run);
        for (int i = 0; i < 1000; ++i) {
            run->step();
            *history += run->stateText();
        }
    }
    EXPECT_EQ(first, second);
    // The boxes did move and strike: something left its start.
    EXPECT_NE(first.find("1000 body a"), std::string::npos);
}

}  // namespace
