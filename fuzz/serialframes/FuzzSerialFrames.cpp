// The serial frame reader on arbitrary polls: each poll is a length byte, a
// time step byte and that many bytes of the stream. A frame is only ever a
// whole run of 36 bytes of the stream, and nothing runs past the buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/input/SerialFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SerialFrameReader reader;
    std::vector<uint8_t> stream;  // every byte fed, to check frames against
    uint32_t now = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        size_t count = data[at];
        now += data[at + 1] & 0x0F;
        at += 2;
        if (count > size - at) count = size - at;
        const uint8_t* bytes = data + at;
        bool completed = reader.feed(count ? bytes : nullptr, count, now);
        stream.insert(stream.end(), bytes, bytes + count);
        at += count;
        if (reader.pendingCount() < 0 || reader.pendingCount() >= SerialFrameReader::kFrameSize) std::abort();
        if (completed) {
            // The newest frame ends where the pending bytes begin.
            size_t end = stream.size() - static_cast<size_t>(reader.pendingCount());
            if (end < SerialFrameReader::kFrameSize) std::abort();
            if (std::memcmp(reader.frame(), stream.data() + end - SerialFrameReader::kFrameSize,
                            SerialFrameReader::kFrameSize) != 0)
                std::abort();
        }
    }
    return 0;
}
