#include <sstream>

#include "engine/sound/SoundDevice.h"
#include "flight/parts/EngineSound.h"
#include "flight/parts/FuelTank.h"
#include "platform/system/TokenReader.h"
#include "tests/aircraft/AircraftFixture.h"

namespace {

class Tank : public AircraftFixture {
protected:
    FuelTank& addTank(float capacity, int type = 1) {
        addPart(0, {});
        auto t = std::make_unique<FuelTank>(*world);
        t->setFuelType(type);
        t->setCapacity(capacity);
        FuelTank& tank = *t;
        EXPECT_EQ(aircraft->addPart(std::move(t)), 0);
        return tank;
    }
};

TEST_F(Tank, DrawsTenPercentMoreThanItsRate) {
    FuelTank& tank = addTank(6);
    EXPECT_FALSE(tank.consume(1, 0.02f));
    EXPECT_NEAR(tank.fuel(), 5.978f, 1e-6f);
    EXPECT_NEAR(tank.fillPercent(), 99.633f, 1e-3f);
    EXPECT_EQ(tank.partType(), PartType::FuelTank);
    EXPECT_EQ(tank.record().subtype, 3);
    EXPECT_EQ(tank.record().role, 9);
}

TEST_F(Tank, WarnsLowOncePerRefillAndEmptyOnEveryDraw) {
    FuelTank& tank = addTank(10);
    int lowAt = -1, firstEmpty = -1, emptyCalls = 0;
    for (int step = 1; step <= 470; ++step) {
        bool empty = tank.consume(1, 0.02f);
        int code = aircraft->takeStatus().code;
        if (code == 2) {
            EXPECT_EQ(lowAt, -1) << "a second low warning at step " << step;
            lowAt = step;
            EXPECT_NEAR(tank.fillPercent(), 9.8f, 1e-3f);
        }
        if (code == 4) {
            if (firstEmpty < 0) firstEmpty = step;
            ++emptyCalls;
            EXPECT_TRUE(empty);
        }
    }
    EXPECT_EQ(lowAt, 410);
    EXPECT_EQ(firstEmpty, 455);
    EXPECT_EQ(emptyCalls, 470 - 455 + 1);
    EXPECT_TRUE(tank.isEmpty());
    tank.refill();
    EXPECT_FALSE(tank.lowWarned());
    EXPECT_EQ(tank.fillPercent(), 100);
}

TEST_F(Tank, TheDefaultTankEmptiesOnStep273) {
    FuelTank& tank = addTank(6);
    int step = 0;
    while (!tank.consume(1, 0.02f) && step < 1000) ++step;
    EXPECT_EQ(step + 1, 273);
}

TEST_F(Tank, ABatteryWarnsWithItsOwnCodeAndLosesPowerBelowTwentyPercent) {
    FuelTank& tank = addTank(10, FuelTank::kBattery);
    struct Case {
        float fill, power;
    };
    for (Case c : {Case{100, 1}, Case{20, 1}, Case{10, 0.5f}, Case{0, 0}}) {
        tank.setFillLevel(c.fill);
        tank.refill();
        EXPECT_FLOAT_EQ(tank.powerFactor(), c.power) << c.fill;
    }
    tank.setFillLevel(10.01f);
    tank.refill();
    tank.consume(1, 0.02f);
    EXPECT_EQ(aircraft->status().code, 3);
}

TEST_F(Tank, ClassBlockReadsAndRefusesNegativeAmounts) {
    FuelTank& tank = addTank(6);
    TokenReader good("fuelType 2 capacity 8 dcapacity 8 fillLevel 50 defFillLevel 100", "tank");
    ASSERT_EQ(tank.readBlock(good), 0) << good.error();
    EXPECT_EQ(tank.fuel(), 4);
    std::ostringstream out;
    tank.writeBlock(out);
    EXPECT_EQ(out.str(), "fuelType 2 capacity 8 dcapacity 8 fillLevel 50 defFillLevel 100\n");
    TokenReader bad("fuelType 1 capacity -1 dcapacity 8 fillLevel 50 defFillLevel 100", "tank");
    EXPECT_NE(tank.readBlock(bad), 0);
    EXPECT_EQ(tank.capacity(), 8);
}

TEST(EngineSound, PitchRunsOverTheRange) {
    EngineSound s;
    EXPECT_EQ(s.frequency(), 1000);
    s.setFrequencyRange(10000, 25000);
    EXPECT_EQ(s.frequency(), 10000);
    s.setPitch(0.5f);
    EXPECT_EQ(s.frequency(), 17500);
    s.setPitch(0.33333f);
    EXPECT_EQ(s.frequency(), 14999);
}

TEST_F(AircraftFixture, NoSoundInAnyLetterCaseLoadsNothing) {
    Part& p = addPart(0, {});
    SoundDevice device;
    for (const char* name : {"noSound", "NOSOUND", "nosound"}) {
        p.record().soundName = name;
        EXPECT_EQ(p.loadSound(&device, "."), 0) << name;
        EXPECT_EQ(p.engineSound(), nullptr);
    }
    p.record().soundName = "missing.wav";
    EXPECT_NE(p.loadSound(&device, "."), 0);
    EXPECT_EQ(p.engineSound(), nullptr);
    p.record().soundName = "../outside.wav";
    EXPECT_NE(p.loadSound(&device, "."), 0);
    // Silent parts take every sound operation.
    p.playSound();
    p.updateSound3D();
    p.toggleSoundPause();
    p.setSoundVolume(50);
    p.stopSound();
    EXPECT_FALSE(p.soundPlaying());
}

TEST_F(AircraftFixture, ControlInputsReadTheMixerUnlessCutOff) {
    Part& main = addPart(0, {});
    Part& flap = addPart(0, {0, 0, -1});
    (void)main;
    flap.record().inputs[0] = {2, 3, false};
    flap.record().inputCount = 1;
    finish();
    setOutput(2, 0.5f);
    EXPECT_FLOAT_EQ(flap.controlInput(0), 1.5f);
    // Beyond the record's inputs: channel 0, gain 1.
    setOutput(0, 0.25f);
    EXPECT_FLOAT_EQ(flap.controlInput(1), 0.25f);
    EXPECT_EQ(flap.controlInput(7), 0);
    flap.setInputAttachedOnly(2);
    EXPECT_FLOAT_EQ(flap.controlInput(0), 1.5f);
    flap.setDetached(true);
    EXPECT_EQ(flap.controlInput(0), 0);
}

}  // namespace
