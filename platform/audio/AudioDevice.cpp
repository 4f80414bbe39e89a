#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace audio {

namespace {

constexpr int kStreamBuffers = 4;
constexpr long kStreamFrames = 4096;

using SetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFn = ALCcontext*(ALC_APIENTRY*)();
using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderFormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderSamplesFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

// The game's frame is left-handed with z forward; OpenAL's is right-handed
// with z backward.
ALfloat alZ(float z) { return -z; }

}  // namespace

float gainOfLevel(int32_t hundredthsDb) {
    if (hundredthsDb <= kLevelSilent) return 0.0f;
    return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

struct DeviceCore {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool directChannels = false;
    SetThreadContextFn setThreadContext = nullptr;
    GetThreadContextFn getThreadContext = nullptr;
    RenderSamplesFn renderSamples = nullptr;

    // Guards the lists and every stream's state; the audio thread holds it
    // while it refills.
    std::mutex mutex;
    std::vector<std::shared_ptr<AudioStream::State>> streams;
    std::vector<AudioVoice*> voices3D;
    float rolloff = 1.0f;

    ~DeviceCore() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            if (getThreadContext && getThreadContext() == context) setThreadContext(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void pumpLocked();
};

namespace {

// Makes the device's context the one this thread's AL calls go to, for the
// length of a scope. Each thread has its own, so the effects device, the
// music device and the audio thread never disturb one another.
class ContextScope {
public:
    explicit ContextScope(DeviceCore& core) : core_(core) {
        if (core_.setThreadContext) {
            previous_ = core_.getThreadContext();
            if (previous_ != core_.context) {
                core_.setThreadContext(core_.context);
                changed_ = true;
            }
        } else if (alcGetCurrentContext() != core_.context) {
            alcMakeContextCurrent(core_.context);
        }
    }
    ~ContextScope() {
        if (changed_) core_.setThreadContext(previous_);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    DeviceCore& core_;
    ALCcontext* previous_ = nullptr;
    bool changed_ = false;
};

std::shared_ptr<DeviceCore> makeCore(ALCdevice* device, const ALCint* attributes, bool loopback) {
    auto core = std::make_shared<DeviceCore>();
    core->device = device;
    core->loopback = loopback;
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")) {
        core->setThreadContext = reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(device, "alcSetThreadContext"));
        core->getThreadContext = reinterpret_cast<GetThreadContextFn>(alcGetProcAddress(device, "alcGetThreadContext"));
        if (!core->setThreadContext || !core->getThreadContext) core->setThreadContext = nullptr;
    }
    core->context = alcCreateContext(device, attributes);
    if (!core->context) return nullptr;
    if (!core->setThreadContext) alcMakeContextCurrent(core->context);
    ContextScope scope(*core);
    core->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alGetError();
    return core;
}

}  // namespace

// ---------------------------------------------------------------- voices

AudioVoice::AudioVoice(std::shared_ptr<DeviceCore> core, const PcmFormat& format, bool is3D)
    : core_(std::move(core)), format_(format), is3D_(is3D), frequency_(static_cast<uint32_t>(format.sampleRate)) {}

AudioVoice::~AudioVoice() {
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        auto& list = core_->voices3D;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    ContextScope scope(*core_);
    if (source_) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    if (buffer_) alDeleteBuffers(1, &buffer_);
    alGetError();
}

Result AudioVoice::upload(const uint8_t* data, size_t bytes) {
    ContextScope scope(*core_);
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        source_ = 0;
        return RC_OUTOFMEMORY;
    }
    alGenBuffers(1, &buffer_);
    if (alGetError() != AL_NO_ERROR) {
        buffer_ = 0;
        return RC_OUTOFMEMORY;
    }
    size_t frames = bytes / static_cast<size_t>(format_.frameBytes());
    if (is3D_) {
        ALenum alFormat = format_.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
        alBufferData(buffer_, alFormat, data, static_cast<ALsizei>(frames * format_.frameBytes()), format_.sampleRate);
        if (alGetError() != AL_NO_ERROR) return RC_OUTOFMEMORY;
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source_, AL_ROLLOFF_FACTOR, core_->rolloff);
        alSourcef(source_, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source_, AL_MAX_DISTANCE, 1.0e9f);
    } else {
        // Kept as 16-bit stereo, so that both sides play at full level and the
        // pan can scale either side.
        stereo_.resize(frames * 2);
        for (size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < 2; ++c) {
                int ch = format_.channels == 2 ? c : 0;
                int16_t value;
                if (format_.bitsPerSample == 8) {
                    value = static_cast<int16_t>((static_cast<int>(data[f * format_.channels + ch]) - 128) * 256);
                } else {
                    const uint8_t* p = data + (f * format_.channels + ch) * 2;
                    value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
                }
                stereo_[f * 2 + c] = value;
            }
        }
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        if (core_->directChannels) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        Result r = uploadPanned();
        if (failed(r)) return r;
    }
    alGetError();
    return RC_OK;
}

