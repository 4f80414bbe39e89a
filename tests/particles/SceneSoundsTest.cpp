// Scene sounds: the nearest point of each kind, the sound list, and playing
// on a loopback device (skipped where the library cannot render one) or
// with no device at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundFiles.h"
#include "platform/audio/AudioDevice.h"
#include "platform/system/TokenReader.h"
#include "tests/particles/ParticleFixtures.h"
#include "tests/sound/SoundTestSupport.h"
#include "world/objects/SceneEmitters.h"
#include "world/scene/SceneFile.h"
#include "world/scene/SceneSounds.h"

namespace {

namespace fs = std::filesystem;

// A landscape folder with a "sounds" subfolder, removed afterwards.
class SoundFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Inside the current folder, where the sound loader reads.
        root = fs::current_path() / ("sd_scenesounds_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "sounds");
    }
    void TearDown() override { fs::remove_all(root); }

    // A mono (or stereo) sound of `frames` frames at a constant level.
    void writeSound(const std::string& name, int frames = 2000, int channels = 1) {
        ASSERT_TRUE(writeFileBytes((root / "sounds" / name).string(),
                                   makeWaveFile(soundtest::constantSound(channels, frames, 0.5))));
    }
    void writeImpactSounds() {
        for (const char* name : {"bulletHit.wav", "watersplash.wav", "breakage.wav", "minorbreakage.wav"})
            writeSound(name, 20000);
    }
    // One line of the sound list.
    static std::string entry(const std::string& name, int kind, Vec3 p, float radius, Vec3 box, int minMs,
                             int maxMs) {
        std::ostringstream s;
        s << name << " KIND " << kind << " POS " << p.x << ' ' << p.y << ' ' << p.z << " RAD " << radius << " BOX "
          << box.x << ' ' << box.y << ' ' << box.z << " DELAY " << minMs << ' ' << maxMs << "\n";
        return s.str();
    }

    fs::path root;
};

class LoopbackSounds : public SoundFolder {
protected:
    void SetUp() override {
        SoundFolder::SetUp();
        auto output = audio::AudioDevice::openLoopback(soundtest::kRate, 2);
        if (!output) GTEST_SKIP() << "the OpenAL library offers no loopback rendering";
        loopback = output.get();
        ASSERT_EQ(device.createOn(std::move(output)), RC_OK);
        device.listener()->setPosition(Vector3(0, 0, 0));
        device.listener()->setOrientation(Vector3(0, 0, 1), Vector3(0, 1, 0));
    }
    soundtest::Rendered renderFrames(int frames) { return soundtest::render(*loopback, frames); }

    SoundDevice device;
    audio::AudioDevice* loopback = nullptr;
};

TEST(SceneSoundPoint, NearestPointOfEachKind) {
    SceneSounds sounds(nullptr, ".", 50);
    struct Case {
        int kind;
        Vec3 position;
        float radius;
        Vec3 box;
        Vec3 listener;
        Vec3 heardAt;
    };
    const Case cases[] = {
        {SceneSound::Box, {0, 0, 0}, 0, {10, 4, 20}, {20, 0, 0}, {5, 0, 0}},
        {SceneSound::Box, {0, 0, 0}, 0, {10, 4, 20}, {5, 2, -10}, {5, 2, -10}},  // on the bounds: inside
        {SceneSound::Box, {100, 0, 0}, 0, {10, 4, 20}, {0, 9, 30}, {95, 2, 10}},
        {SceneSound::Sphere, {0, 0, 0}, 10, {}, {0, 30, 0}, {0, 10, 0}},
        {SceneSound::Sphere, {0, 0, 0}, 10, {}, {0, 5, 0}, {0, 5, 0}},
        {SceneSound::Point, {3, 4, 5}, 10, {9, 9, 9}, {0, 0, 0}, {3, 4, 5}},
        {7, {3, 4, 5}, 10, {9, 9, 9}, {0, 0, 0}, {3, 4, 5}},  // an unknown kind is a point
    };
    for (const Case& c : cases) {
        SceneSound e;
        e.kind = c.kind;
        e.position = c.position;
        e.radius = c.radius;
        e.boxSize = c.box;
        Vec3 p = sounds.nearestSoundPoint(c.listener, e);
        EXPECT_NEAR(p.x, c.heardAt.x, 1e-5f) << "kind " << c.kind;
        EXPECT_NEAR(p.y, c.heardAt.y, 1e-5f) << "kind " << c.kind;
        EXPECT_NEAR(p.z, c.heardAt.z, 1e-5f) << "kind " << c.kind;
    }
}

