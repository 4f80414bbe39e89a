// Music files from outside: a .kwo file is unscrambled and opened as Ogg
// Vorbis from memory, then decoded, rewound and decoded again, as a stream
// plays it. A bounded number of frames is decoded per input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/sound/SoundScrambler.h"
#include "platform/audio/VorbisDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    descrambleSoundData(bytes.data(), bytes.size());
    auto decoder = audio::VorbisDecoder::open(bytes.data(), bytes.size());
    if (!decoder) return 0;
    int channels = decoder->channels();
    if (channels < 1 || channels > 2) std::abort();
    std::vector<int16_t> out(4096 * static_cast<size_t>(channels));
    for (int pass = 0; pass < 2; ++pass) {
        long total = 0;
        while (total < 200000) {
            long n = decoder->read(out.data(), 4096);
            if (n > 4096) std::abort();
            if (n <= 0) break;
            total += n;
        }
        if (!decoder->rewind()) break;
    }
    return 0;
}
