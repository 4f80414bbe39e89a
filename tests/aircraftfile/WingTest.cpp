#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Wing.h"
#include "flight/physics/OdeWorld.h"
#include "platform/system/TokenReader.h"

namespace {

TEST(WingShapeTest, DefaultPolarCorrectedForSpanAndTaper) {
    WingRecord record;
    WingShape shape;
    shape.derive(record);
    EXPECT_FLOAT_EQ(shape.area, 0.5f);
    EXPECT_FLOAT_EQ(shape.aspectRatio, 2);
    EXPECT_FLOAT_EQ(shape.taper, 1);
    EXPECT_NEAR(shape.inducedAngle, 11.667f, 1e-3f);
    EXPECT_NEAR(shape.working[5].lift, 0.943f, 1e-3f);
    EXPECT_NEAR(shape.working[3].lift, -0.943f, 1e-3f);
    EXPECT_FLOAT_EQ(shape.working[2].lift, -1);
    EXPECT_FLOAT_EQ(shape.working[6].lift, 1);
    const float angles[9] = {-90, -50.83f, -35.67f, -21.67f, 0, 21.67f, 35.67f, 50.83f, 90};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(shape.working[size_t(i)].angle, angles[i], 0.01f) << i;
}

TEST(WingShapeTest, CoefficientsAtTheGoldenAngles) {
    WingRecord record;
    WingShape shape;
    shape.derive(record);
    struct Case {
        float alpha, liftIncrement, lift, drag;
    } cases[] = {
        {10, 0, 0.5181f, 0.0653f},
        {30, 0, 1.0241f, 0.3211f},
        // Flow from behind: 30 degrees' coefficients with 70 % of the lift.
        {150, 0, 0.7169f, 0.2222f},
        // 90 reads the table's -90 entry.
        {90, 0, 0, 2.0f},
        // Input 1 at the default lift gain 0.3.
        {10, 0.3f, 0.8181f, -1},
    };
    for (const Case& c : cases) {
        float lift = 0, drag = 0, cm = 0;
        shape.coefficients(c.alpha, c.liftIncrement, 0, 0, lift, drag, cm);
        EXPECT_NEAR(lift, c.lift, 1e-4f) << c.alpha;
        if (c.drag >= 0) {
            EXPECT_NEAR(drag, c.drag, 1e-4f) << c.alpha;
        }
        EXPECT_EQ(cm, 0);
    }
}

TEST(WingShapeTest, InducedDragFactorByTaper) {
    EXPECT_FLOAT_EQ(inducedDragFactor(1), 0.163f);
    EXPECT_FLOAT_EQ(inducedDragFactor(2), 0.163f);
    EXPECT_FLOAT_EQ(inducedDragFactor(0.5f), 0.035f);
    EXPECT_NEAR(inducedDragFactor(0.6f), 0.065f, 1e-6f);
    EXPECT_FLOAT_EQ(inducedDragFactor(-1), 0.163f);
}

TEST(WingShapeTest, DegenerateGeometryIsAbsorbed) {
    WingRecord record;
    record.span = 0;
    record.tipChord = 0;
    WingShape shape;
    shape.derive(record);
    EXPECT_EQ(shape.area, 0);
    EXPECT_EQ(shape.aspectRatio, 1);
    EXPECT_FLOAT_EQ(shape.taper, 0.3f);
}

TEST(WingRecordTest, RefusesAPolarThatCannotBeCorrected) {
    auto blockWith = [](int point, const std::string& row) {
        WingRecord r;
        std::ostringstream out;
        writeWingRecord(out, r);
        std::istringstream in(out.str());
        std::string line, text;
        for (int i = 0; std::getline(in, line); ++i) text += (i == point ? row : line) + "\n";
        return text;
    };
    struct Case {
        int point;
        std::string row;
        bool accepted;
    } cases[] = {
        {-1, "", true},
        {5, "0 0.02 0 10 0 0 0 0", false},
        {6, "1 0.2 0 10 0 0 0 0", false},
        {6, "1 0.2 0 24 0 0 0 0", true},
    };
    for (const Case& c : cases) {
        std::string text = blockWith(c.point, c.row);
        TokenReader reader(text, "wing.kwm");
        WingRecord r;
        EXPECT_EQ(readWingRecord(reader, r, true), c.accepted) << c.point << ": " << reader.error();
        // A rotor replaces its polar, so it takes any.
        TokenReader again(text, "rotor.kwm");
        EXPECT_TRUE(readWingRecord(again, r, false));
    }
}

class WingPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
        auto main = std::make_unique<Part>(*world);
        main->setMass(1, {1, 1, 1});
        aircraft->addPart(std::move(main));
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }
    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
};

