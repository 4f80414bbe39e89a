#include <cmath>
#include <sstream>

#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tests/aircraft/AircraftFixture.h"

namespace {

TEST_F(AircraftFixture, InputsTurnTheJointByTheirMeanDeflection) {
    addPart(0, {});
    addPart(0, {0, 0, -1});
    struct Case {
        std::vector<std::pair<int, float>> inputs;  // channel, output
        double angle;
    };
    const Case cases[] = {
        {{{1, 1.0f}}, -0.5235988},
        {{{1, 0.5f}, {3, -0.5f}}, 0},
        {{{1, 0.5f}, {3, 0.5f}}, -0.2617994},
    };
    PartJoint& j = join(1, JointType::Fixed, {0, 0, -0.95f});
    finish();
    for (const Case& c : cases) {
        PartJoint fresh;
        fresh.setType(JointType::Fixed);
        fresh.attach(*aircraft, aircraft->part(0), aircraft->part(1));
        for (auto [channel, output] : c.inputs) {
            fresh.addInput(channel, 1);
            setOutput(channel, output);
        }
        fresh.step(0.02f, true);
        EXPECT_NEAR(fresh.angle(), c.angle, 1e-6) << c.inputs.size();
    }
    (void)j;
}

TEST_F(AircraftFixture, AJointTurnsItsChildAboutTheAnchor) {
    addPart(0, {});
    // 0.05 m behind a hinge line through (0, 0, -0.5) along x.
    addPart(0, {0, 0, -0.55f});
    PartJoint& j = join(1, JointType::Fixed, {0, 0, -0.5f});
    j.addInput(1, 1);
    finish();
    setOutput(1, 1.0f);
    aircraft->updateJoints(0.02f, true);
    const Matrix& w = aircraft->part(1)->worldMatrix();
    EXPECT_NEAR(w.m[3][0], 0, 1e-6f);
    EXPECT_NEAR(w.m[3][1], -0.025f, 1e-6f);
    EXPECT_NEAR(w.m[3][2] + 0.5f, -0.0433013f, 1e-6f);
    // A detached child takes no deflection from its inputs.
    aircraft->part(1)->setDetached(true);
    j.step(0.02f, true);
    EXPECT_EQ(j.angle(), 0);
}

class Gear : public AircraftFixture {
protected:
    void SetUp() override {
        AircraftFixture::SetUp();
        addPart(0, {});
        addPart(0, {0, -0.3f, 0});
        addPart(1, {0, -0.4f, 0});
        gear = &join(1, JointType::Hinge, {0, -0.2f, 0});
        gear->addInput(6, 1);
        gear->setMaxAngle(30);
        gear->setGear(true, 2, 1.0f, 0, true);
        finish();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) gear->step(0.02f, true);
    }
    PartJoint* gear = nullptr;
};

TEST_F(Gear, RetractsPastTheThresholdAfterItsDelayAndHidesWhenUp) {
    setOutput(6, 0.19f);
    steps(5);
    EXPECT_FALSE(gear->moving());
    setOutput(6, 0.21f);
    // The step that starts it, then fifty of 0.99999958 s in all.
    steps(51);
    EXPECT_TRUE(gear->moving());
    EXPECT_EQ(gear->angle(), 0);
    steps(1);
    EXPECT_NEAR(gear->angle(), 1 * 2 * 0.02, 1e-6);
    steps(20);
    EXPECT_FALSE(gear->moving());
    EXPECT_NEAR(gear->angle(), 0.5235988, 1e-6);
    EXPECT_TRUE(aircraft->part(1)->hidden());
    EXPECT_TRUE(aircraft->part(2)->hidden());

    dJointID before = gear->odeJoint();
    ASSERT_NE(before, nullptr);
    aircraft->reset();
    EXPECT_EQ(gear->angle(), 0);
    EXPECT_FALSE(aircraft->part(1)->hidden());
    EXPECT_FALSE(aircraft->part(2)->hidden());
    ASSERT_NE(gear->odeJoint(), nullptr);
    EXPECT_NEAR(dJointGetHingeParam(gear->odeJoint(), dParamHiStop), 0.5236, 1e-4);
    EXPECT_NEAR(dJointGetHingeParam(gear->odeJoint(), dParamLoStop), -0.5236, 1e-4);
}

