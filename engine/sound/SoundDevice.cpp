#include "engine/sound/SoundDevice.h"

#include "engine/sound/SoundFiles.h"

SoundDevice* theSoundDevice = nullptr;

namespace {
audio::Float3 toFloat3(const Vector3& v) { return {v.x, v.y, v.z}; }
}  // namespace

void SoundListener::setPosition(const Vector3& position) { device_.setListenerPosition(toFloat3(position)); }

void SoundListener::setOrientation(const Vector3& front, const Vector3& up) {
    device_.setListenerOrientation(toFloat3(front), toFloat3(up));
}

void SoundListener::setVelocity(const Vector3& velocity) { device_.setListenerVelocity(toFloat3(velocity)); }

void SoundListener::setRolloffFactor(float factor) { device_.setRolloffFactor(factor); }

float SoundListener::rolloffFactor() const { return device_.rolloffFactor(); }

SoundDevice::~SoundDevice() = default;

Result SoundDevice::create() {
    if (output_) return SNDERR_ALREADYINITIALIZED;
    Result error = RC_OK;
    auto output = audio::AudioDevice::openDefault(kMixRate, &error);
    if (!output) return failed(error) ? error : SNDERR_NODRIVER;
    return createOn(std::move(output));
}

Result SoundDevice::createOn(std::unique_ptr<audio::AudioDevice> output) {
    if (output_) return SNDERR_ALREADYINITIALIZED;
    if (!output) return RC_POINTER;
    output_ = std::move(output);
    listener_ = std::make_unique<SoundListener>(*output_);
    listener_->setRolloffFactor(kRolloffFactor);
    return RC_OK;
}

Result SoundDevice::createBuffer(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, bool is3D) {
    if (!output_) return SNDERR_UNINITIALIZED;
    return loadSoundFile(fileName, out, output_.get(), is3D);
}
