#pragma once
// Sound effects loaded whole from a sound file: `SoundBuffer` for plain sounds
// with volume and pan, `Sound3D` for mono sounds placed in the world.
// Volumes are 0-100; the buffer plays at volume x 100 - 10000 hundredths of a
// decibel (100 full, 50 at -50 dB, 0 silent).
#include <cstdint>
#include <memory>

#include "engine/sound/VolumeFade.h"
#include "engine/system/Vector3.h"
#include "platform/audio/AudioDevice.h"
#include "platform/system/ResultCodes.h"

class SoundDevice;

// Hundredths of a decibel for a volume 0-100.
constexpr int32_t levelOfVolume(int32_t volume) { return volume * 100 - 10000; }

class SoundBuffer {
public:
    SoundBuffer() = default;
    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // -100 (left) .. 100 (right); the other side is attenuated by pan dB.
    virtual Result setPan(int32_t pan);
    // SNDERR_UNINITIALIZED without a device; the file's loader follows its name.
    virtual Result load(const char* fileName, SoundDevice* device);

    // Playing a buffer that already plays changes nothing.
    Result play();
    Result playLooped();
    // Stops where it is; the next play continues from there.
    Result stop();
    Result rewind();
    bool isPlaying() const;

    Result setVolume(int32_t volume);
    int32_t getVolume() const { return volume; }
    // Playback rate in frames per second; the file's rate is normal pitch.
    Result setFrequency(uint32_t hz);

    void startFade(int32_t from, int32_t to, int32_t durationMs);
    // Advances the running fade: linear from -> to, the target set once at its end.
    void advanceFade(int32_t ms);
    bool fadeFinished() const { return fade.finished != 0; }

    bool isLoaded() const { return buffer != nullptr; }
    audio::AudioVoice* voice() const { return buffer.get(); }

protected:
    Result loadAs(const char* fileName, SoundDevice* device, bool is3D);

    std::unique_ptr<audio::AudioVoice> buffer;
    int32_t volume = 100;
    VolumeFade fade;
};

class Sound3D : public SoundBuffer {
public:
    Result setPan(int32_t pan) override;  // RC_NOTIMPL: placed sounds have no pan
    // As SoundBuffer::load with a 3D buffer; a file of more than one channel
    // fails with SNDERR_BADFORMAT.
    Result load(const char* fileName, SoundDevice* device) override;

    Result setPosition(const Vector3& position);
    Result setVelocity(const Vector3& velocity);
    // Full volume within `minimum`; no further fall beyond `maximum`.
    Result setDistances(float minimum, float maximum);
};

// The shared samples of the shell. Loaders and players accept a missing
// buffer and a missing device, and play only while sound is switched on.
extern SoundBuffer* clickSound;  // "button.wav", played by every button

// Loads `fileName` from the "sounds" folder of the program folder into an
// empty slot, at the effects volume; a failed load leaves the slot empty.
// Returns to the program folder.
void loadSample(SoundBuffer*& slot, const char* fileName);
void playSample(SoundBuffer* buffer);
void playSampleLooped(SoundBuffer* buffer);
// Stops and rewinds, whether sound is switched on or not.
void stopSample(SoundBuffer* buffer);