TEST_F(Gear, AJammedGearNeverMovesAndExtendsOnlyWhenUp) {
    setOutput(6, -0.5f);
    steps(10);
    EXPECT_FALSE(gear->moving());
    gear->setFailed(true);
    setOutput(6, 0.5f);
    steps(100);
    EXPECT_EQ(gear->angle(), 0);
}

TEST_F(AircraftFixture, JointRecordsReadBackAndRefuseWhatDoesNotFit) {
    addPart(0, {});
    addPart(0, {0, 0, -1});
    PartJoint joint;
    joint.setType(JointType::Hinge);
    joint.attach(*aircraft, aircraft->part(0), aircraft->part(1));
    joint.setAnchor({0, 0, -0.9f});
    joint.addInput(1, 2);
    std::ostringstream out;
    joint.write(out);
    std::string text = out.str();
    std::string record = text.substr(text.find('\n') + 1);
    TokenReader reader(record, "joint");
    PartJoint back;
    ASSERT_EQ(back.read(reader, *aircraft), 0) << reader.error();
    EXPECT_EQ(back.childIndex(), 1);
    EXPECT_EQ(back.inputCount(), 1);
    EXPECT_EQ(back.input(0).gain, 2);
    EXPECT_NEAR(back.anchor().z, -0.9f, 1e-6f);

    const char* bad[] = {
        "bi1 0 bi2 0",   // the child must be the part just read
        "bi1 1 bi2 1",   // the parent must come before it
        "bi1 0 bi2 1 anchor 0 0 0 axis1 1 0 0 axis2 0 1 0 maxAngle 30 targetVel 0 fMax 0 fudgeFactor 0.1 inputs 5",
        "bi1 0 bi2 1 anchor 0 0 0 axis1 1 0 0 axis2 0 1 0 maxAngle 30 targetVel 0 fMax 0 fudgeFactor 0.1 inputs 1 9 1",
        "bi1 0 bi2 1 anchor 0 0 0 axis1 0 0 0 axis2 0 1 0 maxAngle 30 targetVel 0 fMax 0 fudgeFactor 0.1 inputs 0 "
        "1 1 0 gear 0 1 0 0 0 1",
        "bi1 0 bi2 1 anchor 0 0 0 axis1 1 0 0 axis2 0 1 0 maxAngle 1e9 targetVel 0 fMax 0 fudgeFactor 0.1 inputs 0 "
        "1 1 0 gear 0 1 0 0 0 1",
    };
    // Hinge-2 axes along one line (the physics library stops the program on them).
    for (const char* axes : {"axis1 1 0 0 axis2 -2 0 0", "axis1 0 0 0 axis2 1 0 0"}) {
        std::string line = std::string("bi1 0 bi2 1 anchor 0 0 0 ") + axes +
                           " maxAngle 30 targetVel 0 fMax 0 fudgeFactor 0.1 inputs 0 1 1 0 gear 0 1 0 0 " +
                           (axes[6] == '0' ? "1" : "0") + " 1";
        TokenReader r(line, "joint");
        PartJoint j;
        j.setType(JointType::Hinge2);
        EXPECT_NE(j.read(r, *aircraft), 0) << line;
    }
    // An axis from the child needs none in the record.
    TokenReader fromChild("bi1 0 bi2 1 anchor 0 0 0 axis1 0 0 0 axis2 0 1 0 maxAngle 30 targetVel 0 fMax 0 "
                          "fudgeFactor 0.1 inputs 0 1 1 0 gear 0 1 0 0 1 1",
                          "joint");
    PartJoint child;
    ASSERT_EQ(child.read(fromChild, *aircraft), 0) << fromChild.error();
    EXPECT_EQ(child.anchor().z, -1);
    EXPECT_EQ(child.axis1(), (Vec3{1, 0, 0}));
    for (const char* line : bad) {
        TokenReader r(line, "joint");
        PartJoint j;
        EXPECT_NE(j.read(r, *aircraft), 0) << line;
        EXPECT_TRUE(r.failed()) << line;
    }
}

}  // namespace