Result AudioVoice::uploadPanned() {
    std::vector<int16_t> panned;
    const std::vector<int16_t>* samples = &stereo_;
    if (pan_ != 0) {
        float left = pan_ > 0 ? gainOfLevel(-pan_) : 1.0f;
        float right = pan_ < 0 ? gainOfLevel(pan_) : 1.0f;
        panned.resize(stereo_.size());
        for (size_t i = 0; i + 1 < stereo_.size(); i += 2) {
            panned[i] = static_cast<int16_t>(std::lround(stereo_[i] * left));
            panned[i + 1] = static_cast<int16_t>(std::lround(stereo_[i + 1] * right));
        }
        samples = &panned;
    }
    ALint state = AL_INITIAL, offset = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alGetError();
    alBufferData(buffer_, AL_FORMAT_STEREO16, samples->data(), static_cast<ALsizei>(samples->size() * 2),
                 format_.sampleRate);
    if (alGetError() != AL_NO_ERROR) return RC_OUTOFMEMORY;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcei(source_, AL_SAMPLE_OFFSET, offset);
        if (state == AL_PLAYING) alSourcePlay(source_);
    }
    alGetError();
    return RC_OK;
}

Result AudioVoice::play(bool looped) {
    ContextScope scope(*core_);
    alSourcei(source_, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
    if (!isPlaying()) alSourcePlay(source_);
    return alGetError() == AL_NO_ERROR ? RC_OK : SNDERR_INVALIDCALL;
}

Result AudioVoice::stop() {
    ContextScope scope(*core_);
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(source_);
    alGetError();
    return RC_OK;
}

Result AudioVoice::rewind() {
    ContextScope scope(*core_);
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        // A rewound pause is a fresh start, so the next play begins at frame 0.
        alSourceStop(source_);
        alSourceRewind(source_);
    } else {
        alSourcei(source_, AL_SAMPLE_OFFSET, 0);
    }
    alGetError();
    return RC_OK;
}

