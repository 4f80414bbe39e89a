#include "platform/parport/EdgeSampler.h"

#include <time.h>

void EdgeSampler::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : stamps_) s = 0;
    edgeCount_ = 0;
    newest_ = 0;
    level_ = false;
    haveLevel_ = false;
}

void EdgeSampler::sample(bool level, uint64_t tick) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool rising = haveLevel_ && level && !level_;
    level_ = level;
    haveLevel_ = true;
    if (!rising) return;
    stamps_[edgeCount_ % kStampCount] = tick;
    ++edgeCount_;
    newest_ = tick;
}

bool EdgeSampler::snapshot(uint8_t out[kStampBytes], uint64_t nowTick) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (edgeCount_ < kStampCount) return false;
    if (nowTick >= newest_ && nowTick - newest_ > kSilenceTicks) return false;
    for (int i = 0; i < kStampCount; ++i) {
        uint64_t v = stamps_[i];
        for (int b = 0; b < 8; ++b) out[i * 8 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return true;
}

uint64_t monotonicTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t seconds = static_cast<uint64_t>(ts.tv_sec);
    uint64_t nanos = static_cast<uint64_t>(ts.tv_nsec);
    return seconds * kTransmitterTickHz + nanos * kTransmitterTickHz / 1000000000u;
}
