// Sound files from outside: both readers take any bytes; what they accept is
// whole frames of a playable format that lie inside the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/sound/SoundFiles.h"

namespace {

void check(Result r, const SoundData& sound, size_t size) {
    if (failed(r)) return;
    const audio::PcmFormat& f = sound.format;
    if (f.channels < 1 || f.channels > 2 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) std::abort();
    if (sound.samples.empty() || sound.samples.size() % static_cast<size_t>(f.frameBytes()) != 0) std::abort();
    if (sound.samples.size() > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the end.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    SoundData wave, kww;
    check(parseWaveData(copy.get(), size, &wave), wave, size);
    check(parseKwwData(copy.get(), size, &kww), kww, size);
    return 0;
}