bool AudioVoice::isPlaying() const {
    ContextScope scope(*core_);
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

Result AudioVoice::setLevel(int32_t hundredthsDb) {
    if (hundredthsDb < kLevelSilent || hundredthsDb > 0) return RC_INVALIDARG;
    ContextScope scope(*core_);
    level_ = hundredthsDb;
    alSourcef(source_, AL_GAIN, gainOfLevel(hundredthsDb));
    alGetError();
    return RC_OK;
}

Result AudioVoice::setPan(int32_t hundredthsDb) {
    if (is3D_) return RC_NOTIMPL;
    if (hundredthsDb < -10000 || hundredthsDb > 10000) return RC_INVALIDARG;
    if (hundredthsDb == pan_) return RC_OK;
    ContextScope scope(*core_);
    pan_ = hundredthsDb;
    return uploadPanned();
}

Result AudioVoice::setFrequency(uint32_t hz) {
    if (hz < kMinFrequency || hz > kMaxFrequency) return RC_INVALIDARG;
    ContextScope scope(*core_);
    frequency_ = hz;
    alSourcef(source_, AL_PITCH, static_cast<float>(hz) / static_cast<float>(format_.sampleRate));
    alGetError();
    return RC_OK;
}

Result AudioVoice::setPosition(Float3 p) {
    if (!is3D_) return SNDERR_CONTROLUNAVAIL;
    ContextScope scope(*core_);
    alSource3f(source_, AL_POSITION, p.x, p.y, alZ(p.z));
    alGetError();
    return RC_OK;
}

Result AudioVoice::setVelocity(Float3 v) {
    if (!is3D_) return SNDERR_CONTROLUNAVAIL;
    ContextScope scope(*core_);
    alSource3f(source_, AL_VELOCITY, v.x, v.y, alZ(v.z));
    alGetError();
    return RC_OK;
}

Result AudioVoice::setDistances(float minimum, float maximum) {
    if (!is3D_) return SNDERR_CONTROLUNAVAIL;
    if (!(minimum > 0.0f) || !(maximum > 0.0f)) return RC_INVALIDARG;
    ContextScope scope(*core_);
    alSourcef(source_, AL_REFERENCE_DISTANCE, minimum);
    alSourcef(source_, AL_MAX_DISTANCE, maximum);
    alGetError();
    return RC_OK;
}

// ---------------------------------------------------------------- streams

struct AudioStream::State {
    std::unique_ptr<PcmSource> source;
    ALuint alSource = 0;
    ALuint buffers[kStreamBuffers] = {};
    std::vector<ALuint> freeBuffers;
    ALenum format = AL_FORMAT_MONO16;
    int channels = 1;
    int rate = 0;
    bool playing = false;
    bool repeat = false;
    bool sourceDone = false;  // the source gave its last frame (without repeat)
    float gain = 1.0f;
    std::vector<int16_t> scratch;

    // Frames for one buffer; at the end of the data a repeating stream starts
    // over, any other stops reading.
    long fill() {
        long got = 0;
        bool rewound = false;
        while (got < kStreamFrames && !sourceDone) {
            long n = source->read(scratch.data() + got * channels, kStreamFrames - got);
            if (n > 0) {
                got += std::min(n, kStreamFrames - got);
                rewound = false;
                continue;
            }
            // An empty or broken source must not spin: one rewind per gap.
            if (n == 0 && repeat && !rewound && source->rewind()) {
                rewound = true;
                continue;
            }
            sourceDone = true;
        }
        return got;
    }

    void unqueueProcessed() {
        ALint processed = 0;
        alGetSourcei(alSource, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(alSource, 1, &buffer);
            if (buffer) freeBuffers.push_back(buffer);
        }
    }

    void queueFree() {
        while (!freeBuffers.empty() && !sourceDone) {
            long frames = fill();
            if (frames <= 0) break;
            ALuint buffer = freeBuffers.back();
            freeBuffers.pop_back();
            alBufferData(buffer, format, scratch.data(), static_cast<ALsizei>(frames * channels * 2), rate);
            alSourceQueueBuffers(alSource, 1, &buffer);
        }
    }

    ALint queued() const {
        ALint n = 0;
        alGetSourcei(alSource, AL_BUFFERS_QUEUED, &n);
        return n;
    }

    ALint alState() const {
        ALint s = AL_INITIAL;
        alGetSourcei(alSource, AL_SOURCE_STATE, &s);
        return s;
    }

    void clearQueue() {
        alSourceStop(alSource);
        alSourcei(alSource, AL_BUFFER, 0);
        freeBuffers.assign(buffers, buffers + kStreamBuffers);
    }

    void toStart() {
        clearQueue();
        source->rewind();
        sourceDone = false;
    }

    void start() {
        unqueueProcessed();
        queueFree();
        if (queued() == 0) {
            // A stream that played out begins again.
            toStart();
            queueFree();
            if (queued() == 0) return;
        }
        if (alState() != AL_PLAYING) alSourcePlay(alSource);
        playing = true;
    }

    void pump() {
        if (!playing) return;
        unqueueProcessed();
        queueFree();
        if (alState() == AL_PLAYING) return;
        if (queued() > 0) {
            alSourcePlay(alSource);  // ran dry before the refill: go on
        } else {
            playing = false;
            toStart();
        }
    }
};

AudioStream::AudioStream(std::shared_ptr<DeviceCore> core, std::shared_ptr<State> state)
    : core_(std::move(core)), state_(std::move(state)) {}

AudioStream::~AudioStream() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    auto& list = core_->streams;
    list.erase(std::remove(list.begin(), list.end(), state_), list.end());
    ContextScope scope(*core_);
    alSourceStop(state_->alSource);
    alSourcei(state_->alSource, AL_BUFFER, 0);
    alDeleteSources(1, &state_->alSource);
    alDeleteBuffers(kStreamBuffers, state_->buffers);
    alGetError();
}

