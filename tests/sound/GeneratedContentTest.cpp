// The generated sample sounds and music in the program folder are files the
// game's own readers accept.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundScrambler.h"
#include "platform/audio/VorbisDecoder.h"

namespace {

const std::filesystem::path kDist = SD_DIST_DIR;

std::vector<uint8_t> bytesOf(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readFileBytes(path.string(), &bytes)) << path;
    return bytes;
}

}  // namespace

TEST(GeneratedSounds, SamplesLoadAsTheGameLoadsThem) {
    if (!std::filesystem::exists(kDist / "sounds" / "button.wav")) GTEST_SKIP() << "sample sounds not generated";
    const char* samples[] = {"sounds/button.wav",         "sounds/checkpointSound.wav", "sounds/starting.wav",
                             "sounds/start.wav",          "sounds/winningSound1.wav",   "sounds/winningSound2.wav",
                             "sounds/incoming.wav",       "sounds/endscene.kww",        "sounds/bulletFire.wav"};
    for (const char* name : samples) {
        std::vector<uint8_t> bytes = bytesOf(kDist / name);
        SoundData sound;
        Result r = isKwwName(name) ? parseKwwData(bytes.data(), bytes.size(), &sound)
                                   : parseWaveData(bytes.data(), bytes.size(), &sound);
        ASSERT_EQ(r, RC_OK) << name;
        EXPECT_EQ(sound.format.channels, 1) << name << ": mono, so it also plays as a placed sound";
        EXPECT_EQ(sound.format.sampleRate, 22050) << name;
        double seconds = static_cast<double>(sound.samples.size()) / sound.format.frameBytes() / 22050;
        EXPECT_GT(seconds, 0.03) << name;
        EXPECT_LT(seconds, 5.0) << name;
    }
}

TEST(GeneratedSounds, MusicDecodes) {
    if (!std::filesystem::exists(kDist / "sounds" / "backgroundLoop.kwo")) GTEST_SKIP() << "music not generated";
    std::vector<std::filesystem::path> files = {kDist / "sounds" / "backgroundLoop.kwo"};
    for (const auto& entry : std::filesystem::directory_iterator(kDist / "music"))
        if (entry.path().extension() == ".kwo") files.push_back(entry.path());
    EXPECT_GE(files.size(), 4u);
    for (const auto& path : files) {
        std::vector<uint8_t> bytes = bytesOf(path);
        descrambleSoundData(bytes.data(), bytes.size());
        auto decoder = audio::VorbisDecoder::open(bytes.data(), bytes.size());
        ASSERT_NE(decoder, nullptr) << path;
        EXPECT_EQ(decoder->channels(), 2) << path;
        auto whole = audio::decodeWhole(*decoder, 60 * 22050);
        ASSERT_NE(whole, nullptr) << path;
        std::vector<int16_t> chunk(4096 * 2);
        long frames = 0, n;
        int peak = 0;
        while ((n = whole->read(chunk.data(), 4096)) > 0) {
            frames += n;
            for (long i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(chunk[i])));
        }
        EXPECT_GT(frames, 10 * 22050) << path;
        EXPECT_LT(frames, 40 * 22050) << path;
        EXPECT_GT(peak, 8000) << path << ": audible";
    }
}
