#include "platform/audio/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace audio {

struct VorbisDecoder::Impl {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    OggVorbis_File file;
    bool opened = false;

    static size_t readBytes(void* out, size_t size, size_t count, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (size == 0) return 0;
        size_t left = impl->bytes.size() - impl->position;
        size_t n = std::min(count, left / size);
        std::memcpy(out, impl->bytes.data() + impl->position, n * size);
        impl->position += n * size;
        return n;
    }
    static int seekBytes(void* self, ogg_int64_t offset, int whence) {
        auto* impl = static_cast<Impl*>(self);
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(impl->position);
        else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(impl->bytes.size());
        else if (whence != SEEK_SET) return -1;
        ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(impl->bytes.size())) return -1;
        impl->position = static_cast<size_t>(target);
        return 0;
    }
    static long tellBytes(void* self) { return static_cast<long>(static_cast<Impl*>(self)->position); }

    ~Impl() {
        if (opened) ov_clear(&file);
    }
};

std::unique_ptr<VorbisDecoder> VorbisDecoder::open(const uint8_t* data, size_t size) {
    if (!data || size == 0) return nullptr;
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    decoder->impl_ = std::make_unique<Impl>();
    Impl& impl = *decoder->impl_;
    impl.bytes.assign(data, data + size);
    ov_callbacks callbacks{Impl::readBytes, Impl::seekBytes, nullptr, Impl::tellBytes};
    if (ov_open_callbacks(&impl, &impl.file, nullptr, 0, callbacks) != 0) return nullptr;
    impl.opened = true;
    vorbis_info* info = ov_info(&impl.file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 384000) return nullptr;
    decoder->channels_ = info->channels;
    decoder->rate_ = static_cast<int>(info->rate);
    return decoder;
}

VorbisDecoder::~VorbisDecoder() = default;

long VorbisDecoder::read(int16_t* out, long frames) {
    if (frames <= 0) return 0;
    long frameBytes = 2L * channels_;
    long wanted = frames * frameBytes;
    long got = 0;
    int holes = 0;
    while (got < wanted) {
        int link = 0;
        int ask = static_cast<int>(std::min(wanted - got, 65536L));
        long n = ov_read(&impl_->file, reinterpret_cast<char*>(out) + got, ask, 0, 2, 1, &link);
        if (n == OV_HOLE && ++holes < 64) continue;  // a gap in the data: go on after it
        if (n <= 0) {
            if (got == 0 && n < 0) return -1;
            break;
        }
        vorbis_info* info = ov_info(&impl_->file, link);
        if (!info || info->channels != channels_ || info->rate != rate_) {
            if (got == 0) return 0;
            break;
        }
        got += n;
    }
    return got / frameBytes;
}

bool VorbisDecoder::rewind() {
    if (ov_seekable(&impl_->file)) return ov_raw_seek(&impl_->file, 0) == 0;
    return false;
}

long MemoryPcmSource::read(int16_t* out, long frames) {
    if (frames <= 0) return 0;
    size_t wanted = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    size_t n = std::min(wanted, samples_.size() - position_);
    std::copy(samples_.begin() + static_cast<ptrdiff_t>(position_),
              samples_.begin() + static_cast<ptrdiff_t>(position_ + n), out);
    position_ += n;
    return static_cast<long>(n / static_cast<size_t>(channels_));
}

std::unique_ptr<MemoryPcmSource> decodeWhole(PcmSource& source, size_t maxFrames) {
    int channels = source.channels();
    std::vector<int16_t> samples;
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(channels));
    size_t frames = 0;
    for (;;) {
        long n = source.read(chunk.data(), 4096);
        if (n < 0) return nullptr;
        if (n == 0) break;
        frames += static_cast<size_t>(n);
        if (frames > maxFrames) return nullptr;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + n * channels);
    }
    return std::make_unique<MemoryPcmSource>(std::move(samples), channels, source.sampleRate());
}

}  // namespace audio
