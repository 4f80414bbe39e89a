// Music streams and the playlist, played through a loopback device whose
// streams the test pumps itself between renders.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/sound/MusicPlaylist.h"
#include "engine/system/GameSettings.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Random.h"
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

class Music : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        auto device = audio::AudioDevice::openLoopback(kRate, 2);
        if (!device) GTEST_SKIP() << "the OpenAL library offers no loopback rendering";
        output = device.get();
        theAudioDevice = AudioLibraryDevice::wrap(std::move(device));
        saved = theGameSettings;
        soundOn = 1;
        effectsVolume = 100;
        musicVolume = 88;
    }
    void TearDown() override {
        theGameSettings = saved;
        theAudioDevice.reset();
        ScratchFolder::TearDown();
    }

    Rendered renderPumped(int frames) {
        Rendered all;
        for (int done = 0; done < frames; done += 1024) {
            Rendered part = render(*output, std::min(1024, frames - done));
            output->pumpStreams();
            all.samples.insert(all.samples.end(), part.samples.begin(), part.samples.end());
        }
        return all;
    }

    // Renders until the stream stops by itself; false when it never does.
    bool playsOut(SoundStream& stream, int maxFrames = 200000) {
        for (int done = 0; done < maxFrames; done += 1024) {
            if (!stream.isPlaying()) return true;
            render(*output, 1024);
            output->pumpStreams();
        }
        return !stream.isPlaying();
    }

    std::unique_ptr<SoundStream> stream(double seconds, double hz = 441) {
        return std::unique_ptr<SoundStream>(SoundStream::loadFromBytes(kwoBytes(seconds, hz), true, theAudioDevice));
    }

    // Tracks in "music"; `corrupt` ones hold bytes that are no music.
    void writeTracks(int count, std::vector<int> corrupt = {}) {
        for (int i = 0; i < count; ++i) {
            bool bad = std::find(corrupt.begin(), corrupt.end(), i) != corrupt.end();
            std::vector<uint8_t> bytes = bad ? std::vector<uint8_t>(3000, static_cast<uint8_t>(i)) : kwoBytes(0.1, 300 + 100 * i);
            write("music/track" + std::to_string(i) + ".kwo", bytes);
        }
    }

    // The order the playlist plays in: after each track the playing one is
    // stopped and the frame update moves on.
    std::vector<int> order(MusicPlaylist& list, int picks) {
        std::vector<int> seen;
        list.start();
        for (int i = 0; i < picks; ++i) {
            seen.push_back(list.currentTrack());
            if (SoundStream* now = list.track(list.currentTrack())) now->stop();
            list.update(16);
        }
        return seen;
    }

    audio::AudioDevice* output = nullptr;
    GameSettings saved;
    uint8_t& soundOn = theGameSettings.soundOn;
    int32_t& effectsVolume = theGameSettings.effectsVolume;
    int32_t& musicVolume = theGameSettings.musicVolume;
};

}  // namespace

TEST_F(Music, GainTable) {
    struct Case {
        int volume;
        float gain;
    };
    for (Case c : {Case{0, 0}, Case{70, 0}, Case{75, 0}, Case{80, 0.25f}, Case{88, 0.65f}, Case{90, 0.75f},
                   Case{95, 1.0f}, Case{100, 1.25f}})
        EXPECT_FLOAT_EQ(musicGainOfVolume(c.volume), c.gain) << c.volume;

    auto music = stream(1.0);
    ASSERT_NE(music, nullptr);
    auto levelAt = [&](int volume) {
        music->setVolume(volume);
        EXPECT_EQ(music->getVolume(), volume);
        EXPECT_FLOAT_EQ(music->gain(), musicGainOfVolume(volume));
        music->reset();
        music->play();
        Rendered out = renderPumped(8192);
        music->stop();
        return out;
    };
    double unity = levelAt(95).rms(0, 2048, 8192);
    ASSERT_GT(unity, 0.1);
    EXPECT_NEAR(levelAt(100).rms(0, 2048, 8192) / unity, 1.25, 0.01);
    EXPECT_NEAR(levelAt(80).rms(0, 2048, 8192) / unity, 0.25, 0.01);
    EXPECT_EQ(levelAt(75).peak(256), 0.0);
    EXPECT_EQ(levelAt(70).peak(256), 0.0);
}

