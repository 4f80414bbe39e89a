#pragma once
// A transmitter device that replays a table of reads, for tests: each read
// delivers the next entry (a failure for an empty entry), repeating the last.
#include <vector>

#include "platform/parport/TransmitterDevice.h"

class ReplayTransmitterDevice final : public TransmitterDevice {
public:
    struct Log {
        int opens = 0, claims = 0, starts = 0, stops = 0, releases = 0, closes = 0, reads = 0;
    };

    Status openStatus = Status::Ok;
    Status claimStatus = Status::Ok;
    Status startStatus = Status::Ok;
    std::vector<std::vector<uint8_t>> reads;
    Log log;

    Status open() override;
    Status claim() override;
    Status start() override;
    void stop() override { ++log.stops; }
    void release() override { ++log.releases; }
    void close() override { ++log.closes; }
    long read(uint8_t* buffer, size_t size) override;

private:
    size_t next_ = 0;
};

// The 256 bytes of a read with these stamps (fewer than 32 give a short read).
std::vector<uint8_t> stampBytes(const std::vector<uint64_t>& stamps);
