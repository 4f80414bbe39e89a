// The computer pilot's combat and pickup mode, which no race enters: two
// one-part aircraft on flat ground and pickups placed by hand; each case sets
// the pilot's fields and calls one operation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/system/Random.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pickups/Pickup.h"
#include "flight/pilot/AiPilot.h"
#include "platform/math/Maths.h"
#include "tools/flightrun/FlightRun.h"

namespace {

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FlightScript script;
        std::string error;
        const char* text =
            "ground 0 2000\n"
            "start 0 0 0 0 0 1 0 1\n"
            "start 30 0 0 0 0 1 0 1\n"
            "pilot a box 1 0.1 0.1 0.1 1\n"
            "pilot b box 1 0.1 0.1 0.1 1\n";
        ASSERT_TRUE(parseFlightScript(text, "combat", script, error)) << error;
        run = FlightRun::create(script, error);
        ASSERT_TRUE(run) << error;
        own = &run->pilot(0);
        other = &run->pilot(1);
        pilot = std::make_unique<AiPilot>(run->scene(), *own);
        seedRandom(3);
        place(*own, {0, 100, 0}, {0, 0, 20});
        AiPilotState& s = pilot->state();
        s.position = {0, 100, 0};
        s.forward = {0, 0, 1};
        s.velocity = {0, 0, 20};
        s.speed = 20;
        s.heightAboveGround = s.lookAheadHeight = 100;
        s.fuelPercent = 100;
        s.mode = AiPilot::kModeWaypoints;
    }
    void TearDown() override {
        pilot.reset();
        pickups.clear();
        run.reset();
    }
    static void place(Aircraft& a, Vec3 at, Vec3 velocity) {
        a.setRotation(matrixIdentity());
        a.setPosition(at);
        a.setVelocity(velocity);
    }
    Pickup& addPickup(int kind, Vec3 at, int difficulty = 1) {
        pickups.push_back(std::make_unique<Pickup>(run->scene().odeWorld()));
        Pickup& p = *pickups.back();
        p.setKind(kind);
        p.setDifficulty(difficulty);
        p.setPosition(at);
        list.push_back(&p);
        pilot->setPickups(list.data(), static_cast<int>(list.size()));
        return p;
    }
    std::unique_ptr<FlightRun> run;
    Aircraft* own = nullptr;
    Aircraft* other = nullptr;
    std::unique_ptr<AiPilot> pilot;
    std::vector<std::unique_ptr<Pickup>> pickups;
    std::vector<Pickup*> list;
};

TEST_F(CombatFixture, TheModeFollowsFuelAmmunitionAndTheNearerOfPickupAndAircraft) {
    AiPilotState& s = pilot->state();
    AiCombatState& k = pilot->combat();
    // Slower than walking: back to takeoff.
    s.speed = 0.2f;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeTakeoff);
    // Still on the runway in takeoff: nothing changes, even when slow.
    s.heightAboveGround = 1;
    s.mode = AiPilot::kModeTakeoff;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeTakeoff);
    s.heightAboveGround = 100;
    s.speed = 20;

    // Low fuel goes for fuel.
    s.fuelPercent = 10;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeWaypoints);
    EXPECT_EQ(k.wantedKind, Pickup::kFuel);
    s.fuelPercent = 100;

    // No ammunition and no store: ammunition, unless already on a path.
    s.mode = AiPilot::kModeAttack;
    k.chosenPickup = 4;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeWaypoints);
    EXPECT_EQ(k.wantedKind, Pickup::kAmmunition);
    EXPECT_EQ(k.chosenPickup, -1);

    // Armed, without stores: a pickup nearer than the other aircraft wins,
    // a farther one leaves the attack.
    own->fillAmmunition();
    place(*other, {0, 100, 200}, {0, 0, 20});
    addPickup(Pickup::kRepair, {0, 100, 50});
    s.mode = AiPilot::kModeAttack;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeWaypoints);
    EXPECT_EQ(k.wantedKind, Pickup::kRepair);
    place(*other, {0, 100, 20}, {0, 0, 20});
    s.mode = AiPilot::kModeAttack;
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeAttack);
    EXPECT_EQ(k.lastChosenPickup, -1);
    // A pickup above the pilot's skill is not considered.
    pickups[0]->setDifficulty(pilot->params().skillLevel + 1);
    place(*other, {0, 100, 200}, {0, 0, 20});
    pilot->chooseCombatMode();
    EXPECT_EQ(s.mode, AiPilot::kModeAttack);
}