void AudioStream::play() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    if (!state_->playing) state_->start();
    alGetError();
}

void AudioStream::stop() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    if (state_->alState() == AL_PLAYING) alSourcePause(state_->alSource);
    state_->playing = false;
    alGetError();
}

void AudioStream::reset() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    bool wasPlaying = state_->playing;
    state_->playing = false;
    state_->toStart();
    if (wasPlaying) state_->start();
    alGetError();
}

bool AudioStream::isPlaying() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return state_->playing;
}

void AudioStream::setRepeat(bool repeat) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    state_->repeat = repeat;
    // A source that ended while not repeating may go on now.
    if (repeat) state_->sourceDone = false;
}

bool AudioStream::repeat() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return state_->repeat;
}

void AudioStream::setGain(float gain) {
    if (!(gain >= 0.0f)) gain = 0.0f;
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    state_->gain = gain;
    alSourcef(state_->alSource, AL_GAIN, gain);
    alGetError();
}

float AudioStream::gain() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return state_->gain;
}

void DeviceCore::pumpLocked() {
    ContextScope scope(*this);
    for (auto& stream : streams) stream->pump();
    alGetError();
}

// ---------------------------------------------------------------- device

struct AudioDevice::Thread {
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
};

AudioDevice::AudioDevice(std::shared_ptr<DeviceCore> core, bool withThread) : core_(std::move(core)) {
    if (!withThread) return;
    thread_ = std::make_unique<Thread>();
    Thread* t = thread_.get();
    std::shared_ptr<DeviceCore> c = core_;
    t->worker = std::thread([t, c] {
        std::unique_lock<std::mutex> lock(t->mutex);
        while (!t->quit) {
            lock.unlock();
            {
                std::lock_guard<std::mutex> streamLock(c->mutex);
                c->pumpLocked();
            }
            lock.lock();
            t->wake.wait_for(lock, std::chrono::milliseconds(10), [t] { return t->quit; });
        }
    });
}

AudioDevice::~AudioDevice() {
    if (thread_) {
        {
            std::lock_guard<std::mutex> lock(thread_->mutex);
            thread_->quit = true;
        }
        thread_->wake.notify_all();
        thread_->worker.join();
    }
}

std::unique_ptr<AudioDevice> AudioDevice::openDefault(int sampleRate, Result* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = SNDERR_NODRIVER;
        return nullptr;
    }
    ALCint attributes[] = {ALC_FREQUENCY, sampleRate, 0};
    auto core = makeCore(device, sampleRate > 0 ? attributes : nullptr, false);
    if (!core) {
        alcCloseDevice(device);
        if (error) *error = RC_FAIL;
        return nullptr;
    }
    if (error) *error = RC_OK;
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(core), true));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate, int channels) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<RenderFormatSupportedFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<RenderSamplesFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;
    ALCdevice* device = open(nullptr);
    if (!device) return nullptr;
    ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (!supported(device, sampleRate, layout, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                           ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    auto core = makeCore(device, attributes, true);
    if (!core) {
        alcCloseDevice(device);
        return nullptr;
    }
    core->renderSamples = render;
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(core), false));
}

bool AudioDevice::isLoopback() const { return core_->loopback; }

