#pragma once
// The effects device: one output device, its 3D listener and the buffers made
// on it. Start-up creates the one instance, `theSoundDevice`; when creating it
// fails the game runs without sound effects and the pointer stays null.
#include <memory>

#include "engine/system/Vector3.h"
#include "platform/audio/AudioDevice.h"
#include "platform/system/ResultCodes.h"

// The listener of the 3D sounds; directions in the game's frame.
class SoundListener {
public:
    explicit SoundListener(audio::AudioDevice& device) : device_(device) {}
    void setPosition(const Vector3& position);
    void setOrientation(const Vector3& front, const Vector3& up);
    void setVelocity(const Vector3& velocity);
    // How fast 3D sounds fade with distance (1 is the physical rate).
    void setRolloffFactor(float factor);
    float rolloffFactor() const;

private:
    audio::AudioDevice& device_;
};

class SoundDevice {
public:
    // The rolloff factor given to the listener when the device is made.
    static constexpr float kRolloffFactor = 0.02f;
    // The mixing rate asked of the default output.
    static constexpr int kMixRate = 22050;

    SoundDevice() = default;
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the default output; SNDERR_NODRIVER when there is none.
    Result create();
    // Uses an output opened elsewhere (a loopback device in tests).
    Result createOn(std::unique_ptr<audio::AudioDevice> output);

    // A voice for the sound file (the loader follows the name);
    // SNDERR_UNINITIALIZED before create.
    Result createBuffer(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, bool is3D);

    // Null before create.
    SoundListener* listener() { return listener_.get(); }
    audio::AudioDevice* output() { return output_.get(); }

private:
    std::unique_ptr<audio::AudioDevice> output_;
    std::unique_ptr<SoundListener> listener_;
};

extern SoundDevice* theSoundDevice;
