#pragma once
// Ogg Vorbis encoding for the content generators. The same samples, settings
// and serial number give the same bytes on every run.
#include <cstdint>
#include <vector>

namespace audio {

// `samples` interleaved 16-bit frames of `channels` (1 or 2) at `sampleRate`;
// `quality` -0.1 .. 1 as the encoder's variable-bit-rate scale. Empty on
// failure.
std::vector<uint8_t> encodeVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate, float quality,
                                  int serialNumber);

}  // namespace audio
