#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundScrambler.h"
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

// A WAV file assembled chunk by chunk, so that tests can break any field.
struct WaveBuilder {
    uint16_t tag = 1, channels = 1, blockAlign = 2, bits = 16;
    uint32_t rate = 22050;
    uint32_t fmtSize = 16;
    std::vector<uint8_t> data = std::vector<uint8_t>(200, 7);
    int64_t dataSizeField = -1;  // -1: the true size
    bool withFormat = true, withData = true, listFirst = false;
    int64_t riffSizeField = -1;

    static void put16(std::vector<uint8_t>& o, uint32_t v) {
        o.push_back(static_cast<uint8_t>(v));
        o.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& o, uint32_t v) {
        put16(o, v & 0xFFFF);
        put16(o, v >> 16);
    }
    static void tag4(std::vector<uint8_t>& o, const char* t) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
    }

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> body;
        tag4(body, "WAVE");
        if (listFirst) {
            tag4(body, "LIST");
            put32(body, 5);  // odd: one pad byte follows
            for (uint8_t b : {'I', 'N', 'F', 'O', 'x', '\0'}) body.push_back(b);
        }
        if (withFormat) {
            tag4(body, "fmt ");
            put32(body, fmtSize);
            std::vector<uint8_t> f;
            put16(f, tag);
            put16(f, channels);
            put32(f, rate);
            put32(f, rate * blockAlign);
            put16(f, blockAlign);
            put16(f, bits);
            f.resize(std::max<size_t>(fmtSize, 0), 0);
            body.insert(body.end(), f.begin(), f.begin() + fmtSize);
        }
        if (withData) {
            tag4(body, "data");
            put32(body, dataSizeField < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(dataSizeField));
            body.insert(body.end(), data.begin(), data.end());
        }
        std::vector<uint8_t> out;
        tag4(out, "RIFF");
        put32(out, riffSizeField < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(riffSizeField));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// Parses from a heap copy of exactly the file's size, so that any read past
// the end is caught under the address sanitizer.
Result parseExact(const std::vector<uint8_t>& file, SoundData* out, bool kww = false) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[file.size() ? file.size() : 1]);
    if (!file.empty()) std::memcpy(copy.get(), file.data(), file.size());
    return kww ? parseKwwData(copy.get(), file.size(), out) : parseWaveData(copy.get(), file.size(), out);
}

}  // namespace

TEST(SoundFiles, WaveFilesRoundTripAndSkipOtherChunks) {
    SoundData stereo = sineSound(2, 300, 441);
    SoundData read;
    ASSERT_EQ(parseExact(makeWaveFile(stereo), &read), RC_OK);
    EXPECT_EQ(read.format.channels, 2);
    EXPECT_EQ(read.format.sampleRate, kRate);
    EXPECT_EQ(read.format.bitsPerSample, 16);
    EXPECT_EQ(read.samples, stereo.samples);

    WaveBuilder w;
    w.listFirst = true;
    w.fmtSize = 18;  // an extended format chunk
    ASSERT_EQ(parseExact(w.build(), &read), RC_OK);
    EXPECT_EQ(read.samples, w.data);

    // A RIFF size beyond the file (a file cut short after its data) still reads.
    w.riffSizeField = 100000;
    EXPECT_EQ(parseExact(w.build(), &read), RC_OK);

    // A trailing half frame is dropped.
    w = WaveBuilder();
    w.data.resize(201);
    ASSERT_EQ(parseExact(w.build(), &read), RC_OK);
    EXPECT_EQ(read.samples.size(), 200u);
}

