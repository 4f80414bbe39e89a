#include <gtest/gtest.h>

#include "flight/aircraft/ChannelMixer.h"
#include "flight/aircraft/Vehicle.h"

namespace {

TEST(ChannelMixer, CommandsPassExpoTrimAndMultiplier) {
    struct Case {
        int channel;
        bool expo;
        int trim, multiplier, command;
        int value;
        float normalised;
    };
    const Case cases[] = {
        {0, true, 0, 1, -500, -250, -0.25f},  {0, false, 0, 1, -500, -500, -0.5f},
        {0, true, 20, -1, -500, 230, 0.23f},  {1, true, 0, 1, 999, 998, 0.998f},
        {1, true, 0, 1, -45, -2, -0.002f},    {1, true, 0, 1, 31, 0, 0},
        {5, true, 0, 1, 1000, 1000, 0},       {5, true, 0, 1, -1000, -1000, 1},
        {3, false, 0, 1, 2500, 2500, 2.5f},
    };
    for (const Case& c : cases) {
        ChannelMixer m;
        m.channel(c.channel).expo = c.expo;
        m.channel(c.channel).trim = c.trim;
        m.channel(c.channel).multiplier = c.multiplier;
        m.setChannel(c.channel, c.command);
        EXPECT_EQ(m.channel(c.channel).value, c.value) << c.command;
        EXPECT_FLOAT_EQ(m.channel(c.channel).normalised, c.normalised) << c.command;
    }
}

TEST(ChannelMixer, HugeCommandsDoNotOverflow) {
    ChannelMixer m;
    m.setChannel(0, 2000000000);
    EXPECT_GT(m.channel(0).value, 0);
    m.setChannel(0, -2000000000);
    EXPECT_LT(m.channel(0).value, 0);
}

TEST(ChannelMixer, LockedAndUnknownChannelsIgnoreCommands) {
    ChannelMixer m;
    m.setLocked(1, true);
    m.setChannel(1, 1000);
    m.setChannel(8, 1000);
    m.setChannel(-1, 1000);
    EXPECT_EQ(m.channel(1).value, 0);
    EXPECT_EQ(m.output(8), 0);
    m.reset();
    EXPECT_FALSE(m.locked(1));
}

TEST(ChannelMixer, OutputsFollowAtTheirRate) {
    ChannelMixer m;
    EXPECT_EQ(m.output(2), -1);
    EXPECT_EQ(m.output(4), -1);
    m.setChannel(0, 1000);
    int slews = 0;
    while (m.output(0) < 1 && slews < 100) {
        m.slew(0.02f);
        ++slews;
    }
    EXPECT_EQ(slews, 7);
    EXPECT_EQ(m.output(0), 1);

    m.reset();
    m.setChannel(2, 1000);
    slews = 0;
    while (m.output(2) < 1 && slews < 100) {
        m.slew(0.02f);
        ++slews;
    }
    EXPECT_EQ(slews, 13);
    // Nothing clamps the outputs.
    m.setExpoAll(false);
    m.setChannel(3, 1500);
    for (int i = 0; i < 20; ++i) m.slew(0.02f);
    EXPECT_FLOAT_EQ(m.output(3), 1.5f);
}

// A vehicle whose wreck flag a test can set.
class TestVehicle : public Vehicle {
public:
    void wreck() { wrecked_ = true; }
};

TEST(VehicleStatus, HigherCodesWinAndACrashIsNeverHidden) {
    struct Case {
        std::vector<int> raised;
        int code;
    };
    const Case cases[] = {
        {{2, 9}, 9}, {{22, 9}, 9}, {{9, 2}, 9}, {{9, 22}, 22}, {{4, 3}, 4}, {{7}, 7},
    };
    for (const Case& c : cases) {
        TestVehicle v;
        for (int code : c.raised) v.raiseStatus(code);
        EXPECT_EQ(v.status().code, c.code) << c.raised[0];
    }
}

TEST(VehicleStatus, TakingStartsAFreshRecordTimedByTheClock) {
    TestVehicle v;
    uint32_t now = 1000;
    v.setClock([&now] { return now; });
    now = 1500;
    v.raiseStatus(9);
    EXPECT_EQ(v.controlState(), 2);
    now = 1700;
    VehicleStatus taken = v.takeStatus();
    EXPECT_EQ(taken.code, 9);
    EXPECT_EQ(taken.timeMs, 1500u);
    EXPECT_EQ(v.status().code, 0);
    EXPECT_EQ(v.status().timeMs, 1700u);
    EXPECT_EQ(v.takeStatus().code, 0);
}

TEST(VehicleStatus, NothingIsRaisedOnceWreckedAndLowCodesKeepControl) {
    TestVehicle v;
    v.raiseStatus(8);
    EXPECT_EQ(v.controlState(), 1);
    v.wreck();
    v.raiseStatus(9);
    EXPECT_EQ(v.status().code, 8);
}

}  // namespace
