// Aircraft in a physics scene built by tools/flightrun: cameras, bullets,
// freezing and the rig.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Bullet.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tools/flightrun/FlightRun.h"
#include "world/objects/Particle.h"
#include "world/objects/ReflectiveWater.h"
#include "world/scene/HorizonPanorama.h"
#include "world/scene/ObjectGrid.h"

namespace {

constexpr float kDegrees = float(std::numbers::pi / 180);

std::unique_ptr<FlightRun> runOf(const std::string& text) {
    FlightScript script;
    std::string error;
    EXPECT_TRUE(parseFlightScript(text, "test", script, error)) << error;
    std::unique_ptr<FlightRun> run = FlightRun::create(script, error);
    EXPECT_TRUE(run) << error;
    return run;
}

const char* kRig = "ground 0 200\nstart 0 0 0 0 0 1 0 1\npilot r rig\n";

float elevationDegrees(Vec3 eye, Vec3 target) {
    Vec3 d = vec3Normalize(target - eye);
    return std::asin(d.y) / kDegrees;
}

TEST(PilotCameras, LimitElevationLowersHighTargets) {
    const float fov = float(std::numbers::pi / 4);
    struct Case {
        float elevation, after;
    };
    for (Case c : {Case{45, 27}, Case{10, 0}, Case{-20, -20}}) {
        Vec3 eye{1, 2, 3};
        Vec3 target = eye + Vec3{0, std::sin(c.elevation * kDegrees), std::cos(c.elevation * kDegrees)} * 50.0f;
        PhysicsScene::limitElevation(eye, target, fov);
        EXPECT_NEAR(elevationDegrees(eye, target), c.after, 1e-3f) << c.elevation;
        EXPECT_NEAR(vec3Length(target - eye), 50, 1e-3f);
    }
}

TEST(PilotCameras, APanoramaHoldsTheViewInsideItsPitchLimits) {
    std::unique_ptr<FlightRun> run = runOf(kRig);
    ASSERT_TRUE(run);
    PhysicsScene& scene = run->scene();
    struct Case {
        float elevation, after;
    };
    for (bool with : {false, true}) {
        if (with) {
            auto panorama = std::make_unique<HorizonPanorama>();
            // Pitch limits -30 and 30; with half of a 45 degree view: -7.5 to 7.5.
            panorama->setPlacement(0.5f, 60);
            scene.setPanorama(std::move(panorama));
        }
        for (Case c : {Case{20, 7.5f}, Case{-20, -7.5f}, Case{5, 5}}) {
            Vec3 eye{0, 10, 0};
            Vec3 target = eye + Vec3{std::cos(c.elevation * kDegrees), std::sin(c.elevation * kDegrees), 0} * 30.0f;
            scene.clampViewToPanorama(eye, target);
            EXPECT_NEAR(elevationDegrees(eye, target), with ? c.after : c.elevation, 1e-3f) << c.elevation;
        }
    }
}

TEST(PilotCameras, ViewsFromTheStartFollowAndChaseTheAircraft) {
    std::unique_ptr<FlightRun> run = runOf(kRig);
    ASSERT_TRUE(run);
    PhysicsScene& scene = run->scene();
    Aircraft& a = run->pilot(0);
    scene.updateCameras();
    const PilotCamera& cam = scene.camera(0);
    Vec3 o = cam.views[kViewObserver].eye;
    EXPECT_NEAR(o.x, 0, 1e-5f);
    EXPECT_NEAR(o.y, 1.7f, 1e-5f);
    EXPECT_NEAR(o.z, -10, 1e-5f);

    for (Vec3 p : {Vec3{0, 3, 30}, Vec3{40, 0.5f, -70}, Vec3{0, 50, 1}}) {
        a.setPosition(p);
        scene.updateCameras();
        float d = vec3Length(cam.views[kViewFollow].eye - a.position());
        EXPECT_LE(d, 10.1f) << p.z;
    }
    // A chase eye far off reaches its point in one update.
    scene.camera(0).chaseEye = a.position() + Vec3{150, 0, 0};
    scene.updateCameras();
    EXPECT_EQ(vec3Length(cam.chaseDelta) > 100, true);
    Vec3 again = cam.chaseEye;
    scene.updateCameras();
    EXPECT_NEAR(vec3Length(cam.chaseEye - again), 0, 1e-4f);

    EXPECT_EQ(scene.nextCameraView(0), 2);
    EXPECT_EQ(scene.nextCameraView(0), 3);
    EXPECT_EQ(scene.nextCameraView(0), 2);
    scene.camera(0).viewType = 0;
    EXPECT_EQ(scene.nextCameraView(0), 1);
}

class Guns : public ::testing::Test {
protected:
    void SetUp() override {
        run = runOf(kRig);
        ASSERT_TRUE(run);
        context = std::make_unique<RenderContext>(nullptr);
        MeshVertex v[4];
        v[1].x = 0.02f, v[2].y = 0.02f, v[3].z = 0.02f;
        const uint16_t indices[3] = {0, 1, 2};
        MeshMaterial material;
        Mesh* mesh = nullptr;
        ASSERT_FALSE(failed(Mesh::createFromArrays(*context, v, indices, 4, 3, &material, 1, &mesh)));
        run->scene().setBulletMesh(std::unique_ptr<Mesh>(mesh));
        aircraft = &run->pilot(0);
        aircraft->setGuns({{0, 0, 0.7f}}, {{0, 0, 1}});
    }
    void TearDown() override {
        run.reset();
        context.reset();
    }
    int bullets() {
        int n = 0;
        for (int i = 0; i < run->scene().objectCount(); ++i)
            if (run->scene().object(i)->type() == ObjectType::BULLET) ++n;
        return n;
    }
    Bullet* firstBullet() {
        for (int i = 0; i < run->scene().objectCount(); ++i)
            if (auto* b = dynamic_cast<Bullet*>(run->scene().object(i))) return b;
        return nullptr;
    }
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<FlightRun> run;
    Aircraft* aircraft = nullptr;
};

TEST_F(Guns, RoundsNeedAmmunitionAndHitTheGround) {
    aircraft->fireGuns();
    EXPECT_EQ(bullets(), 0);
    aircraft->fillAmmunition();
    aircraft->fireGuns();
    EXPECT_EQ(aircraft->ammunition(), 159);
    ASSERT_EQ(bullets(), 1);
    Bullet* b = firstBullet();
    EXPECT_NEAR(vec3Length(b->velocity()), 150, 1e-3f);
    EXPECT_EQ(b->material(), kMaterialHard);
    int objects = run->scene().objectCount();
    int steps = 0;
    while (bullets() > 0 && steps < 100) {
        run->step();
        ++steps;
    }
    // Gone within a second, its smoke (three particles) in the scene.
    EXPECT_LT(steps, 50);
    EXPECT_EQ(bullets(), 0);
    EXPECT_EQ(run->scene().objectCount(), objects - 1 + 3);
    // The owner's own rounds pass through it.
    EXPECT_FALSE(aircraft->wrecked());
}

TEST_F(Guns, RoundsIntoReflectiveWaterSplashWithoutSmoke) {
    auto lake = std::make_unique<ReflectiveWater>();
    TokenReader line("DIM 40 60 POS 0 0.1 130 RES 3 3 BUMP 16 16 1 1 TEX 10 10 VEL 0 0 0 STY 0 REFL 0.5 REFR 0.02 "
                     "TRA 0.6 SPD 0.05",
                     "lake");
    ASSERT_TRUE(lake->readSceneLine(line, run->scene())) << line.error();
    SceneObject* water = run->scene().addObject(std::move(lake));
    ASSERT_TRUE(water);
    run->scene().staticGrid()->insert(*water);
    auto particles = [&] {
        int n = 0;
        for (int i = 0; i < run->scene().objectCount(); ++i)
            if (dynamic_cast<Particle*>(run->scene().object(i))) ++n;
        return n;
    };
    // Fired from the ground's edge over a lake that lies beyond it.
    aircraft->setPosition({0, aircraft->position().y, 95});
    aircraft->fillAmmunition();
    aircraft->fireGuns();
    ASSERT_EQ(bullets(), 1);
    int steps = 0;
    while (bullets() > 0 && steps < 100) {
        run->step();
        ++steps;
    }
    EXPECT_LT(steps, 50);
    // Three splashes of spray, one particle each; no smoke.
    EXPECT_EQ(particles(), 3);
}

TEST_F(Guns, RoundsThatHitNothingGoAfterFiveSeconds) {
    // Fired upwards from high above the ground's edge.
    aircraft->setPosition({99, 2000, 99});
    aircraft->setRotation(matrixRotationX(-60 * kDegrees));
    aircraft->fillAmmunition();
    aircraft->fireGuns();
    ASSERT_EQ(bullets(), 1);
    int steps = 0;
    while (bullets() > 0 && steps < 1000) {
        aircraft->setPosition({99, 2000, 99});
        aircraft->setVelocity({0, 0, 0});
        run->step();
        ++steps;
    }
    EXPECT_LE(steps, 251);
    EXPECT_GE(steps, 250);
}

TEST(Rig, SettlesOnItsWheelsAndItsElevatorFollowsChannelOne) {
    std::unique_ptr<FlightRun> run = runOf(std::string(kRig) + "at 0 channel r 1 1000\n");
    ASSERT_TRUE(run);
    Aircraft& a = run->pilot(0);
    ASSERT_EQ(a.partCount(), 6);
    int restAt = -1;
    for (int i = 0; i < 100; ++i) {
        run->step();
        if (restAt < 0 && a.atRest()) restAt = run->stepsDone();
    }
    EXPECT_GT(restAt, 0);
    EXPECT_LE(restAt, 100);
    EXPECT_FALSE(a.wrecked());
    EXPECT_EQ(a.status().code, 0);
    // Channel 1 at full: the elevator's trailing edge is 30 degrees down.
    PartJoint* hinge = a.joint(FlightRun::kRigElevator);
    ASSERT_NE(hinge, nullptr);
    EXPECT_NEAR(hinge->angle(), -30 * kDegrees, 1e-5);
    Vec3 forward = vec3TransformNormal({0, 0, 1}, a.part(FlightRun::kRigElevator)->worldMatrix());
    EXPECT_NEAR(std::asin(forward.y) / kDegrees, 30, 0.5f);
    auto* tank = dynamic_cast<FuelTank*>(a.part(FlightRun::kRigTank));
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->fillPercent(), 100);
}

