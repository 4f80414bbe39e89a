#include "engine/sound/SoundFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/system/Paths.h"

namespace {

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Writes little-endian fields into a buffer sized beforehand.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put16(uint32_t v) {
        out_[at_++] = static_cast<uint8_t>(v);
        out_[at_++] = static_cast<uint8_t>(v >> 8);
    }
    void put32(uint32_t v) {
        put16(v & 0xFFFFu);
        put16(v >> 16);
    }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i) out_[at_++] = static_cast<uint8_t>(t[i]);
    }
    size_t position() const { return at_; }

private:
    std::vector<uint8_t>& out_;
    size_t at_ = 0;
};

struct FormatFields {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// The formats every voice can play.
bool checkFormat(const FormatFields& f, audio::PcmFormat* out) {
    if (f.tag != 1) return false;
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.bits != 8 && f.bits != 16) return false;
    if (f.rate < audio::kMinFrequency || f.rate > audio::kMaxFrequency) return false;
    if (f.blockAlign != f.channels * f.bits / 8) return false;
    out->channels = f.channels;
    out->sampleRate = static_cast<int>(f.rate);
    out->bitsPerSample = f.bits;
    return true;
}

// Whole frames of `bytes` at `data`; none is a bad file.
bool takeFrames(const uint8_t* data, size_t bytes, SoundData* out) {
    size_t frameBytes = static_cast<size_t>(out->format.frameBytes());
    size_t whole = bytes / frameBytes * frameBytes;
    if (whole == 0) return false;
    out->samples.assign(data, data + whole);
    return true;
}

// The substitution of .kww sample bytes: an affine map of the byte values
// (odd multiplier, so one to one) followed by a fixed XOR; no byte value
// is stored as itself.
constexpr uint8_t substitute(uint8_t b) { return static_cast<uint8_t>(((b * 77u + 42u) & 0xFFu) ^ 0xC3u); }

constexpr std::array<uint8_t, 256> makeRestoreTable() {
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[substitute(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    return table;
}
constexpr std::array<uint8_t, 256> kRestore = makeRestoreTable();

}  // namespace

uint8_t kwwSubstitute(uint8_t plain) { return substitute(plain); }
uint8_t kwwRestore(uint8_t stored) { return kRestore[stored]; }

Result parseWaveData(const uint8_t* data, size_t size, SoundData* out) {
    if (!data || !out || size < 12) return RC_FAIL;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return RC_FAIL;
    // The RIFF size may be too large (a file cut short); the file's end holds.
    size_t end = size;
    uint32_t riffSize = read32(data + 4);
    if (riffSize >= 4 && static_cast<size_t>(riffSize) + 8 < end) end = static_cast<size_t>(riffSize) + 8;

    FormatFields fields;
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    size_t pos = 12;
    while (end - pos >= 8) {
        const uint8_t* chunk = data + pos;
        size_t chunkSize = read32(chunk + 4);
        size_t body = pos + 8;
        if (chunkSize > end - body) return RC_FAIL;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || haveFormat) return RC_FAIL;
            const uint8_t* f = data + body;
            fields.tag = read16(f);
            fields.channels = read16(f + 2);
            fields.rate = read32(f + 4);
            fields.blockAlign = read16(f + 12);
            fields.bits = read16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (samples) return RC_FAIL;
            samples = data + body;
            sampleBytes = chunkSize;
        }
        size_t step = chunkSize + (chunkSize & 1u);
        if (step >= end - body) break;
        pos = body + step;
    }
    if (!haveFormat || !samples) return RC_FAIL;
    SoundData sound;
    if (!checkFormat(fields, &sound.format)) return RC_FAIL;
    if (!takeFrames(samples, sampleBytes, &sound)) return RC_FAIL;
    *out = std::move(sound);
    return RC_OK;
}

