// The transmitter stamp decoder on arbitrary reads: each input is split into
// reads of any length (a length byte, then the bytes). Decoded frames hold
// 1 to 30 channels taken from the intervals, and nothing runs past a table.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/input/TransmitterPort.h"
#include "platform/parport/ReplayTransmitterDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto replay = std::make_unique<ReplayTransmitterDevice>();
    size_t at = 0;
    while (at < size) {
        size_t count = static_cast<size_t>(data[at]) * 2;
        ++at;
        if (count > size - at) count = size - at;
        replay->reads.emplace_back(data + at, data + at + count);
        at += count;
    }
    size_t reads = replay->reads.size();
    TransmitterPort port(std::move(replay));
    if (port.open(1) != 0) std::abort();
    for (size_t i = 0; i < reads; ++i) {
        bool ok = port.read();
        if (port.hasReading() && !ok) std::abort();
        int32_t count = port.channelCount();
        if (count < 0 || count > kStampCount - 2) std::abort();
        if (port.hasReading() != (count > 0)) std::abort();
        for (int c = -1; c <= kStampCount; ++c) (void)port.channel(c);
    }
    return 0;
}
