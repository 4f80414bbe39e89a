#pragma once
// Short pieces of music, stereo at 22050 frames per second: a pad, a bass, an
// arpeggio and light drums over a repeating chord progression.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Song {
    double bpm = 100;
    std::vector<std::array<int, 3>> chords;  // one triad (MIDI notes) a bar
    int repeats = 2;                         // times through the chords
    int arpeggioOctave = 12;                 // added to the chord for the arpeggio
    double drumLevel = 0.25;
    double arpeggioLevel = 0.35;
    bool loop = false;  // seamless when looped; otherwise the last bar fades out
    uint32_t seed = 1;
};

synth::Buffer renderSong(const Song& song);

Song menuSong();
std::vector<Song> raceSongs();

}  // namespace soundgen