TEST_F(CombatFixture, APickupIsChosenReservedAndItsPathFlownToTheEnd) {
    AiPilotState& s = pilot->state();
    AiCombatState& k = pilot->combat();
    k.wantedKind = Pickup::kFuel;
    Pickup& far = addPickup(Pickup::kFuel, {0, 100, 300});
    addPickup(Pickup::kAmmunition, {0, 100, 40});
    Pickup& near = addPickup(Pickup::kFuel, {0, 100, 60});
    Pickup& hidden = addPickup(Pickup::kFuel, {0, 100, 30});
    hidden.setHidden(true);
    Pickup& hard = addPickup(Pickup::kFuel, {0, 100, 20}, pilot->params().skillLevel);

    pilot->choosePickup(0.02f);
    EXPECT_EQ(k.chosenPickup, 2);
    EXPECT_EQ(k.lastChosenPickup, 2);
    EXPECT_TRUE(near.reserved());
    EXPECT_FALSE(far.reserved() || hidden.reserved() || hard.reserved());
    // A pickup without a path is one point of radius 1 at it.
    ASSERT_EQ(pilot->waypointCount(), 1);
    EXPECT_FLOAT_EQ(pilot->waypoint(0).z, near.bodyPosition().z);
    EXPECT_FLOAT_EQ(pilot->waypointRadius(0), 1);
    EXPECT_FALSE(k.pathFinished);
    // Unarmed on the way to fuel it keeps flying: the missile timer restarts.
    EXPECT_FLOAT_EQ(k.missileTimer, 0.02f);
    EXPECT_EQ(s.mode, AiPilot::kModeWaypoints);

    // Reaching the last point ends the path and returns to takeoff.
    s.position = near.bodyPosition() + Vec3{0, 0, -0.5f};
    pilot->followWaypoint(0.02f);
    EXPECT_TRUE(k.pathFinished);
    EXPECT_EQ(pilot->waypointCount(), 0);
    EXPECT_EQ(k.chosenPickup, -1);
    EXPECT_EQ(s.mode, AiPilot::kModeTakeoff);

    // The last chosen pickup is skipped the next time.
    near.setKind(Pickup::kFuel);
    s.position = {0, 100, 0};
    s.mode = AiPilot::kModeWaypoints;
    pilot->choosePickup(0.02f);
    EXPECT_EQ(k.chosenPickup, 0);
}

TEST_F(CombatFixture, AnArmedPilotOnItsFirstPathPointGoesBackToTakeoff) {
    own->fillAmmunition();
    AiCombatState& k = pilot->combat();
    k.wantedKind = Pickup::kRepair;
    addPickup(Pickup::kRepair, {0, 100, 200});
    pilot->choosePickup(0.02f);
    EXPECT_EQ(pilot->state().mode, AiPilot::kModeTakeoff);
    EXPECT_FLOAT_EQ(k.missileTimer, 0);
}

TEST_F(CombatFixture, RollAndPitchBeyondTheGapMoveAtMostTheRate) {
    // Gap 0.3 and rate 0.2 from the defaults; previous values 0.
    AiPilotState& s = pilot->state();
    struct Case {
        float previous, wanted, expected;
    } cases[] = {
        {0, 1, 0.2f},      // beyond the gap, moving up: limited
        {0, 0.25f, 0.25f}, // within the gap: free
        {0.9f, 0.5f, 0.5f},// moving back towards 0: free
        {0, -1, -0.2f},    // beyond the negative gap, moving down: limited
    };
    for (const Case& c : cases) {
        AiCombatState& k = pilot->combat();
        k.previousRoll = k.previousPitch = c.previous;
        s.mode = 99;  // no flying operation, only the rate limit
        s.roll = s.pitch = c.wanted;
        pilot->combatStep(0.02f);
        EXPECT_FLOAT_EQ(s.roll, c.expected) << c.previous << " -> " << c.wanted;
        EXPECT_FLOAT_EQ(s.pitch, c.expected) << c.previous << " -> " << c.wanted;
        EXPECT_FLOAT_EQ(k.previousRoll, c.expected);
    }
}

