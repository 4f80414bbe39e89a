#pragma once
// Sound output on OpenAL Soft behind interfaces of our own. Positions and
// directions are in the game's left-handed frame (x right, y up, z forward).
// Levels are hundredths of a decibel: 0 is full level, -10000 is silence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/ResultCodes.h"

namespace audio {

struct PcmFormat {
    int channels = 0;       // 1 or 2
    int sampleRate = 0;     // frames per second
    int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
    int frameBytes() const { return channels * bitsPerSample / 8; }
};

struct Float3 {
    float x = 0, y = 0, z = 0;
};

inline constexpr int32_t kLevelSilent = -10000;
inline constexpr uint32_t kMinFrequency = 100;
inline constexpr uint32_t kMaxFrequency = 200000;

// Linear gain of a level in hundredths of a decibel; -10000 and below is 0.
float gainOfLevel(int32_t hundredthsDb);

struct DeviceCore;

// A sound held whole in memory with the source that plays it. A 2D voice plays
// its channels straight to the left and right outputs (mono on both); a 3D
// voice is mono and placed in the world.
class AudioVoice {
public:
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Starts from the current position; a voice that is already playing goes
    // on undisturbed (only its looping changes).
    Result play(bool looped);
    // Stops and keeps the position; the next play continues from there.
    Result stop();
    Result rewind();
    bool isPlaying() const;

    Result setLevel(int32_t hundredthsDb);  // -10000 .. 0
    int32_t level() const { return level_; }
    // Attenuates one side: positive values the left, negative the right
    // (-10000 .. 10000). Not available on 3D voices.
    Result setPan(int32_t hundredthsDb);
    // Playback rate in frames per second (100 .. 200000).
    Result setFrequency(uint32_t hz);
    uint32_t frequency() const { return frequency_; }
    const PcmFormat& format() const { return format_; }
    bool is3D() const { return is3D_; }

    // 3D voices only.
    Result setPosition(Float3 position);
    Result setVelocity(Float3 velocity);
    // Full level up to `minimum`; no further fall beyond `maximum`.
    Result setDistances(float minimum, float maximum);

private:
    friend class AudioDevice;
    friend struct DeviceCore;
    AudioVoice(std::shared_ptr<DeviceCore> core, const PcmFormat& format, bool is3D);
    Result upload(const uint8_t* data, size_t bytes);
    Result uploadPanned();

    std::shared_ptr<DeviceCore> core_;
    PcmFormat format_;
    bool is3D_ = false;
    unsigned source_ = 0;
    unsigned buffer_ = 0;
    int32_t level_ = 0;
    int32_t pan_ = 0;
    uint32_t frequency_ = 0;
    std::vector<int16_t> stereo_;  // 2D voices: the samples as stereo, unpanned
};

// 16-bit PCM frames for a stream, pulled from the audio thread.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // Up to `frames` interleaved frames into `out`; 0 at the end, negative
    // when the data cannot be decoded any further.
    virtual long read(int16_t* out, long frames) = 0;
    // Back to the first frame; false when that is not possible.
    virtual bool rewind() = 0;
};

// A source fed from a PcmSource in small buffers. A stream that reaches its
// end without repeat stops and goes back to the start.
class AudioStream {
public:
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    void play();
    // Stops and keeps the position.
    void stop();
    // Back to the start; a playing stream goes on playing from there.
    void reset();
    bool isPlaying() const;
    void setRepeat(bool repeat);
    bool repeat() const;
    // Linear gain, 0 and up (above 1 amplifies).
    void setGain(float gain);
    float gain() const;

private:
    friend class AudioDevice;
    friend struct DeviceCore;
    struct State;
    explicit AudioStream(std::shared_ptr<DeviceCore> core, std::shared_ptr<State> state);
    std::shared_ptr<DeviceCore> core_;
    std::shared_ptr<State> state_;
};

class AudioDevice {
public:
    // The default output device; null with the reason in `error` when there
    // is no usable device. `sampleRate` 0 lets the device choose.
    static std::unique_ptr<AudioDevice> openDefault(int sampleRate = 0, Result* error = nullptr);
    // A device that renders float samples into memory on request; null when
    // the OpenAL library cannot render in that format.
    static std::unique_ptr<AudioDevice> openLoopback(int sampleRate, int channels = 2);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isLoopback() const;
    // Loopback only: renders `frames` interleaved frames. Returns false on a
    // device that is not a loopback device.
    bool render(float* out, int frames);

    // A voice with a copy of `bytes` of PCM data in `format`. A 3D voice needs
    // mono data (SNDERR_BADFORMAT otherwise).
    Result createVoice(const PcmFormat& format, const uint8_t* data, size_t bytes, bool is3D,
                       std::unique_ptr<AudioVoice>* out);
    // A stream playing from `source` (mono or stereo).
    Result createStream(std::unique_ptr<PcmSource> source, std::unique_ptr<AudioStream>* out);

    void setListenerPosition(Float3 position);
    void setListenerVelocity(Float3 velocity);
    void setListenerOrientation(Float3 front, Float3 up);
    // How fast 3D voices fade with distance, for every voice now and later.
    void setRolloffFactor(float factor);
    float rolloffFactor() const;

    // Refills every playing stream. The default device's thread calls it every
    // few milliseconds; on a loopback device the caller does, between renders.
    void pumpStreams();

private:
    AudioDevice(std::shared_ptr<DeviceCore> core, bool withThread);
    std::shared_ptr<DeviceCore> core_;
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

}  // namespace audio
