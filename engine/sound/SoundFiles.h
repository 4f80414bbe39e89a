#pragma once
// Sound files: RIFF WAVE files and the game's .kww files (a 20-byte format
// header, then the sample bytes passed through a fixed byte substitution).
// Readers refuse with RC_FAIL any file whose header does not agree with its
// contents; they never read past the data they were given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/system/ResultCodes.h"

struct SoundData {
    audio::PcmFormat format;
    std::vector<uint8_t> samples;  // whole frames only
};

// Files are read whole; larger ones are refused.
inline constexpr size_t kMaxSoundFileBytes = 256u * 1024u * 1024u;

// Walks the RIFF chunks by their sizes: "fmt " (PCM, 1-2 channels, 8 or 16
// bits, 100-200000 frames per second, block align = channels x bytes per
// sample) and "data", whose size must fit the file.
Result parseWaveData(const uint8_t* data, size_t size, SoundData* out);
Result parseKwwData(const uint8_t* data, size_t size, SoundData* out);

uint8_t kwwSubstitute(uint8_t plain);
uint8_t kwwRestore(uint8_t stored);

// The bytes of a file in either format (16-byte format chunk, no other chunks).
std::vector<uint8_t> makeWaveFile(const SoundData& sound);
std::vector<uint8_t> makeKwwFile(const SoundData& sound);
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file, or false when it cannot be read or exceeds `maxBytes`.
bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, size_t maxBytes = kMaxSoundFileBytes);

// True when the name's last '.' is followed by exactly "kww" in any case.
bool isKwwName(std::string_view fileName);

// Reads a sound file named in data (relative to the current folder, with
// backslashes and any letter case; names that climb out are refused) into a
// new voice of `device`. The loader follows the name: .kww, else WAV.
Result loadSoundFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                     bool is3D);
Result loadWaveFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                    bool is3D);
Result loadKwwFile(const char* fileName, std::unique_ptr<audio::AudioVoice>* out, audio::AudioDevice* device,
                   bool is3D);
