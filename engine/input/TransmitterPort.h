#pragma once
// The parallel-port transmitter interface: the device time-stamps the edges
// of the transmitter's pulse train; each read takes the last 32 stamps, finds
// the synchronisation gap of the pulse frame, and turns the pulses between
// two gaps into channel values in units of 10 ticks (about 370 to 710, the
// centre near 540).
//
// A read is rejected when the device fails, delivers fewer than 32 stamps, or
// delivers stamps that do not rise around the ring from the oldest; then, and
// when no frame was found, the port has no reading and the input sources give
// its channels their centre.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/parport/TransmitterDevice.h"

class TransmitterPort {
public:
    static constexpr const char* kDefaultDevice = "/dev/parport0";

    // Without a device the ppdev one on `path` is used.
    explicit TransmitterPort(const std::string& path = kDefaultDevice);
    explicit TransmitterPort(std::unique_ptr<TransmitterDevice> device);
    virtual ~TransmitterPort();

    // 0 success, 1 no driver, 2 the claim failed, 3 access denied, 4 the start
    // failed, 5 out of memory. The mode is only recorded.
    int32_t open(int32_t mode);
    void close();
    bool read();
    // The low 32 bits of a decoded channel; 0 outside 0-31.
    int32_t channel(int index) const;
    bool hasReading() const { return hasReading_; }
    bool isOpen() const { return open_; }
    int32_t channelCount() const { return channelCount_; }

    // The decoding steps, over `stamps`.
    void decode();
    int oldestStampIndex() const;
    int newestStampIndex() const;
    uint64_t longestInterval() const;
    int findFrameStart();
    void reset();
    // True when the stamps rise (or stay) all the way round from the oldest.
    bool stampsRise() const;

    uint64_t stamps[kStampCount] = {};
    uint64_t intervals[kStampCount] = {};
    uint64_t channels[kStampCount] = {};
    uint64_t previousChannels[kStampCount] = {};

private:
    std::unique_ptr<TransmitterDevice> device_;
    bool deviceOpen_ = false;
    bool claimed_ = false;
    bool started_ = false;
    bool open_ = false;
    bool hasReading_ = false;
    int32_t mode_ = 0;
    int32_t channelCount_ = 0;
};

// InputSource 5. Made and deleted by openControllerDevices and
// closeControllerDevices (and the controller setup screen).
extern TransmitterPort* theTransmitterPort;
