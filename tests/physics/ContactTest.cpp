#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "world/collision/CollisionBody.h"

namespace {

std::unique_ptr<Mesh> cube(RenderContext& context) {
    MeshVertex v[8];
    for (int i = 0; i < 8; ++i) {
        v[i].x = (i & 1) ? 0.5f : -0.5f;
        v[i].y = (i & 2) ? 0.5f : -0.5f;
        v[i].z = (i & 4) ? 0.5f : -0.5f;
    }
    const uint16_t indices[6] = {0, 1, 2, 5, 6, 7};
    MeshMaterial material;
    Mesh* mesh = nullptr;
    Mesh::createFromArrays(context, v, indices, 8, 6, &material, 1, &mesh);
    return std::unique_ptr<Mesh>(mesh);
}

class ContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        scene = PhysicsScene::create(context, LandscapeLoadOptions{}, ".", error);
        ASSERT_TRUE(scene) << error;
        a = makePart({0, 2, 0});
        b = makePart({0, 1, 0});
    }
    void TearDown() override {
        a.reset();
        b.reset();
        scene.reset();
    }

    std::unique_ptr<Part> makePart(Vec3 at) {
        auto p = std::make_unique<Part>(scene->odeWorld());
        p->setOwnedMesh(cube(context));
        p->record().useColl = true;
        p->setMass(1, {1, 1, 1});
        p->setPosition(at);
        dBodyEnable(p->body());
        return p;
    }

    int contacts(Part* first, Part* second, int count = 1, int otherType = int(ObjectType::BODY),
                 float depth = 0.05f) {
        std::vector<Vec3> points(size_t(count), Vec3{0, 1.5f, 0});
        std::vector<Vec3> normals(size_t(count), Vec3{0, 1, 0});
        std::vector<float> depths(size_t(count), depth);
        scene->addContacts(first, second, points.data(), normals.data(), depths.data(), count, otherType);
        return scene->lastContactCount();
    }

    RenderContext context{nullptr};
    std::unique_ptr<PhysicsScene> scene;
    std::unique_ptr<Part> a, b;
};

TEST_F(ContactTest, SurfaceFollowsTheMaterialsOfBothSides) {
    const int approx = dContactApprox1;
    struct Case {
        int mA, mB;
        int mode;
        double mu, mu2, bounce, bounceVel, softCfm;
        bool pointMoved;
    } cases[] = {
        {1, 2, approx | dContactBounce, dInfinity, 0, 0.5, 5, 0, false},
        // Hard beats wheel; a wheel on side A still touches under its centre.
        {3, 1, approx | dContactBounce, dInfinity, 0, 0.5, 5, 0, true},
        {1, 3, approx | dContactBounce, dInfinity, 0, 0.5, 5, 0, false},
        {3, 2, approx | dContactBounce | dContactMu2 | dContactFDir1, 0.2f, 1.5, 0.7f, 0.5, 0, true},
        {2, 3, approx | dContactSoftCFM | dContactBounce | dContactMu2 | dContactFDir1, 0.5, 1.2f, 0.6f, 2,
         0.005f, false},
        {2, 2, approx | dContactBounce, 2, 0, 0.2f, 2, 0, false},
    };
    for (const Case& c : cases) {
        a->record().material = c.mA;
        b->record().material = c.mB;
        ASSERT_EQ(contacts(a.get(), b.get()), 1) << c.mA << c.mB;
        const dContact& k = scene->lastContact(0);
        EXPECT_EQ(k.surface.mode, c.mode) << c.mA << c.mB;
        EXPECT_EQ(k.surface.mu, c.mu) << c.mA << c.mB;
        EXPECT_EQ(k.surface.mu2, c.mu2) << c.mA << c.mB;
        EXPECT_EQ(k.surface.bounce, c.bounce) << c.mA << c.mB;
        EXPECT_EQ(k.surface.bounce_vel, c.bounceVel) << c.mA << c.mB;
        EXPECT_EQ(k.surface.soft_cfm, c.softCfm) << c.mA << c.mB;
        EXPECT_EQ(k.geom.depth, double(0.05f));
        EXPECT_EQ(k.geom.normal[1], 1.0);
        double expectedY = c.pointMoved ? 2.0 - double(a->collisionBody()->radius()) : 1.5;
        EXPECT_NEAR(k.geom.pos[1], expectedY, 1e-6) << c.mA << c.mB;
        EXPECT_EQ(dJointGetBody(scene->lastContactJoint(0), 0), a->body());
        EXPECT_EQ(dJointGetBody(scene->lastContactJoint(0), 1), b->body());
        if (c.mode & dContactFDir1) {
            Part& wheel = c.mA == 3 ? *a : *b;
            dVector3 z;
            dBodyVectorToWorld(wheel.body(), 0, 0, 1, z);
            EXPECT_EQ(k.fdir1[2], z[2]);
        }
        dJointGroupEmpty(scene->odeWorld().contactGroup());
    }
    a->record().material = 0;
    b->record().material = 4;
    EXPECT_EQ(contacts(a.get(), b.get()), 0);
}