TEST(Rig, AttachedBodiesKeepPartZerosPointVelocity) {
    std::unique_ptr<FlightRun> run = runOf(std::string(kRig) + "at 0 channel r 1 600\n");
    ASSERT_TRUE(run);
    Aircraft& a = run->pilot(0);
    for (int i = 0; i < 15000; ++i) run->step();
    EXPECT_FALSE(a.wrecked());
    for (int k = 1; k < a.partCount(); ++k) {
        Part& p = *a.part(k);
        Vec3 at = p.bodyPosition();
        dVector3 v;
        dBodyGetPointVel(a.mainBody(), at.x, at.y, at.z, v);
        EXPECT_LT(vec3Length(p.velocity() - toVec3(v)), 1.0f) << k;
    }
}

TEST(Rig, ATenMetreDropBreaksTheWheelsAndResetRestoresIt) {
    std::unique_ptr<FlightRun> run = runOf("ground 0 200\nstart 0 10 0 0 0 1 0 0\npilot r rig\n");
    ASSERT_TRUE(run);
    Aircraft& a = run->pilot(0);
    EXPECT_NEAR(a.lowestPoint(), 10 - 0.01f, 1e-3f);
    int crashAt = -1;
    for (int i = 0; i < 200 && crashAt < 0; ++i) {
        run->step();
        if (a.status().code == 9) crashAt = run->stepsDone();
    }
    ASSERT_GT(crashAt, 0);
    EXPECT_TRUE(a.wrecked());
    int broken = 0;
    for (int k = 1; k <= 3; ++k) broken += a.part(k)->detached() ? 1 : 0;
    EXPECT_GE(broken, 1);

    run->scene().placeAtStart(0);
    EXPECT_FALSE(a.wrecked());
    for (int k = 0; k < a.partCount(); ++k) EXPECT_FALSE(a.part(k)->detached()) << k;
    for (int k = 1; k < a.partCount(); ++k) EXPECT_FALSE(a.joint(k)->disabled()) << k;
    EXPECT_NEAR(a.lowestPoint(), 10 - 0.01f, 1e-3f);
}

