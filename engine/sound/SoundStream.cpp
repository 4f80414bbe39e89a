#include "engine/sound/SoundStream.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundFolders.h"
#include "engine/sound/SoundScrambler.h"
#include "engine/system/GameSettings.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/system/Paths.h"

std::shared_ptr<AudioLibraryDevice> theAudioDevice;
SoundStream* menuMusic = nullptr;

std::shared_ptr<AudioLibraryDevice> AudioLibraryDevice::openDefault() {
    auto output = audio::AudioDevice::openDefault();
    if (!output) return nullptr;
    return wrap(std::move(output));
}

std::shared_ptr<AudioLibraryDevice> AudioLibraryDevice::wrap(std::unique_ptr<audio::AudioDevice> output) {
    if (!output) return nullptr;
    return std::shared_ptr<AudioLibraryDevice>(new AudioLibraryDevice(std::move(output)));
}

float musicGainOfVolume(int32_t volume) { return static_cast<float>(std::max(0, 5 * volume - 375)) * 0.01f; }

SoundStream::SoundStream(std::shared_ptr<AudioLibraryDevice> device, std::unique_ptr<audio::AudioStream> stream)
    : device_(std::move(device)), stream_(std::move(stream)) {}

SoundStream::~SoundStream() { stream_.reset(); }

SoundStream* SoundStream::load(const char* fileName, bool streaming,
                               const std::shared_ptr<AudioLibraryDevice>& device) {
    if (!device || !fileName) return nullptr;
    auto path = paths::resolveInside(fileName);
    if (!path) return nullptr;
    std::vector<uint8_t> bytes;
    if (!readFileBytes(*path, &bytes)) return nullptr;
    return loadFromBytes(std::move(bytes), streaming, device);
}

SoundStream* SoundStream::loadFromBytes(std::vector<uint8_t> bytes, bool streaming,
                                        const std::shared_ptr<AudioLibraryDevice>& device) {
    if (!device || bytes.empty()) return nullptr;
    descrambleSoundData(bytes.data(), bytes.size());
    std::unique_ptr<audio::PcmSource> source = audio::VorbisDecoder::open(bytes.data(), bytes.size());
    if (!source) return nullptr;
    if (!streaming) {
        if (auto whole = audio::decodeWhole(*source, kMaxDecodedFrames)) {
            source = std::move(whole);
        } else {
            // Too long to hold or broken part way: play what decodes, as a stream.
            source = audio::VorbisDecoder::open(bytes.data(), bytes.size());
            if (!source) return nullptr;
        }
    }
    std::unique_ptr<audio::AudioStream> stream;
    if (failed(device->output().createStream(std::move(source), &stream))) return nullptr;
    auto* result = new SoundStream(device, std::move(stream));
    result->setVolume(result->volume);
    return result;
}

void SoundStream::setVolume(int32_t newVolume) {
    volume = newVolume;
    stream_->setGain(musicGainOfVolume(newVolume));
}

float SoundStream::gain() const { return stream_->gain(); }

void SoundStream::startFade(int32_t from, int32_t to, int32_t durationMs) {
    fade.start(from, to, durationMs);
    setVolume(from);
}

void SoundStream::advanceFade(int32_t ms) {
    if (auto next = fade.advance(ms)) setVolume(*next);
}

void SoundStream::play() { stream_->play(); }
void SoundStream::stop() { stream_->stop(); }
void SoundStream::reset() { stream_->reset(); }
bool SoundStream::isPlaying() const { return stream_->isPlaying(); }
void SoundStream::setRepeat(bool repeat) { stream_->setRepeat(repeat); }
bool SoundStream::repeats() const { return stream_->repeat(); }

void loadStream(SoundStream*& slot, const char* fileName, bool streaming) {
    FolderReturn back;
    if (slot || !theAudioDevice || !fileName) return;
    std::string folder = soundsFolder();
    if (::chdir(folder.c_str()) != 0) return;
    if (SoundStream* stream = SoundStream::load(fileName, streaming, theAudioDevice)) {
        stream->setVolume(theGameSettings.effectsVolume);
        slot = stream;
    }
}

void playStream(SoundStream* stream) {
    if (theGameSettings.soundOn && theAudioDevice && stream) stream->play();
}

void playStreamLooped(SoundStream* stream) {
    if (theGameSettings.soundOn && theAudioDevice && stream) {
        stream->setRepeat(true);
        stream->play();
    }
}

void stopStream(SoundStream* stream) {
    if (theAudioDevice && stream) {
        stream->stop();
        stream->reset();
    }
}