TEST_F(Music, StreamsEndRepeatStopAndReset) {
    auto music = stream(0.5);  // 11025 frames
    ASSERT_NE(music, nullptr);
    music->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(playsOut(*music));
    music->play();
    EXPECT_GT(renderPumped(2048).rms(0, 512, 2048), 0.1) << "an ended stream plays again from the start";
    EXPECT_TRUE(playsOut(*music));

    music->setRepeat(true);
    music->play();
    renderPumped(40000);
    EXPECT_TRUE(music->isPlaying()) << "repeats past its end";
    music->setRepeat(false);
    EXPECT_TRUE(playsOut(*music));

    // Stop keeps the place; playing on ends after the rest.
    music->play();
    renderPumped(7168);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(renderPumped(2048).peak(256), 0.0);
    music->play();
    EXPECT_TRUE(playsOut(*music, 6144));

    // stopStream goes back to the start.
    music->play();
    renderPumped(7168);
    stopStream(music.get());
    EXPECT_FALSE(music->isPlaying());
    playStream(music.get());
    renderPumped(7168);
    EXPECT_TRUE(music->isPlaying()) << "played from the start again";

    soundOn = 0;
    stopStream(music.get());
    playStreamLooped(music.get());
    EXPECT_FALSE(music->isPlaying()) << "sound switched off";
    soundOn = 1;
    playStreamLooped(music.get());
    EXPECT_TRUE(music->repeats());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(Music, FadesStepAndEndOnce) {
    auto music = stream(0.2);
    ASSERT_NE(music, nullptr);
    music->advanceFade(50);
    EXPECT_EQ(music->getVolume(), 100);
    music->startFade(100, 0, 1000);
    music->advanceFade(250);
    EXPECT_EQ(music->getVolume(), 75);
    music->advanceFade(250);
    EXPECT_EQ(music->getVolume(), 50);
    music->advanceFade(501);
    EXPECT_EQ(music->getVolume(), 0);
    music->setVolume(90);
    music->advanceFade(10);
    EXPECT_EQ(music->getVolume(), 90);
    music->startFade(65, 88, 0);
    music->advanceFade(16);
    EXPECT_EQ(music->getVolume(), 88);
    EXPECT_FLOAT_EQ(music->gain(), musicGainOfVolume(88));
}

TEST_F(Music, UnreadableStreamsAreNull) {
    std::vector<uint8_t> good = kwoBytes(0.2);
    EXPECT_NE(std::unique_ptr<SoundStream>(SoundStream::loadFromBytes(good, false, theAudioDevice)), nullptr)
        << "decoded whole";
    std::vector<uint8_t> plainOgg = good;
    descrambleSoundData(plainOgg.data(), plainOgg.size());
    EXPECT_EQ(SoundStream::loadFromBytes(plainOgg, true, theAudioDevice), nullptr) << "not scrambled";
    EXPECT_EQ(SoundStream::loadFromBytes(std::vector<uint8_t>(good.begin(), good.begin() + 100), true, theAudioDevice),
              nullptr);
    EXPECT_EQ(SoundStream::loadFromBytes(std::vector<uint8_t>(5000, 0x55), true, theAudioDevice), nullptr);
    EXPECT_EQ(SoundStream::loadFromBytes({}, true, theAudioDevice), nullptr);
    EXPECT_EQ(SoundStream::loadFromBytes(good, true, nullptr), nullptr);

    write("song.kwo", good);
    EXPECT_NE(std::unique_ptr<SoundStream>(SoundStream::load("SONG.KWO", true, theAudioDevice)), nullptr);
    EXPECT_EQ(SoundStream::load("missing.kwo", true, theAudioDevice), nullptr);
    EXPECT_EQ(SoundStream::load("../song.kwo", true, theAudioDevice), nullptr);

    // A stream cut short after its headers plays what it has and ends.
    std::unique_ptr<SoundStream> cut(
        SoundStream::loadFromBytes(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), true,
                                   theAudioDevice));
    if (cut) {
        cut->play();
        EXPECT_TRUE(playsOut(*cut));
    }
}

TEST_F(Music, StreamHelpersLoadFromTheSoundsFolder) {
    write("sounds/backgroundLoop.kwo", kwoBytes(0.3));
    effectsVolume = 60;
    auto here = std::filesystem::current_path();
    SoundStream* menu = nullptr;
    loadStream(menu, "backgroundLoop.kwo", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getVolume(), 60);
    EXPECT_EQ(std::filesystem::current_path(), here);
    SoundStream* missing = nullptr;
    loadStream(missing, "nothing.kwo", true);
    EXPECT_EQ(missing, nullptr);
    delete menu;
}

TEST_F(Music, PlaylistLoadsTheMusicFolder) {
    writeTracks(3);
    write("music/notes.txt", {1, 2, 3});
    musicVolume = 91;
    auto here = std::filesystem::current_path();
    MusicPlaylist list;
    list.load();
    EXPECT_EQ(std::filesystem::current_path(), here);
    ASSERT_EQ(list.trackCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(list.track(i), nullptr);
        EXPECT_EQ(list.track(i)->getVolume(), 91);
    }
    EXPECT_EQ(list.currentTrack(), -1);
    EXPECT_EQ(list.track(-1), nullptr);

    list.setVolume(80);
    list.startFade(65, 95, 100);
    list.update(50);  // not playing: no fades advance
    EXPECT_EQ(list.track(2)->getVolume(), 65);
    list.shuffle = 0;
    list.start();
    list.update(50);
    EXPECT_EQ(list.track(2)->getVolume(), 80);
    list.stop();
    EXPECT_FALSE(list.isPlaying());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.track(i)->isPlaying());
}

