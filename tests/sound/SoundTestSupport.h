#pragma once
// Fixtures of the sound tests: synthetic sounds, a scratch folder made current
// for the test, and rendering through a loopback device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundScrambler.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/VorbisEncoder.h"

namespace soundtest {

inline constexpr int kRate = 22050;

// `frames` frames of 16-bit samples from `value(frame, channel)` in -1 .. 1.
template <typename Value>
SoundData makeSound(int channels, int frames, Value value, int rate = kRate) {
    SoundData sound;
    sound.format = {channels, rate, 16};
    sound.samples.resize(static_cast<size_t>(frames) * channels * 2);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            auto v = static_cast<int16_t>(std::lround(value(f, c) * 32767.0));
            size_t at = (static_cast<size_t>(f) * channels + c) * 2;
            sound.samples[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
            sound.samples[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        }
    }
    return sound;
}

inline SoundData constantSound(int channels, int frames, double level) {
    return makeSound(channels, frames, [level](int, int) { return level; });
}

inline SoundData sineSound(int channels, int frames, double hz, double level = 0.5) {
    return makeSound(channels, frames, [=](int f, int) { return level * std::sin(2 * M_PI * hz * f / kRate); });
}

// The bytes of a .kwo file: a sine as Ogg Vorbis, scrambled.
inline std::vector<uint8_t> kwoBytes(double seconds, double hz = 441, int channels = 1, int serial = 5) {
    int frames = static_cast<int>(seconds * kRate);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(f) * channels + c] =
                static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * hz * f / kRate)));
    std::vector<uint8_t> ogg = audio::encodeVorbis(pcm, channels, kRate, 0.4f, serial);
    scrambleSoundData(ogg.data(), ogg.size());
    return ogg;
}

// A fresh folder, current for the length of the test.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() /
               ("sd_sound_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::current_path(root);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(root);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories((root / name).parent_path());
        ASSERT_TRUE(writeFileBytes((root / name).string(), bytes));
    }
    std::filesystem::path root;

private:
    std::filesystem::path old_;
};

// Interleaved stereo output of a loopback device.
struct Rendered {
    std::vector<float> samples;
    size_t frames() const { return samples.size() / 2; }
    float at(size_t frame, int channel) const { return samples[frame * 2 + channel]; }
    // Root mean square of one channel over [from, to).
    double rms(int channel, size_t from, size_t to) const {
        double sum = 0;
        for (size_t f = from; f < to; ++f) sum += static_cast<double>(at(f, channel)) * at(f, channel);
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
    }
    double mean(int channel, size_t from, size_t to) const {
        double sum = 0;
        for (size_t f = from; f < to; ++f) sum += at(f, channel);
        return to > from ? sum / static_cast<double>(to - from) : 0;
    }
    // The largest magnitude of either channel over [from, to) (all frames by default).
    double peak(size_t from = 0, size_t to = SIZE_MAX) const {
        double top = 0;
        for (size_t f = from; f < std::min(to, frames()); ++f)
            for (int c = 0; c < 2; ++c) top = std::max(top, static_cast<double>(std::fabs(at(f, c))));
        return top;
    }
};

inline Rendered render(audio::AudioDevice& device, int frames) {
    Rendered out;
    out.samples.resize(static_cast<size_t>(frames) * 2);
    device.render(out.samples.data(), frames);
    return out;
}

}  // namespace soundtest
