#include "engine/sound/SoundBuffer.h"

#include <unistd.h>

#include <string>

#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundFolders.h"
#include "engine/system/GameSettings.h"

SoundBuffer* clickSound = nullptr;

SoundBuffer::~SoundBuffer() = default;

Result SoundBuffer::setPan(int32_t pan) {
    if (!buffer) return SNDERR_INVALIDCALL;
    return buffer->setPan(pan * 100);
}

Result SoundBuffer::loadAs(const char* fileName, SoundDevice* device, bool is3D) {
    if (!device) return SNDERR_UNINITIALIZED;
    std::unique_ptr<audio::AudioVoice> voice;
    Result r = device->createBuffer(fileName, &voice, is3D);
    if (failed(r)) return r;
    buffer = std::move(voice);
    return RC_OK;
}

Result SoundBuffer::load(const char* fileName, SoundDevice* device) { return loadAs(fileName, device, false); }

Result SoundBuffer::play() {
    if (!buffer) return SNDERR_INVALIDCALL;
    if (buffer->isPlaying()) return RC_OK;
    return buffer->play(false);
}

Result SoundBuffer::playLooped() {
    if (!buffer) return SNDERR_INVALIDCALL;
    if (buffer->isPlaying()) return RC_OK;
    return buffer->play(true);
}

Result SoundBuffer::stop() { return buffer ? buffer->stop() : SNDERR_INVALIDCALL; }

Result SoundBuffer::rewind() { return buffer ? buffer->rewind() : SNDERR_INVALIDCALL; }

bool SoundBuffer::isPlaying() const { return buffer && buffer->isPlaying(); }

Result SoundBuffer::setVolume(int32_t newVolume) {
    volume = newVolume;
    if (!buffer) return SNDERR_INVALIDCALL;
    return buffer->setLevel(levelOfVolume(newVolume));
}

Result SoundBuffer::setFrequency(uint32_t hz) { return buffer ? buffer->setFrequency(hz) : SNDERR_INVALIDCALL; }

void SoundBuffer::startFade(int32_t from, int32_t to, int32_t durationMs) {
    fade.start(from, to, durationMs);
    setVolume(from);
}

void SoundBuffer::advanceFade(int32_t ms) {
    if (auto next = fade.advance(ms)) setVolume(*next);
}

Result Sound3D::setPan(int32_t) { return RC_NOTIMPL; }

Result Sound3D::load(const char* fileName, SoundDevice* device) { return loadAs(fileName, device, true); }

Result Sound3D::setPosition(const Vector3& p) {
    return buffer ? buffer->setPosition({p.x, p.y, p.z}) : SNDERR_INVALIDCALL;
}

Result Sound3D::setVelocity(const Vector3& v) {
    return buffer ? buffer->setVelocity({v.x, v.y, v.z}) : SNDERR_INVALIDCALL;
}

Result Sound3D::setDistances(float minimum, float maximum) {
    return buffer ? buffer->setDistances(minimum, maximum) : SNDERR_INVALIDCALL;
}

void loadSample(SoundBuffer*& slot, const char* fileName) {
    FolderReturn back;
    if (!slot && theSoundDevice && fileName) {
        std::string folder = soundsFolder();
        if (::chdir(folder.c_str()) == 0) {
            auto* sample = new SoundBuffer();
            if (failed(sample->load(fileName, theSoundDevice))) {
                delete sample;
            } else {
                sample->setVolume(theGameSettings.effectsVolume);
                slot = sample;
            }
        }
    }
}

void playSample(SoundBuffer* buffer) {
    if (theGameSettings.soundOn && theSoundDevice && buffer) buffer->play();
}

void playSampleLooped(SoundBuffer* buffer) {
    if (theGameSettings.soundOn && theSoundDevice && buffer) buffer->playLooped();
}

void stopSample(SoundBuffer* buffer) {
    if (theSoundDevice && buffer) {
        buffer->stop();
        buffer->rewind();
    }
}