TEST_F(CombatFixture, TheInterceptLeadsTheTargetAndBacksOffInsideTheBubbles) {
    AiPilotState& s = pilot->state();
    AiCombatState& k = pilot->combat();
    place(*other, {0, 110, 100}, {10, 0, 0});
    k.target = other;
    pilot->isTargetInAngle();
    EXPECT_NEAR(s.aimDistance, std::sqrt(100.0f * 100 + 10 * 10), 1e-3f);
    EXPECT_FALSE(k.headOn);
    pilot->interceptPoint();
    // r = 30: lead 30 x 0.02 x velocity, lift 30 x 0.02 while below it.
    EXPECT_NEAR(pilot->waypoint(0).x, 6, 1e-4f);
    EXPECT_NEAR(pilot->waypoint(0).y, 110.6f, 1e-4f);
    EXPECT_NEAR(pilot->waypoint(0).z, 100, 1e-4f);
    EXPECT_FLOAT_EQ(s.throttle, 1);

    // Closer than the attack bubble: throttle off, unless below stall speed.
    place(*other, {0, 100, 8}, {0, 0, 20});
    pilot->isTargetInAngle();
    pilot->interceptPoint();
    EXPECT_FLOAT_EQ(s.throttle, -1);
    s.speed = 5;
    pilot->interceptPoint();
    EXPECT_FLOAT_EQ(s.throttle, 1);

    // Head on and nearer than `chicken`: pull away up and to the side.
    s.speed = 20;
    place(*other, {0, 100, 15}, {0, 0, -20});
    pilot->isTargetInAngle();
    EXPECT_TRUE(k.headOn);
    pilot->interceptPoint();
    pilot->pursue(0.02f);
    EXPECT_FLOAT_EQ(s.elevationError, -90);
    EXPECT_FLOAT_EQ(s.headingError, 30);
}

TEST_F(CombatFixture, AttackFlagsTheGunsInsideTheWindowAndRange) {
    AiPilotState& s = pilot->state();
    AiCombatState& k = pilot->combat();
    place(*other, {0, 100, 40}, {0, 0, 20});
    k.target = other;
    pilot->attack(0.02f);
    EXPECT_EQ(k.target, other);
    EXPECT_FALSE(k.breakOff);
    EXPECT_TRUE(k.fireGuns);
    EXPECT_FLOAT_EQ(k.gunTimer, 0.02f);
    EXPECT_FALSE(k.fireMissile);
    EXPECT_LE(std::fabs(s.roll), 1);
    EXPECT_LE(std::fabs(s.pitch), 1);

    // Behind the pilot: breaking off, no shot.
    k.fireGuns = false;
    k.gunTimer = 0;
    place(*other, {0, 100, -40}, {0, 0, 20});
    pilot->attack(0.02f);
    EXPECT_TRUE(k.breakOff);
    EXPECT_FALSE(k.fireGuns);
}

TEST_F(CombatFixture, AHomingMissileIsEvadedForOneSecond) {
    AiPilotState& s = pilot->state();
    Part& main = *own->part(0);
    pilot->evadeMissile(0.02f);
    EXPECT_FLOAT_EQ(pilot->combat().evasionTimer, 0);
    main.setMissileHoming(true);
    main.setMissileDistanceSquared(10000);
    s.roll = s.pitch = 0;
    pilot->evadeMissile(0.5f);
    EXPECT_FLOAT_EQ(s.roll, 0.2f);
    EXPECT_FLOAT_EQ(s.pitch, -0.8f);
    s.roll = s.pitch = 0;
    pilot->evadeMissile(0.6f);
    EXPECT_FLOAT_EQ(s.roll, 0);
    // Too far to matter.
    pilot->combat().evasionTimer = 0;
    main.setMissileDistanceSquared(30000);
    pilot->evadeMissile(0.1f);
    EXPECT_FLOAT_EQ(s.pitch, 0);
}

TEST_F(CombatFixture, AnArmedPersonBehindMakesThePilotRunOnTheFirstPoint) {
    AiPilotState& s = pilot->state();
    place(*other, {0, 100, -50}, {0, 0, 20});
    s.current = 0;
    s.throttle = 0.5f;
    // Not armed or computer-flown: ignored.
    pilot->avoidNearestAircraft();
    EXPECT_FLOAT_EQ(s.throttle, 0.5f);
    other->fillAmmunition();
    other->setComputerFlown(true);
    pilot->avoidNearestAircraft();
    EXPECT_FLOAT_EQ(s.throttle, 0.5f);
    other->setComputerFlown(false);
    pilot->avoidNearestAircraft();
    EXPECT_FLOAT_EQ(s.throttle, 0.9f);
    // Further along the path only the first push; clamped to 1.
    s.current = 1;
    s.throttle = 0.9f;
    pilot->avoidNearestAircraft();
    EXPECT_FLOAT_EQ(s.throttle, 1);
}

}  // namespace
