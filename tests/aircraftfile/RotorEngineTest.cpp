#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Engine.h"
#include "flight/parts/FuelTank.h"
#include "flight/parts/Rotor.h"
#include "engine/render/RenderContext.h"
#include "flight/physics/OdeWorld.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"

namespace {

constexpr float kDt = 0.02f;

TEST(PropellerTest, GeometryFromDiameterAndPitch) {
    PropellerGeometry g = propellerGeometry(10, 6);
    EXPECT_NEAR(g.radius, 0.127f, 1e-6f);
    EXPECT_NEAR(g.rootChord, 0.02085f, 1e-5f);
    EXPECT_NEAR(g.tipChord, 0.01814f, 1e-5f);
    EXPECT_NEAR(g.twist[0], 62.4f, 0.05f);
    EXPECT_NEAR(g.twist[9], 10.8f, 0.05f);
}

TEST(PropellerTest, CyclicResponse) {
    EXPECT_FLOAT_EQ(cyclicResponse(1), 1);
    EXPECT_FLOAT_EQ(cyclicResponse(0.5f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(cyclicResponse(-0.5f), -2.0f / 3.0f);
}

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
        aircraft->setKind(1);
        auto main = std::make_unique<Part>(*world);
        main->setMass(1.2f, {0.07f, 0.13f, 0.07f});
        aircraft->addPart(std::move(main));
        auto t = std::make_unique<FuelTank>(*world);
        tank = t.get();
        aircraft->addPart(std::move(t));
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }

    // An engine on part 0 drawing from part 1.
    Engine& addEngine(int kind, float power, float maxRpm) {
        auto e = std::make_unique<Engine>(*world);
        Engine* engine = e.get();
        aircraft->addPart(std::move(e));
        EngineRecord& r = engine->engineRecord();
        r.kind = kind;
        r.power = power;
        r.maxRpm = maxRpm;
        r.fuelTankIndex = 1;
        r.smoke = false;
        r.idleRpm = Engine::kIdleRpm;
        engine->recompute();
        aircraft->reset();
        return *engine;
    }
    void throttle(float stick) { aircraft->mixer().channel(2).output = stick; }

    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
    FuelTank* tank = nullptr;
};

TEST_F(DriveTest, PowerCurveOverTheSpeedRange) {
    Engine& e = addEngine(1, 0.2f, 12000);
    const float m = e.maxSpeed();
    struct Case {
        float speed, power;
    } cases[] = {{0, 0.5f}, {e.idleSpeed(), 0.5f}, {m / 4, 0.8f}, {m / 2, 0.95f},
                 {3 * m / 4, 1.0f}, {m, 0.8f}, {m + 50, 0.8f / 1.5f}};
    for (const Case& c : cases) EXPECT_NEAR(e.powerAt(c.speed), c.power, 1e-5f) << c.speed;
}

TEST_F(DriveTest, FirstStepFromRestWithAndWithoutLoadInertia) {
    Engine& e = addEngine(1, 0.2f, 12000);
    e.start();
    ASSERT_TRUE(e.running());
    // The constructor's load inertia of 0.0005 slows the first step.
    e.integrateSpeed(kDt, 1);
    EXPECT_NEAR(e.speed(), 107.60f, 0.01f);
    EXPECT_NEAR(e.pitchFactor(), 107.60f / e.maxSpeed(), 1e-4f);
    // With no load: idle, then the torque limit of half power.
    e.setSpeed(0);
    e.integrateSpeed(kDt, 1);
    EXPECT_NEAR(e.speed(), 189.46f, 0.01f);
    EXPECT_NEAR(e.pitchFactor(), 0.1508f, 1e-4f);
    EXPECT_EQ(e.shaftSpeed(), 0);
}

TEST_F(DriveTest, SelfStartingEngineOnTheStick) {
    struct Case {
        float stick;
        bool afterFirst, afterSecond;
    } cases[] = {
        // The first step still adds the minimum throttle of 0.1.
        {0.09f, true, false},
        {0.11f, true, true},
    };
    for (const Case& c : cases) {
        Engine& e = addEngine(3, 0.5f, 20000);
        throttle(c.stick * 2 - 1);
        e.step(kDt);
        EXPECT_EQ(e.running(), c.afterFirst) << c.stick;
        e.step(kDt);
        EXPECT_EQ(e.running(), c.afterSecond) << c.stick;
    }
}

TEST_F(DriveTest, MotorStartsOnTheStickAndIsRefusedWhenMoving) {
    Engine& e = addEngine(1, 0.2f, 12000);
    throttle(-1);
    e.step(kDt);
    EXPECT_FALSE(e.running());
    aircraft->part(0)->setVelocity({0, 0, 5});
    e.setVelocity({0, 0, 5});
    throttle(0);
    e.step(kDt);
    EXPECT_FALSE(e.running());
    EXPECT_EQ(aircraft->status().code, kStatusEngineRefused);
    aircraft->part(0)->setVelocity({});
    e.setVelocity({});
    e.step(kDt);
    EXPECT_TRUE(e.running());
    // Closing the throttle never stops it.
    throttle(-1);
    e.step(kDt);
    EXPECT_TRUE(e.running());
}

TEST_F(DriveTest, RocketThrustByRacePlace) {
    Engine& e = addEngine(4, 1, 10000);
    e.engineRecord().rocketThrust = 2;
    throttle(1);
    for (int place : {0, 5}) {
        aircraft->setRacePlace(place);
        e.takeThrustVector();
        e.step(kDt);
        ASSERT_TRUE(e.running());
        EXPECT_NEAR(vec3Length(e.takeThrustVector()), 2 * (1 - (6 - place) * 0.05f), 1e-5f) << place;
    }
    // A computer pilot's rocket pushes 4 per cent harder.
    aircraft->setComputerFlown(true);
    e.takeThrustVector();
    e.step(kDt);
    EXPECT_NEAR(vec3Length(e.takeThrustVector()), 2 * 0.95f * 1.04f, 1e-5f);
    throttle(-1);
    e.step(kDt);
    EXPECT_FALSE(e.running());
}

TEST_F(DriveTest, BearingLetsAWindmillingRotorRunAhead) {
    Engine& e = addEngine(1, 0.2f, 12000);
    e.engineRecord().bearing = true;
    e.setSpeed(100);
    e.setShaftSpeed(500);
    e.integrateSpeed(kDt, 0.1f);
    e.addLoad(0, 0, 0.001f);
    e.setSpeed(100);
    e.setShaftSpeed(500);
    e.integrateSpeed(kDt, 0.1f);
    EXPECT_LT(e.speed(), 100);
    EXPECT_NEAR(e.shaftSpeed(), 500 - 10 * kDt, 1e-3f);
}

TEST_F(DriveTest, EngineUnderWaterIsACrash) {
    Engine& e = addEngine(1, 0.2f, 12000);
    e.start();
    e.setLastWaterDepth(0.001f);
    e.checkStructure();
    EXPECT_EQ(aircraft->status().code, kStatusCrash);
    EXPECT_FALSE(e.running());
    EXPECT_TRUE(e.detached());
}

TEST_F(DriveTest, TurbineSpoolsUpToHalfThrustInHalfTheSpoolTime) {
    Engine& e = addEngine(5, 1, 30000);
    e.engineRecord().turbineThrust = 1;
    e.engineRecord().spoolTime = 3;
    throttle(1);
    Vec3 thrust;
    for (int i = 0; i < 75; ++i) {
        e.step(kDt);
        thrust = e.takeThrustVector();
    }
    EXPECT_NEAR(e.speed() / e.maxSpeed(), 0.5f, 1e-4f);
    EXPECT_NEAR(vec3Length(thrust), 1.25f, 1e-3f);
}

TEST_F(DriveTest, PropellerStaticThrustAtTenThousandRpm) {
    Engine& e = addEngine(1, 0.2f, 12000);
    Rotor made(*world);
    made.record().name = "prop";
    made.record().parentIndex = 2;
    made.record().inc = 1.5708f;
    PropellerGeometry g = propellerGeometry(10, 6);
    made.wingRecord().span = g.radius;
    made.wingRecord().rootChord = g.rootChord;
    made.wingRecord().tipChord = g.tipChord;
    made.rotorRecord().engineIndex = 2;
    std::ostringstream text;
    made.writeRecord(text);
    const std::string propText = text.str();
    TokenReader reader(propText, "prop.kwm");
    ASSERT_TRUE(reader.skip() && reader.skip());
    auto r = std::make_unique<Rotor>(*world);
    Rotor* rotor = r.get();
    ASSERT_EQ(rotor->readRecord(reader, aircraft.get(), {}), 0) << reader.error();
    aircraft->addPart(std::move(r));
    aircraft->reset();
    EXPECT_FLOAT_EQ(rotor->rotorRecord().maxPitch, 0);
    EXPECT_NEAR(rotor->twist()[0], 62.4f, 0.05f);

    e.setShaftSpeed(10000 * 2 * 3.1415927f / 60);
    rotor->step(kDt);
    EXPECT_NEAR(rotor->lastThrust(), 25.92f, 0.05f);
    EXPECT_GT(e.loadInertia(), 0);
    EXPECT_TRUE(rotor->discShown() || !rotor->discMesh());

    // The slipstream flows back from the forward thrust, so a part standing
    // in it feels the air come from ahead, as if it were flying.
    Vec3 wash = e.takeThrustVector();
    EXPECT_NEAR(wash.z, -25.92f, 0.1f);
    Part& body = *aircraft->part(0);
    body.setEngineWash(wash);
    body.step(kDt);
    EXPECT_NEAR(body.airflow().z, 2.592f, 0.01f);
    EXPECT_NEAR(body.airflow().y, 0, 1e-3f);
}

TEST_F(DriveTest, RecordsReadBackToThemselves) {
    Engine engine(*world);
    engine.engineRecord().kind = 3;
    engine.engineRecord().power = 0.5f;
    engine.engineRecord().pos = {0, 0.1f, -0.3f};
    engine.engineRecord().idleRpm = Engine::kIdleRpm;
    engine.recompute();
    engine.record().mass = 1;
    engine.record().moi = {1, 1, 1};
    Rotor rotor(*world);
    rotor.rotorRecord().rotorMode = 3;
    rotor.rotorRecord().gearRatio = 8;
    rotor.rotorRecord().cyclicRollGain = 0.7f;
    rotor.record().mass = 1;
    rotor.record().moi = {1, 1, 1};
    Part* parts[] = {&engine, &rotor};
    for (Part* p : parts) {
        std::ostringstream first;
        p->writeRecord(first);
        const std::string firstText = first.str();
        TokenReader reader(firstText, "round.kwm");
        ASSERT_TRUE(reader.skip() && reader.skip());
        std::unique_ptr<Part> copy;
        if (p == &engine) copy = std::make_unique<Engine>(*world);
        else copy = std::make_unique<Rotor>(*world);
        ASSERT_EQ(copy->readRecord(reader, nullptr, {}), 0) << reader.error();
        EXPECT_TRUE(reader.atEnd());
        std::ostringstream second;
        copy->writeRecord(second);
        if (p == &engine) {
            EXPECT_EQ(second.str(), first.str());
        } else {
            // The rotor polar and mass replace what was written.
            auto* r = dynamic_cast<Rotor*>(copy.get());
            EXPECT_FLOAT_EQ(r->rotorRecord().gearRatio, 8);
            EXPECT_FLOAT_EQ(r->rotorRecord().cyclicRollGain, 0.7f);
            EXPECT_EQ(r->rotorRecord().rotorMode, 3);
        }
    }
}

}  // namespace

