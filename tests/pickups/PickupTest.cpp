#include <cmath>
#include <sstream>

#include "PickupFixture.h"
#include "world/objects/ParticleEmitter.h"

namespace {

using PickupTest = PickupFixture;

TEST_F(PickupTest, TouchRaisesTheCodeOfItsKindAndRecordsItself) {
    struct Case {
        int kind, medal, code;
    } cases[] = {{1, 0, 21}, {2, 0, 22}, {3, 0, 24}, {5, 0, 25}, {7, 3, 15}, {4, 0, 0}, {6, 0, 0}};
    Aircraft& a = addAircraft({0, 10, 0});
    for (const Case& c : cases) {
        a.takeStatus();
        a.setTouchedPickup(-1);
        Pickup& p = addPickup(c.kind, {0, 10, 0}, c.medal);
        EXPECT_FALSE(p.touch(a.part(0))) << c.kind;
        EXPECT_EQ(a.status().code, c.code) << c.kind;
        EXPECT_EQ(a.touchedPickup(), c.code ? p.objectIndex() : -1) << c.kind;
    }
}

TEST_F(PickupTest, TouchMakesNoContactAndAHiddenPickupRaisesNothing) {
    Aircraft& a = addAircraft({0, 10, 0});
    Pickup& p = addPickup(1, {0, 10, 0});
    Vec3 point{0, 10, 0}, normal{0, 1, 0};
    float depth = 0.1f;
    scene->addContacts(a.part(0), &p, &point, &normal, &depth, 1, int(ObjectType::BODY));
    EXPECT_EQ(scene->lastContactCount(), 0);
    EXPECT_EQ(a.status().code, 21);

    a.takeStatus();
    p.setHidden(true);
    EXPECT_FALSE(p.touch(a.part(0)));
    EXPECT_EQ(a.status().code, 0);
    EXPECT_FALSE(p.touch(nullptr));
}

TEST_F(PickupTest, ApplyByKind) {
    Aircraft& a = addAircraft({0, 10, 0});
    Pickup& ammo = addPickup(2);
    ammo.apply(a);
    EXPECT_EQ(a.ammunition(), 160);
    EXPECT_TRUE(ammo.hidden());
    EXPECT_EQ(ammo.burstEmitter().emittedCount(), 10);

    a.setIntegrity(40);
    addPickup(3).apply(a);
    EXPECT_EQ(a.integrity(), 100);
    a.setIntegrity(0);
    addPickup(3).apply(a);
    EXPECT_EQ(a.integrity(), 0);

    Vec3 eyeBefore = scene->camera(0).chaseEye;
    Pickup& teleport = addPickup(5);
    teleport.setTargetPoint({50, 20, -30});
    teleport.apply(a);
    EXPECT_NEAR(a.position().x, 50, 1e-4);
    EXPECT_NEAR(a.position().y, 20, 1e-4);
    Vec3 moved = scene->camera(0).chaseEye - eyeBefore;
    EXPECT_NEAR(moved.x, 50, 1e-4);
    EXPECT_NEAR(moved.y, 10, 1e-4);
    EXPECT_NEAR(moved.z, -30, 1e-4);

    Pickup& medal = addPickup(7);
    medal.apply(a);
    EXPECT_TRUE(medal.hidden());
    Pickup& other = addPickup(4);
    other.apply(a);
    EXPECT_FALSE(other.hidden());
}

TEST_F(PickupTest, TakenPickupIsBackAfterThirtySeconds) {
    Aircraft& a = addAircraft({0, 10, 0});
    Pickup& p = addPickup(2, {5, 1, 0});
    p.apply(a);
    steps(1499);
    EXPECT_TRUE(p.hidden());
    steps(2);
    EXPECT_FALSE(p.hidden());
}

TEST_F(PickupTest, ReservationFreesAfterFiveSecondsAndTheSpinStaysWithinATurn) {
    Pickup& p = addPickup(1);
    p.reserve();
    for (int i = 0; i < 250; ++i) p.advance(0.02f);
    EXPECT_TRUE(p.reserved());
    p.advance(0.02f);
    EXPECT_FALSE(p.reserved());

    Pickup& spun = addPickup(1);
    for (int i = 0; i < 500; ++i) spun.advance(0.02f);
    EXPECT_NEAR(spun.spinAngle(), 30 - 8 * 3.14159265f, 1e-3);
}

// The common fields of a line without a mesh file.
constexpr const char* kCommon = "ALPHA 0 0 0 none.x POS 1 2 3 OR 0 0 0 SC 1 1 1 TER 1 0 MISC 1 0 0 1 ";

std::unique_ptr<Pickup> readPickup(PhysicsScene& scene, const std::string& text, TokenReader& reader) {
    (void)text;
    auto p = std::make_unique<Pickup>(scene.odeWorld());
    if (!p->readSceneLine(reader, scene)) return nullptr;
    return p;
}

TEST_F(PickupTest, SceneLinesWriteAndReadBack) {
    struct Case {
        std::string fields, tail;
    } cases[] = {
        {"TYP 5 POS 10 20 30 DIFF 2 WAYPOINTS 1 | 1 2 3 4",
         "TYP 5  \tPOS 10 20 30  \tDIFF 2 \tWAYPOINTS 1 | 1 2 3 4 \t"},
        {"TYP 7 DIFF 1 WAYPOINTS 2 | 1 2 3 4 | 5 6 7 8.5 MEDAL 3",
         "TYP 7  \tDIFF 1 \tWAYPOINTS 2 | 1 2 3 4 | 5 6 7 8.5 \tMEDAL 3\t"},
    };
    for (const Case& c : cases) {
        std::string text = std::string(kCommon) + c.fields;
        TokenReader reader(text, "test.scn");
        std::unique_ptr<Pickup> p = readPickup(*scene, text, reader);
        ASSERT_TRUE(p) << reader.error();
        EXPECT_EQ(p->type(), ObjectType::BODY);
        EXPECT_NEAR(p->bodyPosition().y, 2, 1e-6);
        std::ostringstream out;
        p->writeSceneLine(out);
        std::string line = out.str();
        EXPECT_EQ(line.rfind("TYPE PICKUP", 0), 0u) << line;
        ASSERT_GE(line.size(), c.tail.size());
        EXPECT_EQ(line.substr(line.size() - c.tail.size()), c.tail);

        std::string again = line.substr(line.find('\t') + 1);
        TokenReader back(again, "again.scn");
        std::unique_ptr<Pickup> q = readPickup(*scene, again, back);
        ASSERT_TRUE(q) << back.error();
        std::ostringstream out2;
        q->writeSceneLine(out2);
        EXPECT_EQ(out2.str(), line);
    }
}

TEST_F(PickupTest, LongPathsKeepSixteenPointsAndNegativeCountsFail) {
    std::string text = std::string(kCommon) + "TYP 1 DIFF 3 WAYPOINTS 17";
    for (int i = 0; i < 17; ++i) text += " | " + std::to_string(i) + " 0 0 1";
    text += " NEXT";
    TokenReader reader(text, "test.scn");
    std::unique_ptr<Pickup> p = readPickup(*scene, text, reader);
    ASSERT_TRUE(p) << reader.error();
    EXPECT_EQ(p->pathCount(), 16);
    EXPECT_EQ(p->pathPoint(15).point.x, 15);
    std::string_view next;
    EXPECT_TRUE(reader.read(next, "the next token"));
    EXPECT_EQ(next, "NEXT");

    std::string bad = std::string(kCommon) + "TYP 1 DIFF 3 WAYPOINTS -1";
    TokenReader badReader(bad, "bad.scn");
    EXPECT_FALSE(readPickup(*scene, bad, badReader));
    EXPECT_NE(badReader.error().find("bad.scn"), std::string::npos);
}

}  // namespace