TEST_F(ContactTest, WaterContactsByFloatValue) {
    a->setVelocity({0, 0, 3});
    a->updateAirflow();
    a->record().floatVal = 2.01f;
    ASSERT_EQ(contacts(a.get(), nullptr, 1, int(ObjectType::WATER)), 1);
    const dContact& simple = scene->lastContact(0);
    EXPECT_EQ(simple.surface.mode, dContactApprox1 | dContactSoftCFM | dContactBounce);
    EXPECT_NEAR(simple.surface.mu, 9 * 1.05 * 0.1 + 0.01, 1e-5);
    EXPECT_NEAR(simple.surface.soft_cfm, 1.005, 1e-6);
    EXPECT_FLOAT_EQ(a->lastWaterDepth(), 0.05f);

    a->record().floatVal = 2.0f;
    ASSERT_EQ(contacts(a.get(), nullptr, 1, int(ObjectType::WATER_REF)), 1);
    const dContact& directed = scene->lastContact(0);
    EXPECT_EQ(directed.surface.mode, dContactApprox1 | dContactSoftCFM | dContactBounce | dContactMu2 | dContactFDir1);
    EXPECT_NEAR(directed.surface.mu, 9 * 0.05 * 0.01, 1e-6);
    EXPECT_NEAR(directed.surface.mu2, 9 * 0.05 * 0.02, 1e-6);
    EXPECT_EQ(directed.surface.soft_cfm, 2.0);
}

TEST_F(ContactTest, RefusedAndCappedContacts) {
    // The same root body on both sides.
    EXPECT_EQ(contacts(a.get(), a.get()), 0);
    // Neither side a part.
    EXPECT_EQ(contacts(nullptr, nullptr), 0);
    // Contacts that do not touch never reach ODE.
    EXPECT_EQ(contacts(a.get(), b.get(), 3, int(ObjectType::BODY), 0.0f), 0);
    // Forty contacts make thirty joints.
    EXPECT_EQ(contacts(a.get(), b.get(), 40), PhysicsScene::kMaxContacts);
    // Only side B given: the sides swap, and the normal with them.
    ASSERT_EQ(contacts(nullptr, a.get()), 1);
    EXPECT_EQ(dJointGetBody(scene->lastContactJoint(0), 0), a->body());
    EXPECT_EQ(scene->lastContact(0).geom.normal[1], -1.0);
}

TEST_F(ContactTest, ContactFeedbackIsKeptForTwelveJointsAtMost) {
    contacts(a.get(), b.get(), 20);
    EXPECT_EQ(a->feedbackCount(), Part::kMaxFeedback);
    EXPECT_EQ(b->feedbackCount(), Part::kMaxFeedback);
}

TEST_F(ContactTest, BulletHitBreaksTheAircraftUnlessItIsNetworkDriven) {
    for (bool networkDriven : {true, false}) {
        Aircraft aircraft;
        auto main = makePart({0, 0, 0});
        main->record().useColl = false;
        Part* hit = main.get();
        aircraft.addPart(std::move(main));
        aircraft.addPart(makePart({0, 0, 1}));
        aircraft.part(1)->record().useColl = false;
        aircraft.setNetworkDriven(networkDriven);
        b->setPartType(PartType::Bullet);
        b->setBulletOwner(3);
        int made = contacts(b.get(), hit);
        if (networkDriven) {
            EXPECT_EQ(made, 0);
            EXPECT_EQ(aircraft.status().code, 0);
            EXPECT_FALSE(aircraft.wrecked());
        } else {
            EXPECT_EQ(made, 1);
            EXPECT_EQ(aircraft.status().code, kStatusCrash);
            EXPECT_TRUE(aircraft.wrecked());
            EXPECT_TRUE(aircraft.part(1)->detached());
            EXPECT_EQ(aircraft.lastAttacker(), 3);
        }
        dJointGroupEmpty(scene->odeWorld().contactGroup());
    }
}