namespace {

class StrikeTest : public DriveTest {
protected:
    Rotor& addRotor(bool props) {
        auto r = std::make_unique<Rotor>(*world);
        Rotor* rotor = r.get();
        rotor->record().parentIndex = 2;
        rotor->rotorRecord().engineIndex = 2;
        rotor->rotorRecord().propsFlag = props;
        aircraft->addPart(std::move(r));
        aircraft->reset();
        return *rotor;
    }
    // Two contact joints on the rotor, as the contact handling records them.
    void touch(Rotor& rotor) {
        group = dJointGroupCreate(0);
        for (int i = 0; i < 2; ++i) {
            dContact c{};
            c.geom.pos[1] = -0.1;
            c.geom.normal[1] = 1;
            c.geom.depth = 0.01;
            dJointID j = dJointCreateContact(world->world(), group, &c);
            dJointAttach(j, rotor.body(), nullptr);
            rotor.addContactFeedback(j, 1);
        }
    }
    void TearDown() override {
        if (group) dJointGroupDestroy(group);
        DriveTest::TearDown();
    }
    dJointGroupID group = nullptr;
};

TEST_F(StrikeTest, ABladeStrikeIsACrash) {
    Engine& e = addEngine(1, 0.2f, 12000);
    Rotor& rotor = addRotor(false);
    e.start();
    rotor.setRotorSpeed(300);
    touch(rotor);
    rotor.checkStructure();
    EXPECT_EQ(aircraft->status().code, kStatusCrash);
    EXPECT_TRUE(rotor.detached());
    EXPECT_EQ(rotor.rotorSpeed(), 0);
    EXPECT_FALSE(e.running());
    EXPECT_EQ(rotor.feedbackCount(), 0);
}

TEST_F(StrikeTest, APropsRotorNeverStrikes) {
    Engine& e = addEngine(1, 0.2f, 12000);
    Rotor& rotor = addRotor(true);
    e.start();
    rotor.setRotorSpeed(300);
    touch(rotor);
    rotor.checkStructure();
    EXPECT_EQ(aircraft->status().code, 0);
    EXPECT_FALSE(rotor.detached());
    EXPECT_EQ(rotor.rotorSpeed(), 300);
    EXPECT_TRUE(e.running());
}

TEST_F(StrikeTest, TheDiscAndItsOpacityFollowTheSpeed) {
    Rotor& rotor = addRotor(false);
    RenderContext context(nullptr);
    struct Case {
        float speed, opacity;
    } cases[] = {{0, 1}, {20, 0.8f}, {20.01f, 0.7999f}, {90, 0.2f}};
    for (const Case& c : cases) {
        rotor.setRotorSpeed(c.speed);
        rotor.draw(context);
        EXPECT_NEAR(rotor.opacity(), c.opacity, 1e-4f) << c.speed;
    }
}

}  // namespace

