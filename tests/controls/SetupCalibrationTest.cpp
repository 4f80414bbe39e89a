// The controller set-up's calibration run frame by frame without a window, on
// a scripted game controller.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "frontend/controls/ControllerSetupScreen.h"
#include "tests/controls/ControlFixture.h"

namespace {

constexpr int kEscape = 1;

bool sameCalibration(const ChannelCalibration& a, const ChannelCalibration& b) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (a.minimum[c] != b.minimum[c] || a.maximum[c] != b.maximum[c] || a.centre[c] != b.centre[c] ||
            a.gainAbove[c] != b.gainAbove[c] || a.gainBelow[c] != b.gainBelow[c] || a.reverse[c] != b.reverse[c])
            return false;
    }
    return a.smoothing == b.smoothing;
}

class SetupCalibration : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        addController("Throttle stick", 3, 4, 0);
        ASSERT_EQ(theInputManager->enumerateControllers(), RC_OK);
    }

    void frame(std::initializer_list<int> keys = {}) {
        clearKeys();
        for (int k : keys) scriptKey(*script, k, true);
        screen->pollInput();
        screen->handleInput();
        if (!screen->done) screen->update();
    }
    void axes(int32_t x, int32_t y, int32_t throttle) {
        int32_t* a = script->controllers[0].state.axes;
        a[0] = x;
        a[1] = y;
        a[2] = throttle;
    }

    std::unique_ptr<ControllerSetupScreen> screen;
};

TEST_F(SetupCalibration, BarsFollowTheCalibratedChannels) {
    screen = std::make_unique<ControllerSetupScreen>(kSourceFirstController);
    screen->onEnter();
    axes(-1000, 0, 1000);
    frame();
    EXPECT_EQ(screen->sourceName, "Throttle stick");
    EXPECT_EQ(screen->displayed[0], 0);
    EXPECT_EQ(screen->displayed[1], 500);
    EXPECT_EQ(screen->displayed[2], 1000);
}

TEST_F(SetupCalibration, ThrottleRestingAtItsEndGetsItsCentreInTheMiddle) {
    screen = std::make_unique<ControllerSetupScreen>(kSourceFirstController);
    screen->onEnter();
    axes(0, 0, -1000);
    frame();
    screen->advanceStep();
    frame();
    EXPECT_EQ(screen->step, 1);
    screen->advanceStep();
    frame();  // centres taken here: the throttle at its low stop
    EXPECT_EQ(screen->calibrationRun.centre[2], -1000);
    axes(-1000, 1000, 1000);
    frame();
    axes(1000, -1000, -1000);
    frame();
    axes(0, 0, -1000);
    frame();
    screen->advanceStep();
    EXPECT_EQ(screen->step, 0);
    EXPECT_EQ(screen->calibration.centre[0], 0);
    EXPECT_EQ(screen->calibration.centre[2], 0);
    EXPECT_EQ(screen->calibration.minimum[2], -1000);
    EXPECT_EQ(screen->calibration.maximum[2], 1000);
    // The axes the controller does not have never moved: dead channels.
    for (int c = 3; c < kChannelCount; ++c) {
        EXPECT_EQ(screen->calibration.minimum[c], 0) << c;
        EXPECT_EQ(screen->calibration.gainAbove[c], 0.0f) << c;
        EXPECT_EQ(screen->calibration.gainBelow[c], 0.0f) << c;
    }
    // Not stored before OK.
    EXPECT_EQ(theGameSettings.calibrations[kSourceFirstController].minimum[3], -1000);
}

TEST_F(SetupCalibration, EscapeDuringTheRangeStepKeepsTheOldCalibration) {
    const ChannelCalibration before = theGameSettings.calibrations[kSourceFirstController];
    screen = std::make_unique<ControllerSetupScreen>(kSourceFirstController);
    screen->onEnter();
    frame();
    screen->advanceStep();
    frame();
    screen->advanceStep();
    axes(200, 100, 0);
    frame();
    axes(900, -300, 400);
    frame();
    ASSERT_EQ(screen->step, 2);
    EXPECT_FALSE(sameCalibration(screen->calibration, before));
    frame({kEscape});
    EXPECT_EQ(screen->done, 1);
    EXPECT_EQ(screen->result, -1);
    EXPECT_TRUE(sameCalibration(theGameSettings.calibrations[kSourceFirstController], before));
}

TEST_F(SetupCalibration, TheKeyboardAndMissingSourcesStartOnCom1) {
    for (InputSource s : {0, 2, 4, 7, 13}) {
        screen = std::make_unique<ControllerSetupScreen>(s);
        screen->onEnter();
        EXPECT_EQ(screen->source, kSourceFirstSerial) << s;
        frame();
        EXPECT_EQ(screen->sourceName, "Serial Interface (COM1)");
        // Without a reading the channels rest at their centre.
        for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(screen->displayed[c], 500) << c;
    }
}

TEST_F(SetupCalibration, ReplayedTransmitterCalibratesItsChannels) {
    const std::vector<uint64_t> centre = {540, 530, 545, 540};
    installTransmitter({transmitterRead(centre), transmitterRead(centre), transmitterRead(centre),
                        transmitterRead({380, 400, 390, 540}), transmitterRead({700, 690, 700, 540}),
                        transmitterRead(centre)});
    screen = std::make_unique<ControllerSetupScreen>(kSourceParallel);
    screen->onEnter();
    frame();
    EXPECT_EQ(screen->sourceName, "Parallel Interface (LPT1)");
    screen->advanceStep();
    frame();
    screen->advanceStep();
    frame();  // centres
    frame();
    frame();
    frame();
    screen->advanceStep();
    const ChannelCalibration& c = screen->calibration;
    const int32_t lo[4] = {380, 400, 390, 0}, hi[4] = {700, 690, 700, 0}, mid[4] = {540, 530, 545, 0};
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(c.minimum[ch], lo[ch]) << ch;
        EXPECT_EQ(c.maximum[ch], hi[ch]) << ch;
        EXPECT_EQ(c.centre[ch], mid[ch]) << ch;
    }
    // The fourth channel never moved: dead.
    EXPECT_EQ(c.minimum[3], lo[3]);
    EXPECT_EQ(c.gainAbove[3], 0.0f);
}

}  // namespace
