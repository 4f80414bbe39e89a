#pragma once
// An ODE world and an aircraft of plain parts outside any scene, joined by
// fixed joints as the test asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/parts/PartJoint.h"
#include "flight/physics/OdeWorld.h"

class AircraftFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
    }
    void TearDown() override {
        aircraft.reset();
        world.reset();
    }

    // A part of the given parent at `offset` in the model.
    Part& addPart(int parent, Vec3 offset, float mass = 1) {
        auto part = std::make_unique<Part>(*world);
        part->record().parentIndex = parent;
        part->record().offset = offset;
        part->setMass(mass, {0.1f, 0.1f, 0.1f});
        part->orientationFromAngles(0, 0, 0);
        Part& p = *part;
        EXPECT_EQ(aircraft->addPart(std::move(part)), 0);
        return p;
    }
    // A joint of `type` from the part's parent to it.
    PartJoint& join(int child, JointType type, Vec3 anchor = {}) {
        auto joint = std::make_unique<PartJoint>();
        PartJoint& j = *joint;
        joint->setType(type);
        Part* c = aircraft->part(child);
        joint->attach(*aircraft, c->parent() ? c->parent() : aircraft->part(0), c);
        joint->setAnchor(anchor);
        joint->setAxis1({1, 0, 0});
        EXPECT_TRUE(aircraft->addJoint(std::move(joint)));
        return j;
    }
    // Placed at the origin with the joints made.
    void finish() {
        aircraft->computeMainOffsets();
        aircraft->setPosition({0, 0, 0});
        aircraft->createJoints();
        aircraft->updatePartMatrices();
    }
    // The mixer's output of a channel set straight to `output` (no expo).
    void setOutput(int channel, float output) {
        ChannelMixer& m = aircraft->mixer();
        m.channel(channel).expo = false;
        m.setChannel(channel, int(output * 1000));
        m.slew(100);
    }

    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
};