TEST(Rig, FreezingWakesExactlyTheBodiesThatWereAwake) {
    std::unique_ptr<FlightRun> run = runOf(std::string(kRig) + "body sleeper 20 0.5 0 1\nbody faller 30 20 0 1\n");
    ASSERT_TRUE(run);
    for (int i = 0; i < 200; ++i) run->step();
    Part& sleeper = run->body(0);
    Part& faller = run->body(1);
    dBodyEnable(faller.body());
    ASSERT_FALSE(dBodyIsEnabled(sleeper.body()));
    ASSERT_TRUE(dBodyIsEnabled(run->pilot(0).mainBody()));
    PhysicsScene& scene = run->scene();
    scene.freezeBodies();
    EXPECT_FALSE(dBodyIsEnabled(faller.body()));
    EXPECT_FALSE(dBodyIsEnabled(run->pilot(0).mainBody()));
    EXPECT_FALSE(run->pilot(0).physicsActive());
    scene.unfreezeBodies();
    EXPECT_TRUE(dBodyIsEnabled(faller.body()));
    EXPECT_TRUE(dBodyIsEnabled(run->pilot(0).mainBody()));
    EXPECT_FALSE(dBodyIsEnabled(sleeper.body()));
    EXPECT_TRUE(run->pilot(0).physicsActive());
}

TEST(Rig, RunsRepeatBitForBitWithChannels) {
    const std::string script = std::string(kRig) +
                               "at 10 channel r 1 800\nat 40 channel r 0 -500\nat 60 channel r 1 -1000\nprint parts\n";
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        std::unique_ptr<FlightRun> run = runOf(script);
        ASSERT_TRUE(run);
        for (int i = 0; i < 300; ++i) run->step();
        *out = run->stateText();
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find(" part r:4:elevator"), std::string::npos);
    EXPECT_NE(first.find(" mixer "), std::string::npos);
    EXPECT_NE(first.find(" eye3 "), std::string::npos);
}

}  // namespace
