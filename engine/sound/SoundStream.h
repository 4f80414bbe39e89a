#pragma once
// Music: `.kwo` files (Ogg Vorbis with every byte scrambled) read whole,
// unscrambled and played as streams on the music device. Its audio thread
// keeps the streams fed, so music goes on while the main loop blocks.
// Volumes are 0-100; the gain is max(0, 5 x volume - 375) / 100, so 75 and
// below are silent, 95 is unity and 100 is 1.25.
#include <cstdint>
#include <memory>

#include "engine/sound/VolumeFade.h"
#include "platform/audio/AudioDevice.h"

// The music device, shared by every stream made on it: the device lives until
// the last stream and the shell's reference are gone.
class AudioLibraryDevice {
public:
    // The default output with its audio thread; null when there is none.
    static std::shared_ptr<AudioLibraryDevice> openDefault();
    // Uses an output opened elsewhere (a loopback device in tests).
    static std::shared_ptr<AudioLibraryDevice> wrap(std::unique_ptr<audio::AudioDevice> output);

    audio::AudioDevice& output() { return *output_; }

private:
    explicit AudioLibraryDevice(std::unique_ptr<audio::AudioDevice> output) : output_(std::move(output)) {}
    std::unique_ptr<audio::AudioDevice> output_;
};

// Null when the music device failed to open (music is silent).
extern std::shared_ptr<AudioLibraryDevice> theAudioDevice;

// The warning start-up shows when the music device cannot be opened.
inline constexpr const char* kAudioDeviceFailedText = "A sound device failed to initialise.\nSome audio will not be heard.";

float musicGainOfVolume(int32_t volume);

// Streams longer than this many frames are streamed even when asked to be
// decoded whole.
inline constexpr size_t kMaxDecodedFrames = size_t{1} << 25;

class SoundStream {
public:
    // A new stream, or null when there is no device, the file cannot be read
    // or is not Ogg Vorbis once unscrambled. `streaming` decodes while
    // playing; otherwise the whole file is decoded first.
    static SoundStream* load(const char* fileName, bool streaming, const std::shared_ptr<AudioLibraryDevice>& device);
    // The same from the bytes of a .kwo file.
    static SoundStream* loadFromBytes(std::vector<uint8_t> bytes, bool streaming,
                                      const std::shared_ptr<AudioLibraryDevice>& device);
    virtual ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    void setVolume(int32_t volume);
    int32_t getVolume() const { return volume; }
    float gain() const;

    void startFade(int32_t from, int32_t to, int32_t durationMs);
    void advanceFade(int32_t ms);
    bool fadeFinished() const { return fade.finished != 0; }

    void play();
    // Stops where it is.
    void stop();
    // Back to the start.
    void reset();
    bool isPlaying() const;
    void setRepeat(bool repeat);
    bool repeats() const;

private:
    SoundStream(std::shared_ptr<AudioLibraryDevice> device, std::unique_ptr<audio::AudioStream> stream);
    std::shared_ptr<AudioLibraryDevice> device_;
    std::unique_ptr<audio::AudioStream> stream_;
    int32_t volume = 100;
    VolumeFade fade;
};

// The menu music of the shell, "backgroundLoop.kwo".
extern SoundStream* menuMusic;

// Loads `fileName` from the "sounds" folder of the program folder into an
// empty slot, at the effects volume; returns to the program folder.
void loadStream(SoundStream*& slot, const char* fileName, bool streaming);
// Plays while sound is switched on (the repeat setting unchanged).
void playStream(SoundStream* stream);
void playStreamLooped(SoundStream* stream);
// Stops and goes back to the start, whether sound is switched on or not.
void stopStream(SoundStream* stream);
