#include "platform/parport/ReplayTransmitterDevice.h"

#include <cstring>

using Status = TransmitterDevice::Status;

Status ReplayTransmitterDevice::open() {
    ++log.opens;
    return openStatus;
}

Status ReplayTransmitterDevice::claim() {
    ++log.claims;
    return claimStatus;
}

Status ReplayTransmitterDevice::start() {
    ++log.starts;
    return startStatus;
}

long ReplayTransmitterDevice::read(uint8_t* buffer, size_t size) {
    ++log.reads;
    if (reads.empty()) return -1;
    const std::vector<uint8_t>& entry = reads[next_ < reads.size() ? next_ : reads.size() - 1];
    if (next_ < reads.size()) ++next_;
    if (entry.empty()) return -1;
    size_t n = entry.size() < size ? entry.size() : size;
    std::memcpy(buffer, entry.data(), n);
    return static_cast<long>(n);
}

std::vector<uint8_t> stampBytes(const std::vector<uint64_t>& stamps) {
    std::vector<uint8_t> bytes;
    for (uint64_t v : stamps) {
        for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    }
    return bytes;
}