TEST_F(SoundFolder, WithoutADeviceEntriesExistWithoutSound) {
    writeSound("wind.wav");
    std::string list = "SOUNDS 2\n" + entry("wind.wav", 2, {0, 0, 0}, 0, {10, 4, 20}, 0, 0) +
                       entry("bird.wav", 1, {5, 5, 5}, 10, {}, 2000, 5000) + "TYPE STANDARD";
    TokenReader reader(list, "course1.scn");
    SceneSounds sounds(nullptr, root.string(), 80);
    ASSERT_TRUE(sounds.readSounds(reader)) << reader.error();
    ASSERT_EQ(sounds.count(), 6);
    EXPECT_TRUE(sounds.entry(0).active);
    EXPECT_EQ(sounds.entry(0).sound, nullptr);
    EXPECT_EQ(sounds.entry(1).countdownMs, 2000);
    EXPECT_EQ(sounds.entry(1).boxSize, (Vec3{}));
    EXPECT_FLOAT_EQ(sounds.entry(1).radius, 10);
    EXPECT_FALSE(sounds.entry(2).active) << "impact sounds play only when asked";
    EXPECT_EQ(sounds.impactIndex(SceneSounds::BulletHit), 2);
    EXPECT_EQ(sounds.impactIndex(SceneSounds::MinorBreakage), 5);
    sounds.updateSounds(Vec3{}, 100);
    sounds.playSoundAt(2, Vec3{});
    sounds.playSoundAt(-1, Vec3{});
    sounds.playSoundAt(99, Vec3{});
    EXPECT_EQ(sounds.playingCount(), 0);
    std::string_view next;
    ASSERT_TRUE(reader.next(next));
    EXPECT_EQ(next, "TYPE");
}

TEST_F(SoundFolder, ALongListKeepsRoomForTheImpactSounds) {
    std::string list = "SOUNDS 130\n";
    for (int i = 0; i < 130; ++i) list += entry("s" + std::to_string(i) + ".wav", 0, {1, 2, 3}, 0, {}, 0, 0);
    list += "TYPE STANDARD";
    TokenReader reader(list, "course1.scn");
    SceneSounds sounds(nullptr, root.string(), 80);
    ASSERT_TRUE(sounds.readSounds(reader)) << reader.error();
    EXPECT_EQ(sounds.count(), SceneSounds::kCapacity);
    EXPECT_EQ(sounds.entry(123).name, "s123.wav");
    EXPECT_TRUE(sounds.entry(123).active);
    EXPECT_EQ(sounds.impactIndex(SceneSounds::BulletHit), 124);
    EXPECT_EQ(sounds.impactIndex(SceneSounds::MinorBreakage), 127);
    EXPECT_EQ(sounds.loadSound("more.wav"), -1) << "the table is full";
    std::string_view next;
    ASSERT_TRUE(reader.next(next));
    EXPECT_EQ(next, "TYPE") << "the skipped entries' fields were read";
}

