#pragma once
// Time-stamps the rising edges of one status line from level samples, into a
// ring of the last 32 stamps. Safe to feed from a sampling thread while
// another thread takes snapshots.
#include <cstdint>
#include <mutex>

#include "platform/parport/TransmitterDevice.h"

class EdgeSampler {
public:
    // No edge for this long means no transmitter signal (a pulse frame of a
    // transmitter lasts about 20 ms).
    static constexpr uint64_t kSilenceTicks = kTransmitterTickHz / 10;

    void reset();
    void sample(bool level, uint64_t tick);
    // The ring as the device delivers it, when 32 edges have been seen and
    // the newest is no older than kSilenceTicks at `nowTick`; else false.
    bool snapshot(uint8_t out[kStampBytes], uint64_t nowTick) const;

private:
    mutable std::mutex mutex_;
    uint64_t stamps_[kStampCount] = {};
    uint64_t edgeCount_ = 0;
    uint64_t newest_ = 0;
    bool level_ = false;
    bool haveLevel_ = false;
};

// The monotonic clock in transmitter ticks.
uint64_t monotonicTicks();