TEST_F(WingPartTest, InputsAddLiftAndTwoInputsAverage) {
    auto wing = std::make_unique<Wing>(*world);
    Wing* w = wing.get();
    aircraft->addPart(std::move(wing));
    const float a = 10 * 3.1415927f / 180;
    w->angleOfAttack({0, std::sin(a), -std::cos(a)}, {0, 1, 0}, {0, 0, 1});
    // Both default inputs read channel 7.
    aircraft->mixer().channel(7).output = 1;
    float lift = 0, drag = 0;
    int flag = 1;
    w->aeroCoefficients(lift, drag, flag);
    EXPECT_NEAR(lift, 0.8181f, 1e-4f);
    EXPECT_EQ(flag, 0);
    // One input only: input 1 on another channel is ignored.
    w->record().inputCount = 1;
    w->record().inputs[1].channel = 0;
    aircraft->mixer().channel(0).output = -1;
    w->aeroCoefficients(lift, drag, flag);
    EXPECT_NEAR(lift, 0.8181f, 1e-4f);
    // Two: the mean of +0.3 and -0.3.
    w->record().inputCount = 2;
    w->aeroCoefficients(lift, drag, flag);
    EXPECT_NEAR(lift, 0.5181f, 1e-4f);
}

TEST_F(WingPartTest, StationsAlongTheSpanDampARoll) {
    auto panel = std::make_unique<Wing>(*world);
    Wing* w = panel.get();
    w->record().offset = {0.35f, 0, 0};
    aircraft->addPart(std::move(panel));
    aircraft->computeMainOffsets();
    aircraft->reset();
    Part* main = aircraft->part(0);
    main->setVelocity({0, 0, 10});
    main->setAngularVelocity({0, 0, 2});
    aircraft->mixer().channel(7).output = 0;
    w->step(0.02f);
    // The right panel rises through the air as the aircraft rolls: it meets
    // the air from above, and its lift resists the roll.
    EXPECT_LT(dBodyGetTorque(main->body())[2], -0.01);
    EXPECT_LT(w->lastAngleOfAttack(), 0);
}

TEST_F(WingPartTest, RecordRoundTripAndMirror) {
    Wing w(*world);
    w.wingRecord().span = 0.7f;
    w.wingRecord().rootChord = 0.22f;
    w.wingRecord().tipChord = 0.18f;
    w.wingRecord().liftGain = {0.15f, 0.25f};
    w.record().offset = {0.35f, 0.05f, 0};
    w.record().mass = 1;
    w.record().moi = {1, 1, 1};
    w.updateDerived();
    std::ostringstream first;
    w.writeRecord(first);
    const std::string firstText = first.str();
    TokenReader reader(firstText, "wing.kwm");
    ASSERT_TRUE(reader.skip() && reader.skip());
    Wing copy(*world);
    ASSERT_EQ(copy.readRecord(reader, nullptr, {}), 0) << reader.error();
    std::ostringstream second;
    copy.writeRecord(second);
    EXPECT_EQ(second.str(), first.str());
    EXPECT_FLOAT_EQ(copy.record().area, 0.7f * 0.2f);
    EXPECT_FLOAT_EQ(copy.dragGain(1), 0.05f);

    std::unique_ptr<Part> mirror = copy.cloneMirrored();
    auto* m = dynamic_cast<Wing*>(mirror.get());
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->record().offset.x, -0.35f);
    EXPECT_FLOAT_EQ(m->wingRecord().span, 0.7f);
    EXPECT_FLOAT_EQ(m->wingRecord().liftGain[1], 0.25f);
}

}  // namespace