Result parseKwwData(const uint8_t* data, size_t size, SoundData* out) {
    if (!data || !out || size < 20) return RC_FAIL;
    FormatFields fields;
    fields.tag = read16(data);
    fields.channels = read16(data + 2);
    fields.rate = read32(data + 4);
    fields.bits = read16(data + 8);
    fields.blockAlign = read16(data + 10);
    size_t dataSize = read32(data + 16);
    SoundData sound;
    if (!checkFormat(fields, &sound.format)) return RC_FAIL;
    if (dataSize > size - 20) return RC_FAIL;
    if (!takeFrames(data + 20, dataSize, &sound)) return RC_FAIL;
    for (uint8_t& b : sound.samples) b = kRestore[b];
    *out = std::move(sound);
    return RC_OK;
}

std::vector<uint8_t> makeWaveFile(const SoundData& sound) {
    const audio::PcmFormat& f = sound.format;
    uint32_t dataSize = static_cast<uint32_t>(sound.samples.size());
    std::vector<uint8_t> out(44 + dataSize + (dataSize & 1u), 0);
    ByteWriter w(out);
    w.tag("RIFF");
    w.put32(36 + dataSize + (dataSize & 1u));
    w.tag("WAVE");
    w.tag("fmt ");
    w.put32(16);
    w.put16(1);
    w.put16(static_cast<uint32_t>(f.channels));
    w.put32(static_cast<uint32_t>(f.sampleRate));
    w.put32(static_cast<uint32_t>(f.sampleRate * f.frameBytes()));
    w.put16(static_cast<uint32_t>(f.frameBytes()));
    w.put16(static_cast<uint32_t>(f.bitsPerSample));
    w.tag("data");
    w.put32(dataSize);
    std::copy(sound.samples.begin(), sound.samples.end(), out.begin() + static_cast<ptrdiff_t>(w.position()));
    return out;
}

std::vector<uint8_t> makeKwwFile(const SoundData& sound) {
    const audio::PcmFormat& f = sound.format;
    std::vector<uint8_t> out(20 + sound.samples.size(), 0);
    ByteWriter w(out);
    w.put16(1);
    w.put16(static_cast<uint32_t>(f.channels));
    w.put32(static_cast<uint32_t>(f.sampleRate));
    w.put16(static_cast<uint32_t>(f.bitsPerSample));
    w.put16(static_cast<uint32_t>(f.frameBytes()));
    w.put32(static_cast<uint32_t>(f.sampleRate * f.frameBytes()));
    w.put32(static_cast<uint32_t>(sound.samples.size()));
    for (size_t i = 0; i < sound.samples.size(); ++i) out[20 + i] = substitute(sound.samples[i]);
    return out;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    if (ok) *out = std::move(bytes);
    return ok;
}

bool isKwwName(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || fileName.size() - dot - 1 != 3) return false;
    const char* ext = "kww";
    for (int i = 0; i < 3; ++i) {
        if (std::tolower(static_cast<unsigned char>(fileName[dot + 1 + i])) != ext[i]) return false;
    }
    return true;
}

namespace {

using Parser = Result (*)(const uint8_t*, size_t, SoundData*);

Result loadWith(Parser parse, const char* fileName, std::unique_ptr<audio::AudioVoice>* out,
                audio::AudioDevice* device, bool is3D) {
    if (!device) return SNDERR_UNINITIALIZED;
    if (!fileName || !out) return RC_POINTER;
    auto path = paths::resolveLoadName(fileName);
    if (!path) return RC_FAIL;
    std::vector<uint8_t> bytes;
    if (!readFileBytes(*path, &bytes)) return RC_FAIL;
    SoundData sound;
    Result r = parse(bytes.data(), bytes.size(), &sound);
    if (failed(r)) return r;
    return device->createVoice(sound.format, sound.samples.data(), sound.samples.size(), is3D, out);
}

}  // namespace

Result loadWaveFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                    bool is3D) {
    return loadWith(parseWaveData, fileName, out, device, is3D);
}

Result loadKwwFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                   bool is3D) {
    return loadWith(parseKwwData, fileName, out, device, is3D);
}

Result loadSoundFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                     bool is3D) {
    if (fileName && isKwwName(fileName)) return loadKwwFile(fileName, out, device, is3D);
    return loadWaveFile(fileName, out, device, is3D);
}
