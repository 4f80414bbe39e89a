// Sound effects through a loopback device: the output is rendered into memory
// the same way on every run, with no sound card.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/system/GameSettings.h"
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

class SoundOutput : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        auto output = audio::AudioDevice::openLoopback(kRate, 2);
        if (!output) GTEST_SKIP() << "the OpenAL library offers no loopback rendering";
        loopback = output.get();
        ASSERT_EQ(device.createOn(std::move(output)), RC_OK);
    }

    Rendered renderFrames(int frames) { return render(*loopback, frames); }

    SoundDevice device;
    audio::AudioDevice* loopback = nullptr;
};

// Level in decibels of `value` against `reference`.
double decibels(double value, double reference) { return 20 * std::log10(value / reference); }

}  // namespace

TEST_F(SoundOutput, VolumeIsHundredthsOfADecibel) {
    EXPECT_EQ(levelOfVolume(100), 0);
    EXPECT_EQ(levelOfVolume(50), -5000);
    EXPECT_EQ(levelOfVolume(0), -10000);

    write("dc.wav", makeWaveFile(constantSound(1, 8000, 0.5)));
    SoundBuffer buffer;
    ASSERT_EQ(buffer.load("dc.wav", &device), RC_OK);
    struct Case {
        int volume;
        double expectedDb;  // of the output against the file's level; NAN: silent
    };
    for (Case c : {Case{100, 0.0}, Case{50, -50.0}, Case{0, NAN}}) {
        ASSERT_EQ(buffer.setVolume(c.volume), RC_OK);
        EXPECT_EQ(buffer.getVolume(), c.volume);
        buffer.rewind();
        ASSERT_EQ(buffer.play(), RC_OK);
        Rendered out = renderFrames(2048);
        buffer.stop();
        for (int channel = 0; channel < 2; ++channel) {
            double level = out.mean(channel, 1024, 2048);
            if (std::isnan(c.expectedDb)) {
                EXPECT_EQ(out.peak(256), 0.0) << "volume 0 is silence";
            } else {
                EXPECT_NEAR(decibels(level, 16384.0 / 32767.0), c.expectedDb, 0.1)
                    << "volume " << c.volume << " channel " << channel;
            }
        }
    }
    EXPECT_EQ(buffer.setVolume(101), RC_INVALIDARG);
}

TEST_F(SoundOutput, PanAttenuatesTheOtherSide) {
    write("dc.wav", makeWaveFile(constantSound(1, 8000, 0.5)));
    SoundBuffer buffer;
    ASSERT_EQ(buffer.load("dc.wav", &device), RC_OK);
    ASSERT_EQ(buffer.setPan(20), RC_OK);  // right: the left side 20 dB down
    buffer.play();
    Rendered out = renderFrames(2048);
    EXPECT_NEAR(decibels(out.mean(0, 1024, 2048), out.mean(1, 1024, 2048)), -20.0, 0.1);
    ASSERT_EQ(buffer.setPan(-100), RC_OK);  // while playing
    out = renderFrames(4096);  // the change ramps in over the first mix
    EXPECT_TRUE(buffer.isPlaying());
    EXPECT_NEAR(out.mean(0, 2048, 4096), 0.5, 1e-3);
    EXPECT_LT(std::fabs(out.mean(1, 2048, 4096)), 1e-4);
}

TEST_F(SoundOutput, PlacedSoundsFollowDirectionAndDistance) {
    write("hum.wav", makeWaveFile(sineSound(1, 22050, 300)));
    Sound3D sound;
    ASSERT_EQ(sound.load("hum.wav", &device), RC_OK);
    EXPECT_EQ(sound.setPan(10), RC_NOTIMPL);
    SoundListener* listener = device.listener();
    ASSERT_NE(listener, nullptr);
    EXPECT_FLOAT_EQ(listener->rolloffFactor(), SoundDevice::kRolloffFactor);
    listener->setPosition({0, 0, 0});
    listener->setOrientation({0, 0, 1}, {0, 1, 0});

    auto levels = [&](Vector3 at) {
        sound.setPosition(at);
        sound.rewind();
        sound.playLooped();
        Rendered out = renderFrames(4096);
        sound.stop();
        return std::pair<double, double>(out.rms(0, 2048, 4096), out.rms(1, 2048, 4096));
    };
    auto right = levels({5, 0, 0});
    EXPECT_GT(right.second, 2 * right.first) << "a sound to the right is louder on the right";
    auto left = levels({-5, 0, 0});
    EXPECT_GT(left.first, 2 * left.second);

    // Turned round (facing -z), the same point is on the left.
    listener->setOrientation({0, 0, -1}, {0, 1, 0});
    auto behind = levels({5, 0, 0});
    EXPECT_GT(behind.first, 2 * behind.second);
    listener->setOrientation({0, 0, 1}, {0, 1, 0});

    auto near = levels({0, 0, 10});
    auto far = levels({0, 0, 100});
    double nearLevel = near.first + near.second, farLevel = far.first + far.second;
    // Inverse distance with the device's rolloff 0.02: 1/(1+0.02*9) against 1/(1+0.02*99).
    EXPECT_NEAR(farLevel / nearLevel, (1 / 2.98) / (1 / 1.18), 0.02);

    listener->setRolloffFactor(1.0f);
    auto physical = levels({0, 0, 100});
    EXPECT_LT(physical.first + physical.second, farLevel / 10);
}