TEST_F(SoundFolder, RowsOfTheHeaderReaderFillTheTable) {
    std::vector<SceneSoundRow> rows(130);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].name = "s" + std::to_string(i) + ".wav";
        rows[i].kind = SceneSound::Sphere;
        rows[i].radius = 4;
        rows[i].minDelayMs = 300;
        rows[i].maxDelayMs = 900;
    }
    SceneSounds sounds(nullptr, root.string(), 80);
    sounds.loadRows(rows);
    EXPECT_EQ(sounds.count(), SceneSounds::kCapacity);
    EXPECT_TRUE(sounds.entry(0).active);
    EXPECT_EQ(sounds.entry(0).kind, SceneSound::Sphere);
    EXPECT_EQ(sounds.entry(0).countdownMs, 300);
    EXPECT_EQ(sounds.entry(0).maxDelayMs, 900);
    EXPECT_EQ(sounds.entry(123).name, "s123.wav");
    EXPECT_EQ(sounds.impactIndex(SceneSounds::BulletHit), 124);
    EXPECT_FALSE(sounds.entry(124).active);
}

TEST_F(SoundFolder, BadListsFailWithTheLine) {
    const char* const lists[] = {
        "SOUNDS -1\n",
        "SOUNDS 1\nwind.wav KIND 2 POS 0 0 x RAD 0 BOX 1 1 1 DELAY 0 0",
        "SOUNDS 2\nwind.wav KIND 2 POS 0 0 0 RAD 0 BOX 1 1 1 DELAY 0 0\nrain.wav KIND 2",
    };
    for (const char* list : lists) {
        TokenReader reader(list, "bad.scn");
        SceneSounds sounds(nullptr, root.string(), 80);
        EXPECT_FALSE(sounds.readSounds(reader)) << list;
        EXPECT_NE(reader.error().find("bad.scn, line"), std::string::npos) << reader.error();
    }
}

TEST_F(LoopbackSounds, FilesLoadInsideTheSoundsFolderOnly) {
    writeSound("wind.wav");
    writeSound("stereo.wav", 2000, 2);
    ASSERT_TRUE(writeFileBytes((root / "outside.wav").string(),
                               makeWaveFile(soundtest::constantSound(1, 2000, 0.5))));
    SceneSounds sounds(&device, root.string(), 70);
    struct Case {
        std::string name;
        bool loaded;
    };
    const Case cases[] = {{"wind.wav", true},        {"WIND.WAV", true},       {"stereo.wav", false},
                          {"missing.wav", false},    {"../outside.wav", false}, {"sub/wind.wav", false},
                          {std::string(300, 'a'), false}};
    for (const Case& c : cases) {
        int index = sounds.loadSound(c.name);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sounds.entry(index).sound != nullptr, c.loaded) << c.name.substr(0, 40);
        EXPECT_LE(sounds.entry(index).name.size(), SceneSounds::kMaxNameLength);
        EXPECT_FALSE(sounds.entry(index).active);
        if (c.loaded) {
            EXPECT_EQ(sounds.entry(index).sound->getVolume(), 70);
        }
    }
}

TEST_F(LoopbackSounds, ALoopPlaysWithinHearingRangeAndStopsBeyond) {
    writeSound("wind.wav", 4000);
    std::string list = "SOUNDS 1\n" + entry("wind.wav", 2, {0, 0, 0}, 0, {10, 4, 20}, 0, 0);
    TokenReader reader(list, "course1.scn");
    SceneSounds sounds(&device, root.string(), 100);
    ASSERT_TRUE(sounds.readSounds(reader)) << reader.error();
    ASSERT_NE(sounds.entry(0).sound, nullptr);
    sounds.updateSounds(Vec3{100, 0, 0}, 20);
    EXPECT_TRUE(sounds.entry(0).sound->isPlaying()) << "95 units from the box";
    renderFrames(8000);  // twice the sound's length
    EXPECT_TRUE(sounds.entry(0).sound->isPlaying()) << "looped";
    sounds.updateSounds(Vec3{200, 0, 0}, 20);
    EXPECT_FALSE(sounds.entry(0).sound->isPlaying()) << "195 units away";
    sounds.updateSounds(Vec3{0, 0, 0}, 20);
    EXPECT_TRUE(sounds.entry(0).sound->isPlaying());
}