bool AudioDevice::render(float* out, int frames) {
    if (!core_->loopback || !core_->renderSamples || frames < 0) return false;
    core_->renderSamples(core_->device, out, frames);
    return true;
}

Result AudioDevice::createVoice(const PcmFormat& format, const uint8_t* data, size_t bytes, bool is3D,
                                std::unique_ptr<AudioVoice>* out) {
    if (!out) return RC_POINTER;
    if (format.channels < 1 || format.channels > 2) return SNDERR_BADFORMAT;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return SNDERR_BADFORMAT;
    if (format.sampleRate < static_cast<int>(kMinFrequency) || format.sampleRate > static_cast<int>(kMaxFrequency))
        return SNDERR_BADFORMAT;
    if (is3D && format.channels != 1) return SNDERR_BADFORMAT;
    size_t frames = bytes / static_cast<size_t>(format.frameBytes());
    // The stereo copy of a 2D voice is four bytes a frame.
    if (frames == 0 || !data) return RC_INVALIDARG;
    if (frames > static_cast<size_t>(INT_MAX / 4)) return RC_OUTOFMEMORY;
    std::unique_ptr<AudioVoice> voice(new AudioVoice(core_, format, is3D));
    Result r = voice->upload(data, frames * static_cast<size_t>(format.frameBytes()));
    if (failed(r)) return r;
    if (is3D) {
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->voices3D.push_back(voice.get());
    }
    *out = std::move(voice);
    return RC_OK;
}

Result AudioDevice::createStream(std::unique_ptr<PcmSource> source, std::unique_ptr<AudioStream>* out) {
    if (!out || !source) return RC_POINTER;
    int channels = source->channels();
    int rate = source->sampleRate();
    if (channels < 1 || channels > 2 || rate < 1 || rate > 384000) return SNDERR_BADFORMAT;
    auto state = std::make_shared<AudioStream::State>();
    state->source = std::move(source);
    state->channels = channels;
    state->rate = rate;
    state->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    state->scratch.resize(static_cast<size_t>(kStreamFrames * channels));
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    alGetError();
    alGenSources(1, &state->alSource);
    if (alGetError() != AL_NO_ERROR) return RC_OUTOFMEMORY;
    alGenBuffers(kStreamBuffers, state->buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &state->alSource);
        return RC_OUTOFMEMORY;
    }
    state->freeBuffers.assign(state->buffers, state->buffers + kStreamBuffers);
    alSourcei(state->alSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(state->alSource, AL_POSITION, 0, 0, 0);
    alSourcef(state->alSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(state->alSource, AL_MAX_GAIN, 4.0f);
    if (core_->directChannels) alSourcei(state->alSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alGetError();
    core_->streams.push_back(state);
    out->reset(new AudioStream(core_, state));
    return RC_OK;
}

void AudioDevice::setListenerPosition(Float3 p) {
    ContextScope scope(*core_);
    alListener3f(AL_POSITION, p.x, p.y, alZ(p.z));
    alGetError();
}

void AudioDevice::setListenerVelocity(Float3 v) {
    ContextScope scope(*core_);
    alListener3f(AL_VELOCITY, v.x, v.y, alZ(v.z));
    alGetError();
}

void AudioDevice::setListenerOrientation(Float3 front, Float3 up) {
    ContextScope scope(*core_);
    ALfloat values[6] = {front.x, front.y, alZ(front.z), up.x, up.y, alZ(up.z)};
    alListenerfv(AL_ORIENTATION, values);
    alGetError();
}

void AudioDevice::setRolloffFactor(float factor) {
    if (!(factor >= 0.0f)) return;
    std::lock_guard<std::mutex> lock(core_->mutex);
    ContextScope scope(*core_);
    core_->rolloff = factor;
    for (AudioVoice* voice : core_->voices3D) alSourcef(voice->source_, AL_ROLLOFF_FACTOR, factor);
    alGetError();
}

float AudioDevice::rolloffFactor() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->rolloff;
}

void AudioDevice::pumpStreams() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->pumpLocked();
}

}  // namespace audio
