#pragma once
// The race music: every .kwo track of the "music" folder, played one after
// another (shuffled by default; a shuffled track never follows itself when
// there is another). A track that failed to load stays empty and is skipped.
#include <cstdint>
#include <vector>

#include "engine/sound/SoundStream.h"

class MusicPlaylist {
public:
    MusicPlaylist() = default;
    virtual ~MusicPlaylist();
    MusicPlaylist(const MusicPlaylist&) = delete;
    MusicPlaylist& operator=(const MusicPlaylist&) = delete;

    // The tracks of the folder "music" below the current folder, at the music
    // volume. Without that folder there are no tracks and the current folder
    // stays as it was; otherwise the current folder is the same afterwards.
    virtual void load();
    // Plays the next track unless there are no tracks or the current one plays.
    virtual void start();
    virtual void setVolume(int32_t volume);
    // Stops every track where it is.
    virtual void stop();
    // Moves on to the next track and plays it once.
    virtual void next();

    void startFade(int32_t from, int32_t to, int32_t durationMs);
    // Advances the fades and moves on when the current track has ended.
    void update(int32_t frameMs);

    int trackCount() const { return static_cast<int>(tracks.size()); }
    SoundStream* track(int index) const;
    int currentTrack() const { return current; }
    bool isPlaying() const { return playing != 0; }

    uint8_t shuffle = 1;

protected:
    std::vector<SoundStream*> tracks;  // owned; null where a file failed to load
    int32_t current = -1;
    uint8_t playing = 0;
};