TEST_F(SoundOutput, StereoFileIsNoPlacedSound) {
    write("wide.wav", makeWaveFile(sineSound(2, 1000, 300)));
    write("wide.kww", makeKwwFile(sineSound(2, 1000, 300)));
    Sound3D placed;
    EXPECT_EQ(placed.load("wide.wav", &device), SNDERR_BADFORMAT);
    EXPECT_EQ(static_cast<uint32_t>(placed.load("wide.kww", &device)), 0x88780064u);
    EXPECT_FALSE(placed.isLoaded());
    SoundBuffer plain;
    EXPECT_EQ(plain.load("wide.wav", &device), RC_OK);
    EXPECT_EQ(plain.load("wide.wav", nullptr), SNDERR_UNINITIALIZED);
    EXPECT_EQ(static_cast<uint32_t>(SNDERR_UNINITIALIZED), 0x887800AAu);
}

TEST_F(SoundOutput, LoaderIsChosenByName) {
    std::vector<uint8_t> wave = makeWaveFile(sineSound(1, 1000, 300));
    std::vector<uint8_t> kww = makeKwwFile(sineSound(1, 1000, 300));
    write("A.KWW", kww);
    write("b.kwwx", wave);
    write("c.kw", wave);
    write("d.kww", wave);  // a WAV under a .kww name is not a .kww file
    write("e.wav", kww);
    SoundBuffer b;
    EXPECT_EQ(b.load("A.KWW", &device), RC_OK);
    EXPECT_EQ(b.load("b.kwwx", &device), RC_OK);
    EXPECT_EQ(b.load("c.kw", &device), RC_OK);
    EXPECT_EQ(b.load("d.kww", &device), RC_FAIL);
    EXPECT_EQ(b.load("e.wav", &device), RC_FAIL);
    EXPECT_EQ(b.load("missing.wav", &device), RC_FAIL);
    // Data names keep their case-blind, backslashed form and stay inside.
    write("sounds/Engine.WAV", wave);
    EXPECT_EQ(b.load("SOUNDS\\engine.wav", &device), RC_OK);
    EXPECT_EQ(b.load("..\\sounds\\engine.wav", &device), RC_FAIL);
    // A program-made path (an aircraft's folder joined to its checked data
    // name) is taken as it reads.
    EXPECT_EQ(b.load((root / "sounds/../sounds/ENGINE.wav").c_str(), &device), RC_OK);
    EXPECT_EQ(b.load("c:\\sounds\\engine.wav", &device), RC_FAIL);
}

TEST_F(SoundOutput, PlayStopRewindAndFrequency) {
    write("blip.wav", makeWaveFile(constantSound(1, 2000, 0.5)));
    SoundBuffer b;
    ASSERT_EQ(b.load("blip.wav", &device), RC_OK);

    // Playing again while playing does not restart: the sound ends on time.
    b.play();
    renderFrames(1500);
    EXPECT_TRUE(b.isPlaying());
    b.play();
    Rendered out = renderFrames(1000);
    EXPECT_GT(out.mean(0, 0, 400), 0.4);
    EXPECT_EQ(out.mean(0, 600, 1000), 0.0);
    EXPECT_FALSE(b.isPlaying());

    // Stop keeps the position; rewind goes back to the start.
    b.play();
    renderFrames(1500);
    b.stop();
    EXPECT_FALSE(b.isPlaying());
    EXPECT_EQ(renderFrames(500).peak(128), 0.0);
    b.play();
    renderFrames(600);
    EXPECT_FALSE(b.isPlaying()) << "continued from 1500 of 2000";
    b.play();
    renderFrames(1500);
    b.stop();
    b.rewind();
    b.play();
    renderFrames(1000);
    EXPECT_TRUE(b.isPlaying()) << "started again from 0";
    b.stop();
    b.rewind();

    // Twice the file's rate plays it in half the time.
    ASSERT_EQ(b.setFrequency(2 * kRate), RC_OK);
    b.play();
    renderFrames(900);
    EXPECT_TRUE(b.isPlaying());
    renderFrames(200);
    EXPECT_FALSE(b.isPlaying());
    EXPECT_EQ(b.setFrequency(50), RC_INVALIDARG);

    // Looping goes on past the end.
    b.rewind();
    b.playLooped();
    renderFrames(5000);
    EXPECT_TRUE(b.isPlaying());
}