TEST_F(LoopbackSounds, RepeatedSoundsWaitTheirDelays) {
    writeSound("bird.wav", 500);
    std::string list = "SOUNDS 1\n" + entry("bird.wav", 0, {10, 0, 0}, 0, {}, 2000, 5000);
    TokenReader reader(list, "course1.scn");
    SceneSounds sounds(&device, root.string(), 100);
    ASSERT_TRUE(sounds.readSounds(reader)) << reader.error();
    SceneSound& bird = sounds.entry(0);
    ASSERT_NE(bird.sound, nullptr);
    // Out of range the countdown stands still.
    for (int i = 0; i < 50; ++i) sounds.updateSounds(Vec3{500, 0, 0}, 100);
    EXPECT_EQ(bird.countdownMs, 2000);
    int playedAtMs = -1;
    for (int t = 100; t <= 3000 && playedAtMs < 0; t += 100) {
        sounds.updateSounds(Vec3{}, 100);
        if (bird.sound->isPlaying()) playedAtMs = t;
    }
    EXPECT_EQ(playedAtMs, 2000);
    EXPECT_GE(bird.countdownMs, 2000);
    EXPECT_LE(bird.countdownMs, 5000);
    int pause = bird.countdownMs;
    // While it plays the countdown waits; then it runs down again.
    sounds.updateSounds(Vec3{}, 100);
    EXPECT_EQ(bird.countdownMs, pause);
    renderFrames(4096);
    ASSERT_FALSE(bird.sound->isPlaying());
    sounds.updateSounds(Vec3{}, 100);
    EXPECT_EQ(bird.countdownMs, pause - 100);
}

TEST_F(LoopbackSounds, APlayingImpactSoundIsNotRestartedOrMoved) {
    writeImpactSounds();
    SceneSounds sounds(&device, root.string(), 100);
    sounds.loadImpactSounds();
    int hit = sounds.impactIndex(SceneSounds::BulletHit);
    ASSERT_GE(hit, 0);
    ASSERT_NE(sounds.entry(hit).sound, nullptr);
    // The listener faces +z: +x is on the right.
    auto sideBalance = [this] {
        soundtest::Rendered out = renderFrames(2048);
        return out.rms(1, 1024, 2048) - out.rms(0, 1024, 2048);
    };
    sounds.playImpact(SceneSounds::BulletHit, Vec3{10, 0, 0});
    float right = static_cast<float>(sideBalance());
    EXPECT_GT(right, 0);
    sounds.playImpact(SceneSounds::BulletHit, Vec3{-10, 0, 0});
    EXPECT_GT(sideBalance(), 0) << "still playing where it started";
    sounds.entry(hit).sound->stop();
    sounds.entry(hit).sound->rewind();
    sounds.playImpact(SceneSounds::BulletHit, Vec3{-10, 0, 0});
    EXPECT_LT(sideBalance(), 0) << "a stopped sound plays at the new point";
}

TEST_F(LoopbackSounds, APlungeSplashesAndPlaysTheSplashSound) {
    writeImpactSounds();
    SceneSounds sounds(&device, root.string(), 100);
    sounds.loadImpactSounds();
    RenderContext context(nullptr);
    Scene scene(context, LandscapeLoadOptions{});
    auto emitter = makeSplashEmitter(scene);
    EXPECT_EQ(splash(*emitter, 0, Vec3{4, 0, 0}, Vec3{1, -3, 0}, &sounds), 2);
    EXPECT_TRUE(sounds.entry(sounds.impactIndex(SceneSounds::WaterSplash)).sound->isPlaying());
    EXPECT_EQ(sounds.playingCount(), 1);
    EXPECT_EQ(splash(*emitter, 0, Vec3{4, 0, 0}, Vec3{10, 0, 0}, &sounds), 1);
    EXPECT_EQ(scene.objectCount(), 3);
    emitter.reset();
}

}  // namespace