namespace {

TEST_F(StrikeTest, CollectiveAndCyclicSetTheBladePitch) {
    Rotor& rotor = addRotor(false);
    RotorRecord& r = rotor.rotorRecord();
    r.rotorMode = 3;
    r.minPitch = -2;
    r.maxPitch = 8;
    r.cyclicRollGain = 6;
    r.cyclicPitchGain = 4;
    rotor.record().inputCount = 3;
    rotor.record().inputs[0] = {2, 1, false};
    rotor.record().inputs[1] = {0, 1, false};
    rotor.record().inputs[2] = {1, 1, false};
    ChannelMixer& m = aircraft->mixer();
    m.channel(2).output = 0;
    m.channel(0).output = 1;
    m.channel(1).output = 0.5f;
    // Collective at mid stick: 3 degrees; full right cyclic on blades 0 and
    // 2, half of the pitch cyclic (two thirds of its gain) on 1 and 3.
    EXPECT_FLOAT_EQ(rotor.bladePitchOf(0), 3 + 6);
    EXPECT_FLOAT_EQ(rotor.bladePitchOf(2), 3 - 6);
    EXPECT_FLOAT_EQ(rotor.bladePitchOf(1), 3 + 4 * 2.0f / 3);
    EXPECT_FLOAT_EQ(rotor.bladePitchOf(3), 3 - 4 * 2.0f / 3);
    r.rotorMode = 2;
    m.channel(2).output = 0.5f;
    EXPECT_FLOAT_EQ(rotor.bladePitchOf(0), 4);
}

}  // namespace

namespace {

TEST(RotorRecordTest, BlockReadsBackToItselfAndRefusesGearRatioZero) {
    RotorRecord r;
    r.rotorMode = 3;
    r.gearRatio = 1.778f;
    r.procession = {0.02f, 0.02f, 0.1f, 0.1f};
    r.engineIndex = 2;
    r.gyroFlag = true;
    r.propsFlag = true;
    r.ductedFan = true;
    r.minPitch = -4;
    r.maxPitch = 6;
    std::ostringstream first;
    writeRotorRecord(first, r);
    const std::string text = first.str();
    TokenReader reader(text, "rotor.kwm");
    RotorRecord copy;
    ASSERT_TRUE(readRotorRecord(reader, copy)) << reader.error();
    EXPECT_TRUE(reader.atEnd());
    std::ostringstream second;
    writeRotorRecord(second, copy);
    EXPECT_EQ(second.str(), text);

    r.gearRatio = 0;
    std::ostringstream zero;
    writeRotorRecord(zero, r);
    const std::string zeroText = zero.str();
    TokenReader refused(zeroText, "rotor.kwm");
    EXPECT_FALSE(readRotorRecord(refused, copy));
    EXPECT_NE(refused.error().find("gear ratio"), std::string::npos);
}

}  // namespace
