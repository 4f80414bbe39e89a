// The parallel-port transmitter interface: the stamp decoder on tables of
// stamps, its rejections, the open codes, and the edge sampler of the ppdev
// back end feeding the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/TransmitterPort.h"
#include "platform/parport/EdgeSampler.h"
#include "platform/parport/ReplayTransmitterDevice.h"

namespace {

using Status = TransmitterDevice::Status;

// 32 stamps whose successive differences cycle through `pattern`, written
// into the ring so that the oldest sits at index `oldest`.
std::vector<uint64_t> ring(const std::vector<uint64_t>& pattern, int oldest, uint64_t first = 1000000) {
    std::vector<uint64_t> stamps(kStampCount);
    uint64_t t = first;
    for (int i = 0; i < kStampCount; ++i) {
        stamps[(oldest + i) % kStampCount] = t;
        t += pattern[i % pattern.size()];
    }
    return stamps;
}

struct Fixture {
    ReplayTransmitterDevice* device = nullptr;
    std::unique_ptr<TransmitterPort> port;

    explicit Fixture(std::vector<std::vector<uint8_t>> reads) {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        replay->reads = std::move(reads);
        device = replay.get();
        port = std::make_unique<TransmitterPort>(std::move(replay));
        EXPECT_EQ(port->open(1), 0);
    }
};

TEST(TransmitterDecoder, ThreeChannelFrameAtEveryPhase) {
    for (int oldest = 0; oldest < kStampCount; ++oldest) {
        for (size_t shift = 0; shift < 4; ++shift) {
            std::vector<uint64_t> pattern = {600, 700, 800, 3000};
            std::rotate(pattern.begin(), pattern.begin() + shift, pattern.end());
            Fixture f({stampBytes(ring(pattern, oldest))});
            ASSERT_TRUE(f.port->read());
            ASSERT_TRUE(f.port->hasReading());
            ASSERT_EQ(f.port->channelCount(), 3) << oldest << " " << shift;
            EXPECT_EQ(f.port->channel(0), 60);
            EXPECT_EQ(f.port->channel(1), 70);
            EXPECT_EQ(f.port->channel(2), 80);
        }
    }
}

TEST(TransmitterDecoder, EightChannelTransmitterAndRounding) {
    // Pulses of 1.0 to 2.0 ms at the tick rate, then a 9 ms gap.
    std::vector<uint64_t> pattern = {3580, 4474, 5369, 5374, 6264, 7159, 5365, 5369, 32216};
    Fixture f({stampBytes(ring(pattern, 7))});
    ASSERT_TRUE(f.port->read());
    ASSERT_EQ(f.port->channelCount(), 8);
    const int32_t expected[] = {358, 447, 537, 537, 626, 716, 537, 537};  // (d + 5) / 10
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.port->channel(i), expected[i]) << i;
    EXPECT_EQ(f.port->channel(32), 0);
    EXPECT_EQ(f.port->channel(-1), 0);
}

TEST(TransmitterDecoder, FramesThatAreNotThere) {
    struct Case {
        const char* what;
        std::vector<uint64_t> pattern;
        int32_t channels;
    };
    const Case cases[] = {
        {"no gap: every interval alike", {700}, 0},
        {"one gap in 31 intervals", {600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600,
                                     600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 3000},
         0},
        // The gap test is strict: exactly 0.9 of the longest is a pulse.
        {"at the threshold", {600, 2700, 700, 3000}, 3},
        {"just above it", {600, 2710, 700, 3000}, 1},
    };
    for (const Case& c : cases) {
        Fixture f({stampBytes(ring(c.pattern, 3))});
        EXPECT_TRUE(f.port->read()) << c.what;
        EXPECT_EQ(f.port->channelCount(), c.channels) << c.what;
        EXPECT_EQ(f.port->hasReading(), c.channels > 0) << c.what;
    }
}

TEST(TransmitterDecoder, RejectedReads) {
    std::vector<uint64_t> good = ring({600, 700, 800, 3000}, 0);
    std::vector<uint64_t> shortRead(good.begin(), good.begin() + 20);
    std::vector<uint64_t> jumbled = good;
    std::swap(jumbled[5], jumbled[9]);
    Fixture f({stampBytes(good), stampBytes(shortRead), stampBytes(good), stampBytes(jumbled), stampBytes(good), {}});
    EXPECT_TRUE(f.port->read());
    EXPECT_FALSE(f.port->read());
    EXPECT_FALSE(f.port->hasReading());
    EXPECT_EQ(f.port->channel(0), 0);
    EXPECT_EQ(f.port->previousChannels[0], 60u);
    EXPECT_TRUE(f.port->read());
    EXPECT_FALSE(f.port->read());
    EXPECT_FALSE(f.port->hasReading());
    EXPECT_TRUE(f.port->read());
    EXPECT_FALSE(f.port->read());  // the device failed
    EXPECT_FALSE(f.port->hasReading());
    EXPECT_EQ(f.port->channel(1), 0);
}

