#include "engine/sound/MusicPlaylist.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "engine/system/GameSettings.h"
#include "engine/system/Folders.h"
#include "engine/system/Random.h"
#include "platform/system/Paths.h"

MusicPlaylist::~MusicPlaylist() {
    for (SoundStream* track : tracks) delete track;
}

SoundStream* MusicPlaylist::track(int index) const {
    if (index < 0 || index >= trackCount()) return nullptr;
    return tracks[static_cast<size_t>(index)];
}

void MusicPlaylist::load() {
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return;
    std::string folder = paths::resolve("music");
    if (::chdir(folder.c_str()) != 0) return;
    for (const std::string& name : listFiles("*.kwo")) {
        SoundStream* stream = theAudioDevice ? SoundStream::load(name.c_str(), true, theAudioDevice) : nullptr;
        if (stream) stream->setVolume(theGameSettings.musicVolume);
        tracks.push_back(stream);
    }
    if (::chdir(here) != 0) return;
}

void MusicPlaylist::start() {
    if (tracks.empty()) return;
    if (SoundStream* now = track(current); now && now->isPlaying()) return;
    playing = 1;
    next();
}

void MusicPlaylist::setVolume(int32_t volume) {
    for (SoundStream* t : tracks)
        if (t) t->setVolume(volume);
}

void MusicPlaylist::stop() {
    for (SoundStream* t : tracks)
        if (t) t->stop();
    playing = 0;
}

void MusicPlaylist::next() {
    bool anyLoaded = false;
    for (SoundStream* t : tracks) anyLoaded = anyLoaded || t != nullptr;
    // Nothing to play: no draws from the shared generator, which replays rely on.
    if (!anyLoaded) return;
    int count = trackCount();
    if (shuffle && count > 1) {
        int pick = current;
        while (pick == current) pick = randomDraw() % count;
        current = pick;
    } else {
        current = current + 1 >= count ? 0 : current + 1;
    }
    playStream(tracks[static_cast<size_t>(current)]);
}

void MusicPlaylist::startFade(int32_t from, int32_t to, int32_t durationMs) {
    for (SoundStream* t : tracks)
        if (t) t->startFade(from, to, durationMs);
}

void MusicPlaylist::update(int32_t frameMs) {
    if (!playing) return;
    for (SoundStream* t : tracks)
        if (t) t->advanceFade(frameMs);
    if (SoundStream* now = track(current); now && now->isPlaying()) return;
    next();
}