TEST_F(SoundOutput, FadeStepsAndEndsOnce) {
    SoundBuffer b;  // the fade works on the volume with or without a buffer
    b.advanceFade(100);
    EXPECT_EQ(b.getVolume(), 100) << "no fade was started";
    b.startFade(100, 0, 1000);
    EXPECT_EQ(b.getVolume(), 100);
    b.advanceFade(250);
    EXPECT_EQ(b.getVolume(), 75);
    b.advanceFade(250);
    EXPECT_EQ(b.getVolume(), 50);
    EXPECT_FALSE(b.fadeFinished());
    b.advanceFade(600);
    EXPECT_EQ(b.getVolume(), 0);
    EXPECT_TRUE(b.fadeFinished());
    b.setVolume(30);
    b.advanceFade(100);
    EXPECT_EQ(b.getVolume(), 30) << "the target is set only once";

    b.startFade(65, 88, 0);
    EXPECT_EQ(b.getVolume(), 65);
    b.advanceFade(0);
    EXPECT_EQ(b.getVolume(), 88) << "a fade of no duration ends at once";
    EXPECT_TRUE(b.fadeFinished());
}

TEST_F(SoundOutput, SampleHelpersFollowTheSoundSwitch) {
    write("sounds/button.wav", makeWaveFile(constantSound(1, 4000, 0.5)));
    GameSettings saved = theGameSettings;
    uint8_t& soundOn = theGameSettings.soundOn;
    soundOn = 1;
    theGameSettings.effectsVolume = 40;
    theSoundDevice = &device;
    auto here = std::filesystem::current_path();

    SoundBuffer* sample = nullptr;
    loadSample(sample, "missing.wav");
    EXPECT_EQ(sample, nullptr);
    loadSample(sample, "button.wav");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getVolume(), 40);
    EXPECT_EQ(std::filesystem::current_path(), here);
    SoundBuffer* kept = sample;
    loadSample(sample, "button.wav");
    EXPECT_EQ(sample, kept) << "a filled slot is kept";

    soundOn = 0;
    playSample(sample);
    EXPECT_FALSE(sample->isPlaying());
    soundOn = 1;
    playSample(sample);
    EXPECT_TRUE(sample->isPlaying());
    renderFrames(1000);
    soundOn = 0;
    stopSample(sample);  // regardless of the switch: stopped and rewound
    EXPECT_FALSE(sample->isPlaying());
    soundOn = 1;
    playSample(sample);
    renderFrames(3500);
    EXPECT_TRUE(sample->isPlaying()) << "rewound by stopSample";
    playSample(nullptr);
    stopSample(nullptr);

    theSoundDevice = nullptr;
    playSampleLooped(sample);
    SoundBuffer* none = nullptr;
    loadSample(none, "button.wav");
    EXPECT_EQ(none, nullptr) << "no device, no sample";
    delete sample;
    theGameSettings = saved;
}

TEST(SoundDeviceDefault, NoSoundCardMeansSilenceNotACrash) {
    SoundDevice device;
    Result r = device.create();
    if (failed(r)) {
        EXPECT_EQ(device.listener(), nullptr);
        SoundBuffer b;
        EXPECT_EQ(b.load("button.wav", &device), SNDERR_UNINITIALIZED);
        return;
    }
    EXPECT_EQ(device.create(), SNDERR_ALREADYINITIALIZED);
    ASSERT_NE(device.listener(), nullptr);
    device.listener()->setPosition({1, 2, 3});
    std::vector<uint8_t> file = makeWaveFile(sineSound(1, 2000, 300));
    auto path = std::filesystem::temp_directory_path() / ("sd_default_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(writeFileBytes(path.string(), file));
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(path.parent_path());
    Sound3D s;
    EXPECT_EQ(s.load(path.filename().c_str(), &device), RC_OK);
    std::filesystem::current_path(old);
    std::filesystem::remove(path);
    s.setPosition({0, 0, 5});
    s.play();
    s.stop();
}
