#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/FramePacer.h"
#include "tests/support/ScriptedPaceClock.h"

namespace {

// Presents `count` frames whose render and swap take `frameUs` together;
// the times at which each present returned.
std::vector<int64_t> presentFrames(FramePacer& pacer, ScriptedPaceClock& clock, int count, int64_t frameUs) {
    std::vector<int64_t> returns;
    for (int i = 0; i < count; ++i) {
        clock.now += frameUs;
        pacer.frameShown();
        returns.push_back(clock.now);
    }
    return returns;
}

struct PacedCase {
    int refreshHz;
    int64_t sleepLateUs;
    int earlyWakes;
    int64_t periodUs;
};

TEST(FramePacerTest, ASwapThatReturnsAtOnceWaitsOutTheRefreshPeriod) {
    const PacedCase cases[] = {
        {60, 0, 0, 16666},
        {75, 0, 0, 13333},
        {0, 0, 0, 16666},    // a mode without a refresh rate counts as 60 Hz
        {60, 0, 5, 16666},   // a sleep cut short is slept again
        {60, 200, 0, 16666}, // a late sleep still ends inside the margin
    };
    for (const PacedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshHz << " Hz, late " << c.sleepLateUs << ", woken " << c.earlyWakes);
        ScriptedPaceClock clock;
        clock.sleepLateUs = c.sleepLateUs;
        clock.earlyWakes = c.earlyWakes;
        FramePacer pacer(clock);
        pacer.configure(false, c.refreshHz);
        EXPECT_EQ(pacer.periodUs(), c.periodUs);
        std::vector<int64_t> returns = presentFrames(pacer, clock, 12, 2000);

        // The first swaps are only watched; from the third early one in a
        // row every present returns one period after the one before.
        for (int i = 1; i < FramePacer::kRunToSwitch; ++i) EXPECT_EQ(returns[i] - returns[i - 1], 2000) << i;
        for (size_t i = FramePacer::kRunToSwitch; i < returns.size(); ++i)
            EXPECT_EQ(returns[i] - returns[i - 1], c.periodUs) << i;
        EXPECT_TRUE(pacer.isPacing());
        EXPECT_EQ(clock.sleeps.size(), returns.size() - FramePacer::kRunToSwitch + size_t(c.earlyWakes));
        for (int64_t w : clock.shortWaits) EXPECT_LE(w, FramePacer::kSleepMarginUs);
    }
}

TEST(FramePacerTest, SleepsThatOverrunTheMarginDoNotAddUp) {
    ScriptedPaceClock clock;
    clock.sleepLateUs = 900;  // every sleep ends 650 us after the deadline
    FramePacer pacer(clock);
    pacer.configure(false, 60);
    std::vector<int64_t> returns = presentFrames(pacer, clock, 40, 2000);
    const size_t first = FramePacer::kRunToSwitch;
    // Each present is as late as the one before, so the rate stays the refresh.
    for (size_t i = first + 1; i < returns.size(); ++i) EXPECT_EQ(returns[i] - returns[i - 1], 16666) << i;
    EXPECT_EQ(returns[first] - returns[first - 1], 16666 + 650);
    EXPECT_TRUE(pacer.isPacing());
}

TEST(FramePacerTest, ImmediatePresentationNeverWaits) {
    ScriptedPaceClock clock;
    FramePacer pacer(clock);
    pacer.configure(true, 60);
    std::vector<int64_t> returns = presentFrames(pacer, clock, 20, 500);
    EXPECT_EQ(returns.back() - returns.front(), 19 * 500);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_TRUE(clock.shortWaits.empty());
    EXPECT_FALSE(pacer.isPacing());
}

TEST(FramePacerTest, ASwapThatWaitsForTheRefreshIsNotPaced) {
    // A whole period, and a little less (a driver that waits, with jitter).
    for (int64_t frameUs : {16666, 16000, 13000}) {
        SCOPED_TRACE(frameUs);
        ScriptedPaceClock clock;
        FramePacer pacer(clock);
        pacer.configure(false, 60);
        presentFrames(pacer, clock, 20, frameUs);
        EXPECT_FALSE(pacer.isPacing());
        EXPECT_TRUE(clock.sleeps.empty());
        EXPECT_TRUE(clock.shortWaits.empty());
    }
}

TEST(FramePacerTest, PacingFollowsWhatTheSwapDoes) {
    ScriptedPaceClock clock;
    FramePacer pacer(clock);
    pacer.configure(false, 60);
    presentFrames(pacer, clock, 5, 1000);
    ASSERT_TRUE(pacer.isPacing());

    // One slow frame has no time left to wait out; the pacing goes on.
    size_t sleepsBefore = clock.sleeps.size();
    presentFrames(pacer, clock, 1, 40000);
    EXPECT_EQ(clock.sleeps.size(), sleepsBefore);
    EXPECT_TRUE(pacer.isPacing());
    std::vector<int64_t> returns = presentFrames(pacer, clock, 2, 1000);
    EXPECT_EQ(returns[1] - returns[0], 16666);

    // The driver waits for the refresh from now on: the pacing stops.
    presentFrames(pacer, clock, FramePacer::kRunToSwitch, 16666);
    EXPECT_FALSE(pacer.isPacing());

    // A new configuration watches afresh.
    presentFrames(pacer, clock, 5, 1000);
    ASSERT_TRUE(pacer.isPacing());
    pacer.configure(false, 75);
    EXPECT_FALSE(pacer.isPacing());
}

}  // namespace