TEST(TransmitterDecoder, OnlyThisReadsIntervalsTakePart) {
    Fixture f({stampBytes(ring({600, 700, 800, 3000}, 12))});
    // A long interval left in the oldest stamp's slot by an earlier read.
    f.port->intervals[12] = 99999;
    ASSERT_TRUE(f.port->read());
    EXPECT_EQ(f.port->intervals[12], 0u);
    EXPECT_EQ(f.port->longestInterval(), 300u);
    EXPECT_EQ(f.port->channelCount(), 3);
    EXPECT_EQ(f.port->oldestStampIndex(), 12);
    EXPECT_EQ(f.port->newestStampIndex(), 11);
}

TEST(TransmitterDecoder, ClosedPortHasNoReading) {
    TransmitterPort port(std::make_unique<ReplayTransmitterDevice>());
    EXPECT_FALSE(port.read());
    EXPECT_FALSE(port.hasReading());
}

TEST(TransmitterOpen, ResultCodes) {
    struct Case {
        Status open, claim, start;
        int32_t result;
        int closes;
    };
    const Case cases[] = {
        {Status::Ok, Status::Ok, Status::Ok, 0, 0},
        {Status::NotFound, Status::Ok, Status::Ok, 1, 0},
        {Status::Failed, Status::Ok, Status::Ok, 1, 0},
        {Status::AccessDenied, Status::Ok, Status::Ok, 3, 0},
        {Status::Ok, Status::Busy, Status::Ok, 2, 1},
        {Status::Ok, Status::Failed, Status::Ok, 2, 1},
        {Status::Ok, Status::AccessDenied, Status::Ok, 3, 1},
        {Status::Ok, Status::OutOfMemory, Status::Ok, 5, 1},
        {Status::Ok, Status::Ok, Status::Failed, 4, 1},
        {Status::Ok, Status::Ok, Status::OutOfMemory, 5, 1},
    };
    for (const Case& c : cases) {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        replay->openStatus = c.open;
        replay->claimStatus = c.claim;
        replay->startStatus = c.start;
        ReplayTransmitterDevice* device = replay.get();
        TransmitterPort port(std::move(replay));
        EXPECT_EQ(port.open(1), c.result);
        EXPECT_EQ(device->log.closes, c.closes);
        EXPECT_EQ(port.isOpen(), c.result == 0);
        if (c.result == 0) {
            port.close();
            EXPECT_EQ(device->log.stops, 1);
            EXPECT_EQ(device->log.releases, 1);
            EXPECT_EQ(device->log.closes, 1);
            EXPECT_FALSE(port.isOpen());
        } else {
            EXPECT_EQ(device->log.stops, 0);
        }
    }
}

TEST(TransmitterOpen, KernelDeviceErrors) {
    // No parallel-port device node: no driver.
    TransmitterPort missing("/nonexistent/parport0");
    EXPECT_EQ(missing.open(1), 1);
    // A device that is not a parallel port refuses the claim.
    TransmitterPort notPort("/dev/null");
    EXPECT_EQ(notPort.open(1), 2);
    EXPECT_FALSE(notPort.isOpen());
}

// A pulse train at the tick rate: each channel a rising edge, then the gap.
void feedPulseTrain(EdgeSampler& sampler, const std::vector<uint64_t>& periods, int frames, uint64_t& tick) {
    for (int frame = 0; frame < frames; ++frame) {
        for (uint64_t period : periods) {
            sampler.sample(false, tick);
            sampler.sample(true, tick + 1);
            sampler.sample(true, tick + 1200);
            sampler.sample(false, tick + 1400);
            tick += period;
        }
    }
}

TEST(EdgeSampler, RisingEdgesIntoTheRing) {
    EdgeSampler sampler;
    uint8_t bytes[kStampBytes];
    uint64_t tick = 5000;
    const std::vector<uint64_t> periods = {5369, 3580, 7159, 5369, 32000};
    feedPulseTrain(sampler, periods, 6, tick);  // 30 edges
    EXPECT_FALSE(sampler.snapshot(bytes, tick));
    feedPulseTrain(sampler, periods, 4, tick);
    ASSERT_TRUE(sampler.snapshot(bytes, tick));
    // Silent for more than 100 ms: no signal.
    EXPECT_FALSE(sampler.snapshot(bytes, tick + kTransmitterTickHz / 5));

    auto replay = std::make_unique<ReplayTransmitterDevice>();
    replay->reads = {std::vector<uint8_t>(bytes, bytes + kStampBytes)};
    TransmitterPort port(std::move(replay));
    ASSERT_EQ(port.open(1), 0);
    ASSERT_TRUE(port.read());
    ASSERT_EQ(port.channelCount(), 4);
    EXPECT_EQ(port.channel(0), 537);
    EXPECT_EQ(port.channel(1), 358);
    EXPECT_EQ(port.channel(2), 716);
    EXPECT_EQ(port.channel(3), 537);
}

}  // namespace
