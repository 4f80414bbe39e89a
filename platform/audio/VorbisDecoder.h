#pragma once
// Ogg Vorbis decoded from bytes in memory. The decoder keeps its own copy of
// the bytes. Only mono and stereo streams are opened; a chained stream whose
// later links change the channel count or rate ends where they change.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace audio {

class VorbisDecoder : public PcmSource {
public:
    // Null when the bytes are not an Ogg Vorbis stream this decoder plays.
    static std::unique_ptr<VorbisDecoder> open(const uint8_t* data, size_t size);
    ~VorbisDecoder() override;

    int channels() const override { return channels_; }
    int sampleRate() const override { return rate_; }
    long read(int16_t* out, long frames) override;
    bool rewind() override;

private:
    VorbisDecoder() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int rate_ = 0;
};

// A source over samples decoded beforehand.
class MemoryPcmSource : public PcmSource {
public:
    MemoryPcmSource(std::vector<int16_t> samples, int channels, int rate)
        : samples_(std::move(samples)), channels_(channels), rate_(rate) {}
    int channels() const override { return channels_; }
    int sampleRate() const override { return rate_; }
    long read(int16_t* out, long frames) override;
    bool rewind() override {
        position_ = 0;
        return true;
    }

private:
    std::vector<int16_t> samples_;
    int channels_;
    int rate_;
    size_t position_ = 0;  // in samples
};

// Every frame of `source` from where it stands, or null when it would exceed
// `maxFrames` or the data breaks off with an error.
std::unique_ptr<MemoryPcmSource> decodeWhole(PcmSource& source, size_t maxFrames);

}  // namespace audio