TEST_F(ContactTest, PairTestTurnsShapeContactsIntoJoints) {
    auto place = [](Part& p, Vec3 at) {
        p.setPosition(at);
        p.updateRenderMatrix();
        p.updateCollisionShape();
        p.updateCollisionShape();
    };
    place(*a, {0, 1.8f, 0});
    place(*b, {0, 1, 0});
    scene->collidePair(*a, *b);
    ASSERT_GT(scene->lastContactCount(), 0);
    // The normal points from b towards a.
    EXPECT_GT(scene->lastContact(0).geom.normal[1], 0.9);
    EXPECT_GT(scene->lastContact(0).geom.depth, 0);
    dJointGroupEmpty(scene->odeWorld().contactGroup());

    // Not with itself, not with a checkpoint, not within one aircraft.
    scene->collidePair(*a, *a);
    EXPECT_EQ(scene->lastContactCount(), 0);
    b->setType(ObjectType::CHKPNT);
    scene->collidePair(*a, *b);
    EXPECT_EQ(scene->lastContactCount(), 0);
    b->setType(ObjectType::BODY);
    Aircraft craft;
    a->setAircraft(&craft);
    b->setAircraft(&craft);
    scene->collidePair(*a, *b);
    EXPECT_EQ(scene->lastContactCount(), 0);
    a->setAircraft(nullptr);
    b->setAircraft(nullptr);
}

TEST_F(ContactTest, CanCollideWithFiltersPairs) {
    Aircraft one, two;
    auto addTo = [&](Aircraft& craft, Vec3 at) {
        auto p = makePart(at);
        p->record().useColl = false;
        Part* raw = p.get();
        craft.addPart(std::move(p));
        return raw;
    };
    Part* one0 = addTo(one, {0, 0, 0});
    Part* one1 = addTo(one, {0, 0, 1});
    Part* two0 = addTo(two, {5, 0, 0});
    SceneObject scenery;

    EXPECT_TRUE(a->canCollideWith(scenery));
    EXPECT_TRUE(a->canCollideWith(*b));
    EXPECT_TRUE(one0->canCollideWith(*two0));
    EXPECT_TRUE(one0->canCollideWith(*a));
    // Two attached parts of one aircraft share their root body.
    EXPECT_FALSE(one0->canCollideWith(*one1));
    one1->setDetached(true);
    EXPECT_TRUE(one0->canCollideWith(*one1));
    EXPECT_TRUE(one1->canCollideWith(*one0));
    one1->setDetached(false);
    // A part that is its own root, still attached: no pair within the aircraft.
    one1->record().useColl = true;
    EXPECT_FALSE(one0->canCollideWith(*one1));
    one1->record().useColl = false;

    two.setGhost(true);
    EXPECT_FALSE(one0->canCollideWith(*two0));
    two.setGhost(false);
    two.setLinked(&one);
    EXPECT_FALSE(one0->canCollideWith(*two0));
    two.setLinked(nullptr);

    b->setType(ObjectType::BULLET);
    b->setBulletOwner(7);
    one.setOwnerId(7);
    EXPECT_FALSE(one0->canCollideWith(*b));
    one.setOwnerId(8);
    EXPECT_TRUE(one0->canCollideWith(*b));

    dBodyDisable(a->body());
    dBodyDisable(two0->body());
    EXPECT_FALSE(a->canCollideWith(*two0));
    dBodyEnable(a->body());
    a->setNeverCollides(true);
    EXPECT_FALSE(a->canCollideWith(scenery));
    EXPECT_FALSE(one0->canCollideWith(*a));
}

}  // namespace
