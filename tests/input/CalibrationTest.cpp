// Channel calibration arithmetic and the jitter filter, to the last unit.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "engine/input/ChannelCalibration.h"

namespace {

// c × |c| / 100 truncated, one less in magnitude at the multiples of ten that
// the single-precision hundredth falls just short of.
int softCentre(int c) {
    int magnitude = std::abs(c);
    if (magnitude >= 100) return c;
    int v = magnitude * magnitude / 100;
    if (magnitude % 10 == 0 && magnitude > 0) v -= 1;
    return c < 0 ? -v : v;
}

// d² / 100 truncated, one less for the distances the filter rounds down.
int jitterStep(int d) {
    int v = d * d / 100;
    switch (d) {
        case 10: case 20: case 40: case 50: case 70: case 80: return v - 1;
        default: return v;
    }
}

TEST(ChannelCalibration, SoftCentreOfUnitGainMatchesEveryReading) {
    ChannelCalibration cal;
    for (int raw = -1000; raw <= 1000; ++raw) {
        cal.apply(0, raw);
        ASSERT_EQ(cal.channelValue(0), static_cast<float>(softCentre(raw))) << raw;
    }
    const int expected[] = {0, 3, 8, 15, 24, 35, 48, 63, 80};
    for (int i = 0; i < 9; ++i) {
        cal.apply(0, (i + 1) * 10);
        EXPECT_EQ(cal.channelValue(0), expected[i]);
    }
}

TEST(ChannelCalibration, SerialRangeCalibration) {
    ChannelCalibration cal;
    cal.calibrate(0, 75, 165, 120);
    EXPECT_FLOAT_EQ(cal.gainAbove[0], 1000.0f / 45.0f);
    EXPECT_FLOAT_EQ(cal.gainBelow[0], 1000.0f / 45.0f);
    struct Case { int raw; float out; };
    // 1 unit above the centre: 22 before the soft centre, 4 after.
    const Case cases[] = {{120, 0}, {121, 4}, {119, -4}, {165, 999}, {75, -999}, {255, 1000}, {0, -1000}};
    for (const Case& c : cases) {
        cal.apply(0, c.raw);
        EXPECT_EQ(cal.channelValue(0), c.out) << c.raw;
    }
    cal.reverse[0] = 1;
    cal.apply(0, 165);
    EXPECT_EQ(cal.channelValue(0), -999);
}

TEST(ChannelCalibration, DegenerateRanges) {
    ChannelCalibration cal;
    // Maximum at the centre: nothing above it.
    cal.calibrate(1, 0, 100, 100);
    EXPECT_EQ(cal.gainAbove[1], 0.0f);
    cal.apply(1, 150);
    EXPECT_EQ(cal.channelValue(1), 0);
    cal.apply(1, 50);
    EXPECT_EQ(cal.channelValue(1), -500);
    // No range: both gains 0, maximum and centre kept, minimum stored.
    cal.calibrate(2, 500, 500, 7);
    EXPECT_EQ(cal.minimum[2], 500);
    EXPECT_EQ(cal.maximum[2], 1000);
    EXPECT_EQ(cal.centre[2], 0);
    EXPECT_EQ(cal.gainAbove[2], 0.0f);
    EXPECT_EQ(cal.gainBelow[2], 0.0f);
    cal.apply(2, 900);
    EXPECT_EQ(cal.channelValue(2), 0);
    // Extreme stored values and readings neither overflow nor wrap.
    cal.calibrate(3, INT_MIN, INT_MAX, 0);
    cal.apply(3, INT_MAX);
    EXPECT_GE(cal.channelValue(3), 999);
    cal.calibrate(4, -10, 10, 0);
    cal.apply(4, INT_MIN);
    EXPECT_EQ(cal.channelValue(4), -1000);
    cal.apply(4, INT_MAX);
    EXPECT_EQ(cal.channelValue(4), 1000);
}

TEST(ChannelCalibration, ControlsFollowTheChannelMap) {
    ChannelCalibration cal;
    cal.channelMap[kControlThrottle] = 6;  // slider 0 of a controller
    cal.apply(6, 700);
    EXPECT_EQ(cal.controlValue(kControlThrottle), 700);
    cal.setControlValue(kControlThrottle, 5000);
    EXPECT_EQ(cal.channelValue(6), 1000);
    cal.setChannelValue(6, -4000);
    EXPECT_EQ(cal.controlValue(kControlThrottle), -1000);
    // Out of range everywhere: no effect, reads 0.
    cal.apply(-1, 500);
    cal.apply(8, 500);
    cal.setChannelValue(-1, 300);
    cal.setControlValue(9, 300);
    EXPECT_EQ(cal.channelValue(-1), 0);
    EXPECT_EQ(cal.channelValue(8), 0);
    EXPECT_EQ(cal.controlValue(-1), 0);
    EXPECT_EQ(cal.sourceChannel(8), -1);
    // A map entry from a damaged record reads 0 and is never written through.
    cal.channelMap[kControlAileron] = 99;
    EXPECT_EQ(cal.controlValue(kControlAileron), 0);
    cal.setControlValue(kControlAileron, 200);
    cal.setSourceChannel(kControlAileron, 3);
    EXPECT_EQ(cal.sourceChannel(kControlAileron), 3);
    cal.setSourceChannel(kControlAileron, 42);
    EXPECT_EQ(cal.sourceChannel(kControlAileron), 3);
}

TEST(ChannelCalibration, DefaultRecord) {
    ChannelCalibration cal;
    const int map[] = {0, 1, 2, 3, 4, 2, 6, 7};
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(cal.channelMap[i], map[i]);
        EXPECT_EQ(cal.minimum[i], -1000);
        EXPECT_EQ(cal.maximum[i], 1000);
        EXPECT_EQ(cal.values[i], 0.0f);
    }
    EXPECT_EQ(cal.smoothing, 0);
}

TEST(JitterFilter, StepForEveryDistance) {
    for (int d = 1; d < 100; ++d) {
        ChannelCalibration before, now;
        before.values[0] = 500;
        now.values[0] = static_cast<float>(500 - d);
        before.values[1] = -500;
        now.values[1] = static_cast<float>(-500 + d);
        filterChannelJitter(before, now);
        ASSERT_EQ(now.values[0], 500 - jitterStep(d)) << d;
        ASSERT_EQ(now.values[1], -500 + jitterStep(d)) << d;
    }
}

TEST(JitterFilter, SmallChangesDroppedLargeOnesKeptNearZeroSnaps) {
    ChannelCalibration before, now;
    before.values[0] = 300, now.values[0] = 309;    // 9: dropped
    before.values[1] = 300, now.values[1] = 450;    // 150: kept
    before.values[2] = 0, now.values[2] = 9;        // 9 from 0: 0
    before.values[3] = 200, now.values[3] = 0;      // 200: kept, lands on 0
    before.values[4] = 40, now.values[4] = 20;      // 20: step 3 → 37
    before.values[5] = 12, now.values[5] = 5;       // 7: dropped, stays 12
    before.values[6] = 5, now.values[6] = 5;        // no change, near 0 → 0
    filterChannelJitter(before, now);
    const float expected[] = {300, 450, 0, 0, 37, 12, 0, 0};
    for (int i = 0; i < kChannelCount; ++i) EXPECT_EQ(now.values[i], expected[i]) << i;
}

}  // namespace