TEST_F(Music, MissingMusicFolderGivesNoTracks) {
    std::filesystem::create_directories(root / "inner");
    std::filesystem::current_path(root / "inner");
    MusicPlaylist list;
    list.load();
    EXPECT_EQ(list.trackCount(), 0);
    EXPECT_EQ(std::filesystem::current_path(), root / "inner") << "the current folder is left alone";
    list.start();
    list.update(16);
    EXPECT_FALSE(list.isPlaying());
}

TEST_F(Music, PlaylistOrders) {
    writeTracks(1);
    for (uint8_t shuffle : {1, 0}) {
        MusicPlaylist one;
        one.load();
        one.shuffle = shuffle;
        EXPECT_EQ(order(one, 4), (std::vector<int>{0, 0, 0, 0})) << "shuffle " << int(shuffle);
    }
    std::filesystem::remove_all(root / "music");

    writeTracks(2);
    seedRandom(123);
    MusicPlaylist two;
    two.load();
    std::vector<int> alternating = order(two, 10);
    for (size_t i = 1; i < alternating.size(); ++i) EXPECT_NE(alternating[i], alternating[i - 1]) << i;
    std::filesystem::remove_all(root / "music");

    writeTracks(3);
    seedRandom(77);
    MusicPlaylist three;
    three.load();
    std::vector<int> shuffled = order(three, 60);
    std::set<int> used(shuffled.begin(), shuffled.end());
    EXPECT_EQ(used, (std::set<int>{0, 1, 2}));
    for (size_t i = 1; i < shuffled.size(); ++i) EXPECT_NE(shuffled[i], shuffled[i - 1]) << i;

    MusicPlaylist inOrder;
    inOrder.load();
    inOrder.shuffle = 0;
    EXPECT_EQ(order(inOrder, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(Music, PlaylistMovesOnWhenATrackEnds) {
    writeTracks(1);
    MusicPlaylist list;
    list.load();
    list.start();
    EXPECT_TRUE(list.isPlaying());
    SoundStream* only = list.track(0);
    ASSERT_TRUE(only->isPlaying());
    list.start();  // the current track plays: nothing happens
    EXPECT_EQ(list.currentTrack(), 0);
    EXPECT_TRUE(playsOut(*only));
    list.update(16);
    EXPECT_TRUE(only->isPlaying()) << "one track plays again and again";
}

TEST_F(Music, CorruptTracksAreSkipped) {
    writeTracks(3, {1});
    MusicPlaylist list;
    list.load();
    ASSERT_EQ(list.trackCount(), 3);
    int bad = -1;
    for (int i = 0; i < 3; ++i)
        if (!list.track(i)) bad = i;
    ASSERT_GE(bad, 0) << "the corrupt file gives an empty entry";
    list.shuffle = 0;
    list.start();
    for (int i = 0; i < 3 && list.currentTrack() != bad; ++i) {
        list.track(list.currentTrack())->stop();
        list.update(16);
    }
    ASSERT_EQ(list.currentTrack(), bad);
    list.update(16);
    EXPECT_EQ(list.currentTrack(), (bad + 1) % 3) << "the empty entry is skipped on the next frame";
    EXPECT_TRUE(list.track(list.currentTrack())->isPlaying());
}

TEST_F(Music, NoPlayableTrackDrawsNoRandomNumbers) {
    writeTracks(3, {0, 1, 2});
    MusicPlaylist list;
    list.load();
    ASSERT_EQ(list.trackCount(), 3);
    seedRandom(99);
    int expected = randomDraw();
    seedRandom(99);
    list.start();
    for (int frame = 0; frame < 100; ++frame) list.update(16);
    EXPECT_EQ(randomDraw(), expected);
    EXPECT_EQ(list.currentTrack(), -1);
}

TEST(MusicDefaultDevice, TheAudioThreadPlaysStreamsToTheEnd) {
    auto device = AudioLibraryDevice::openDefault();
    if (!device) GTEST_SKIP() << "no default output device";
    std::unique_ptr<SoundStream> music(SoundStream::loadFromBytes(kwoBytes(1.0), true, device));
    ASSERT_NE(music, nullptr);
    music->setVolume(90);
    music->play();
    // No pumping here: the device's own thread refills the stream and notices
    // its end, however long this thread waits.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (music->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(music->isPlaying());
}