TEST(SoundFiles, CorruptWaveHeadersAreRefused) {
    struct Case {
        const char* what;
        void (*breakIt)(WaveBuilder&);
    };
    const Case cases[] = {
        {"data size beyond the file", [](WaveBuilder& w) { w.dataSizeField = 201; }},
        {"huge data size", [](WaveBuilder& w) { w.dataSizeField = 0xFFFFFFF0u; }},
        {"no channels", [](WaveBuilder& w) { w.channels = 0; }},
        {"three channels", [](WaveBuilder& w) { w.channels = 3, w.blockAlign = 6; }},
        {"24 bits", [](WaveBuilder& w) { w.bits = 24, w.blockAlign = 3; }},
        {"block align not the frame size", [](WaveBuilder& w) { w.blockAlign = 4; }},
        {"rate 0", [](WaveBuilder& w) { w.rate = 0; }},
        {"rate too high", [](WaveBuilder& w) { w.rate = 400000; }},
        {"compressed format", [](WaveBuilder& w) { w.tag = 2; }},
        {"format chunk too short", [](WaveBuilder& w) { w.fmtSize = 14; }},
        {"no format chunk", [](WaveBuilder& w) { w.withFormat = false; }},
        {"no data chunk", [](WaveBuilder& w) { w.withData = false; }},
        {"no whole frame", [](WaveBuilder& w) { w.data.resize(1); }},
        {"empty data", [](WaveBuilder& w) { w.data.clear(); }},
    };
    for (const Case& c : cases) {
        WaveBuilder w;
        c.breakIt(w);
        SoundData read;
        read.format.channels = 99;
        EXPECT_EQ(parseExact(w.build(), &read), RC_FAIL) << c.what;
        EXPECT_EQ(read.format.channels, 99) << c.what << ": the output is left alone";
    }

    std::vector<uint8_t> good = WaveBuilder().build();
    SoundData read;
    for (size_t n = 0; n < 52; ++n) {  // every cut inside the headers
        EXPECT_EQ(parseExact(std::vector<uint8_t>(good.begin(), good.begin() + n), &read), RC_FAIL) << n;
    }
    std::vector<uint8_t> notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    EXPECT_EQ(parseExact(notWave, &read), RC_FAIL);
}

TEST(SoundFiles, KwwFilesRoundTripThroughTheSubstitution) {
    std::set<int> images;
    int fixedPoints = 0;
    for (int b = 0; b < 256; ++b) {
        uint8_t stored = kwwSubstitute(static_cast<uint8_t>(b));
        images.insert(stored);
        fixedPoints += stored == b;
        EXPECT_EQ(kwwRestore(stored), b);
    }
    EXPECT_EQ(images.size(), 256u);
    EXPECT_EQ(fixedPoints, 0);

    SoundData mono8;
    mono8.format = {1, 11025, 8};
    for (int i = 0; i < 256; ++i) mono8.samples.push_back(static_cast<uint8_t>(i));
    std::vector<uint8_t> file = makeKwwFile(mono8);
    ASSERT_EQ(file.size(), 20u + 256u);
    EXPECT_NE(std::vector<uint8_t>(file.begin() + 20, file.end()), mono8.samples);
    SoundData read;
    ASSERT_EQ(parseExact(file, &read, true), RC_OK);
    EXPECT_EQ(read.format.bitsPerSample, 8);
    EXPECT_EQ(read.format.sampleRate, 11025);
    EXPECT_EQ(read.samples, mono8.samples);

    std::vector<uint8_t> longer = file;
    longer[16] = 0x01, longer[17] = 0x01;  // data size 257: one byte more than the file holds
    EXPECT_EQ(parseExact(longer, &read, true), RC_FAIL);
    for (size_t n = 0; n < 21; ++n)
        EXPECT_EQ(parseExact(std::vector<uint8_t>(file.begin(), file.begin() + n), &read, true), RC_FAIL) << n;
    std::vector<uint8_t> stereo8 = file;
    stereo8[2] = 2;  // two channels but a block align of one
    EXPECT_EQ(parseExact(stereo8, &read, true), RC_FAIL);
}

TEST(SoundFiles, LoaderFollowsTheName) {
    struct Case {
        const char* name;
        bool kww;
    };
    const Case cases[] = {{"X.KWW", true},  {"x.kww", true},    {"a.b.Kww", true}, {"x.kwwx", false},
                          {"x.kw", false},  {"kww", false},     {"x.wav", false},  {"dir.kww\\x", false},
                          {".kww", true},   {"x.kww.wav", false}};
    for (const Case& c : cases) EXPECT_EQ(isKwwName(c.name), c.kww) << c.name;
}

TEST(SoundScrambler, RoundTripsEveryLength) {
    for (size_t length : {0u, 1u, 23u, 61u, 1403u, 5000u}) {
        std::vector<uint8_t> plain(length);
        for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
        std::vector<uint8_t> bytes = plain;
        scrambleSoundData(bytes.data(), bytes.size());
        if (length >= 23) {
            EXPECT_NE(bytes, plain) << length;
            size_t unchanged = 0;
            for (size_t i = 0; i < length; ++i) unchanged += bytes[i] == plain[i];
            EXPECT_LT(unchanged, length / 8 + 1) << length;
        }
        descrambleSoundData(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, plain) << length;
    }
    // Both rules are in use: rotated bytes keep their bit count, XORed ones
    // (mostly) do not.
    std::vector<uint8_t> zeros(23, 0);
    scrambleSoundData(zeros.data(), zeros.size());
    int rotated = 0;
    for (uint8_t b : zeros) rotated += b == 0;
    EXPECT_GT(rotated, 0);
    EXPECT_LT(rotated, 23);
}
