#include "engine/input/TransmitterPort.h"

#include <cstring>

TransmitterPort* theTransmitterPort = nullptr;

namespace {

using Status = TransmitterDevice::Status;

int next(int index) { return (index + 1) % kStampCount; }
int previous(int index) { return (index + kStampCount - 1) % kStampCount; }

}  // namespace

TransmitterPort::TransmitterPort(const std::string& path) : device_(createPpdevTransmitterDevice(path)) {}

TransmitterPort::TransmitterPort(std::unique_ptr<TransmitterDevice> device) : device_(std::move(device)) {}

TransmitterPort::~TransmitterPort() { close(); }

int32_t TransmitterPort::open(int32_t mode) {
    close();
    mode_ = mode;
    if (!device_) return 1;
    Status s = device_->open();
    if (s != Status::Ok) return s == Status::AccessDenied ? 3 : 1;
    deviceOpen_ = true;
    s = device_->claim();
    if (s != Status::Ok) {
        close();
        if (s == Status::AccessDenied) return 3;
        return s == Status::OutOfMemory ? 5 : 2;
    }
    claimed_ = true;
    s = device_->start();
    if (s != Status::Ok) {
        close();
        return s == Status::OutOfMemory ? 5 : 4;
    }
    started_ = true;
    open_ = true;
    return 0;
}

void TransmitterPort::close() {
    if (deviceOpen_ && device_) {
        if (started_) device_->stop();
        if (claimed_) device_->release();
        device_->close();
    }
    reset();
}

void TransmitterPort::reset() {
    std::memset(stamps, 0, sizeof stamps);
    std::memset(intervals, 0, sizeof intervals);
    std::memset(channels, 0, sizeof channels);
    std::memset(previousChannels, 0, sizeof previousChannels);
    channelCount_ = 0;
    deviceOpen_ = claimed_ = started_ = open_ = hasReading_ = false;
}

bool TransmitterPort::read() {
    std::memcpy(previousChannels, channels, sizeof channels);
    hasReading_ = false;
    uint8_t bytes[kStampBytes];
    long n = (open_ && device_) ? device_->read(bytes, sizeof bytes) : -1;
    if (n == static_cast<long>(kStampBytes)) {
        for (int i = 0; i < kStampCount; ++i) {
            uint64_t v = 0;
            for (int b = 7; b >= 0; --b) v = (v << 8) | bytes[i * 8 + b];
            stamps[i] = v;
        }
        if (stampsRise()) {
            decode();
            hasReading_ = channelCount_ > 0;
            return true;
        }
    }
    std::memset(channels, 0, sizeof channels);
    channelCount_ = 0;
    return false;
}

int32_t TransmitterPort::channel(int index) const {
    if (index < 0 || index >= kStampCount) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(channels[index]));
}

int TransmitterPort::oldestStampIndex() const {
    int oldest = 0;
    for (int i = 1; i < kStampCount; ++i) {
        if (stamps[i] < stamps[oldest]) oldest = i;
    }
    return oldest;
}

int TransmitterPort::newestStampIndex() const {
    // The stamp written last: just before the oldest around the ring.
    return previous(oldestStampIndex());
}

bool TransmitterPort::stampsRise() const {
    int index = oldestStampIndex();
    for (int step = 1; step < kStampCount; ++step) {
        int following = next(index);
        if (stamps[following] < stamps[index]) return false;
        index = following;
    }
    return true;
}

uint64_t TransmitterPort::longestInterval() const {
    uint64_t longest = 0;
    for (uint64_t v : intervals) longest = v > longest ? v : longest;
    return longest;
}

void TransmitterPort::decode() {
    int oldest = oldestStampIndex();
    // Only the 31 intervals between this read's stamps take part; the slot
    // of the oldest stamp has none.
    intervals[oldest] = 0;
    int index = oldest;
    for (int step = 1; step < kStampCount; ++step) {
        int following = next(index);
        intervals[following] = (stamps[following] - stamps[index] + 5) / 10;
        index = following;
    }
    int start = findFrameStart();
    for (int i = 0; i < channelCount_; ++i) channels[i] = intervals[(start + i) % kStampCount];
}

int TransmitterPort::findFrameStart() {
    uint64_t threshold = static_cast<uint64_t>(0.9 * static_cast<double>(longestInterval()));
    int oldest = oldestStampIndex();
    int index = newestStampIndex();
    bool firstGap = false;
    int32_t count = 0;
    for (int step = 0; step < kStampCount - 1; ++step, index = previous(index)) {
        if (index == oldest) break;
        bool gap = intervals[index] > threshold;
        if (!firstGap) {
            firstGap = gap;
            continue;
        }
        if (gap) {
            channelCount_ = count;
            return next(index);
        }
        ++count;
    }
    channelCount_ = 0;
    return 0;
}
