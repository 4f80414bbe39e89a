// Converts sound files to and from the game's scrambled formats:
//   sd_soundpack kww <in.wav> <out.kww>    WAV to .kww
//   sd_soundpack wav <in.kww> <out.wav>    .kww to WAV
//   sd_soundpack kwo <in.ogg> <out.kwo>    Ogg Vorbis to .kwo
//   sd_soundpack ogg <in.kwo> <out.ogg>    .kwo to Ogg Vorbis
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundScrambler.h"

namespace {

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "sd_soundpack: %s %s\n", what, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sd_soundpack kww|wav|kwo|ogg <input> <output>\n");
        return 2;
    }
    std::string mode = argv[1];
    std::vector<uint8_t> in;
    if (!readFileBytes(argv[2], &in)) return fail("cannot read", argv[2]);
    std::vector<uint8_t> out;
    if (mode == "kww" || mode == "wav") {
        SoundData sound;
        Result r = mode == "kww" ? parseWaveData(in.data(), in.size(), &sound) : parseKwwData(in.data(), in.size(), &sound);
        if (failed(r)) return fail("not a playable sound file:", argv[2]);
        out = mode == "kww" ? makeKwwFile(sound) : makeWaveFile(sound);
    } else if (mode == "kwo") {
        if (in.size() < 4 || std::memcmp(in.data(), "OggS", 4) != 0) return fail("not an Ogg file:", argv[2]);
        out = std::move(in);
        scrambleSoundData(out.data(), out.size());
    } else if (mode == "ogg") {
        out = std::move(in);
        descrambleSoundData(out.data(), out.size());
    } else {
        std::fprintf(stderr, "sd_soundpack: unknown mode %s\n", argv[1]);
        return 2;
    }
    if (!writeFileBytes(argv[3], out)) return fail("cannot write", argv[3]);
    return 0;
}
