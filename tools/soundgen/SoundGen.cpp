// Writes the sample sounds and music of the program folder.
//   sd_soundgen <program folder>
//       sounds/ (shared samples, the gun sound every aircraft loads, the
//       menu music), music/ (race tracks)
//   sd_soundgen --set aircraft <folder>    engine sounds for an aircraft folder
//   sd_soundgen --set landscape <folder>   impact, pickup and ambient sounds
// The same arguments always give the same bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/sound/SoundFiles.h"
#include "engine/sound/SoundScrambler.h"
#include "platform/audio/VorbisEncoder.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"

namespace fs = std::filesystem;

namespace {

SoundData toSoundData(const synth::Buffer& b) {
    SoundData data;
    data.format = {b.channels, b.rate, 16};
    data.samples = synth::toBytes16(b);
    return data;
}

bool write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    if (writeFileBytes(path.string(), bytes)) return true;
    std::fprintf(stderr, "sd_soundgen: cannot write %s\n", path.string().c_str());
    return false;
}

bool writeWave(const fs::path& path, const synth::Buffer& b) { return write(path, makeWaveFile(toSoundData(b))); }
bool writeKww(const fs::path& path, const synth::Buffer& b) { return write(path, makeKwwFile(toSoundData(b))); }

bool writeKwo(const fs::path& path, const synth::Buffer& b, int serial) {
    std::vector<uint8_t> ogg = audio::encodeVorbis(synth::toPcm16(b), b.channels, b.rate, 0.3f, serial);
    if (ogg.empty()) {
        std::fprintf(stderr, "sd_soundgen: encoding %s failed\n", path.string().c_str());
        return false;
    }
    scrambleSoundData(ogg.data(), ogg.size());
    return write(path, ogg);
}

struct Effect {
    const char* name;
    synth::Buffer (*make)();
};

bool writeSet(const fs::path& folder, const std::vector<Effect>& effects) {
    bool ok = true;
    for (const Effect& e : effects) ok = writeWave(folder / e.name, e.make()) && ok;
    return ok;
}

const std::vector<Effect> kAircraftSet = {
    {"piston.wav", soundgen::pistonEngine},
    {"electric.wav", soundgen::electricMotor},
    {"turbine.wav", soundgen::turbine},
    {"rocket.wav", soundgen::rocketMotor},
};

const std::vector<Effect> kLandscapeSet = {
    {"bulletHit.wav", soundgen::bulletHit},     {"watersplash.wav", soundgen::waterSplash},
    {"breakage.wav", soundgen::breakage},       {"minorbreakage.wav", soundgen::minorBreakage},
    {"ammoclick.wav", soundgen::ammoClick},     {"missileStart.wav", soundgen::missileStart},
    {"rocket.wav", soundgen::rocketMotor},      {"wind.wav", soundgen::windLoop},
    {"birdcall.wav", soundgen::birdCall},
};

bool writeProgramFolder(const fs::path& dist) {
    const fs::path sounds = dist / "sounds";
    bool ok = writeSet(sounds, {
                                   {"button.wav", soundgen::buttonClick},
                                   {"checkpointSound.wav", soundgen::checkpointChime},
                                   {"starting.wav", soundgen::countdownBeep},
                                   {"start.wav", soundgen::startBeep},
                                   {"winningSound1.wav", soundgen::fanfare},
                                   {"winningSound2.wav", soundgen::cheering},
                                   {"incoming.wav", soundgen::chatIncoming},
                               });
    ok = writeKww(sounds / "endscene.kww", soundgen::endSceneLoop()) && ok;
    ok = writeKwo(sounds / "backgroundLoop.kwo", soundgen::renderSong(soundgen::menuSong()), 1001) && ok;
    ok = writeWave(sounds / "bulletFire.wav", soundgen::gunFire()) && ok;

    const char* trackNames[] = {"Ridge Run.kwo", "Lake Crossing.kwo", "Dune Sprint.kwo"};
    std::vector<soundgen::Song> songs = soundgen::raceSongs();
    for (size_t i = 0; i < songs.size() && i < 3; ++i)
        ok = writeKwo(dist / "music" / trackNames[i], soundgen::renderSong(songs[i]), 2001 + static_cast<int>(i)) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return writeProgramFolder(argv[1]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--set") == 0) {
        if (std::strcmp(argv[2], "aircraft") == 0) return writeSet(argv[3], kAircraftSet) ? 0 : 1;
        if (std::strcmp(argv[2], "landscape") == 0) return writeSet(argv[3], kLandscapeSet) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: sd_soundgen <program folder>\n"
                 "       sd_soundgen --set aircraft|landscape <folder>\n");
    return 2;
}
