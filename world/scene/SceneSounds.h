#pragma once
// The positional sounds of a landscape: ambient sounds at a point, in a
// sphere or in a box, looped or repeated after random pauses and heard only
// within 150 units of the listener, and the four impact sounds the physics
// plays at points. All are mono 3D sounds from the landscape's "sounds"
// folder.
//
// Without a sound device every entry exists without a sound and every
// operation on it does nothing; a missing, stereo or refused file gives an
// entry without a sound in the same way.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/SoundBuffer.h"
#include "platform/math/MathTypes.h"

class SoundDevice;
class TokenReader;
struct SceneSoundRow;

struct SceneSound {
    enum Kind { Point = 0, Sphere = 1, Box = 2 };

    std::string name;
    std::unique_ptr<Sound3D> sound;
    Vec3 position;
    int kind = Point;
    float radius = 0;
    Vec3 boxSize;
    // Pause range between plays; both 0 or less loops the sound.
    int minDelayMs = 0, maxDelayMs = 0;
    int countdownMs = 0;
    // Only entries of the landscape's sound list play on their own.
    bool active = false;
};

class SceneSounds {
public:
    static constexpr int kCapacity = 128;
    // List entries loaded at most, so that the impact sounds always fit.
    static constexpr int kListLimit = kCapacity - 4;
    static constexpr size_t kMaxNameLength = 255;
    static constexpr float kHearingRange = 150;

    enum Impact { BulletHit = 0, WaterSplash = 1, Breakage = 2, MinorBreakage = 3 };

    // `device` may be null (sound off). Files are read from the "sounds"
    // folder inside `landscapeFolder`, which lies inside the current
    // (program) folder, where the sound loader reads; `volume` is 0..100.
    SceneSounds(SoundDevice* device, std::string landscapeFolder, int volume);
    ~SceneSounds();
    SceneSounds(const SceneSounds&) = delete;
    SceneSounds& operator=(const SceneSounds&) = delete;

    // A new inactive entry for the file; -1 when the table is full.
    int loadSound(const std::string& fileName);
    // The sound list of a scene file: a keyword and the count, then per
    // sound its name and K kind, K x y z, K radius, K box x y z, K minimum
    // and maximum delay (ms). Entries past kListLimit are read and skipped.
    // Then loadImpactSounds. False with the reader's error.
    bool readSounds(TokenReader& reader);
    // The same from rows the scene file's header reader kept: at most
    // kListLimit, then loadImpactSounds.
    void loadRows(const std::vector<SceneSoundRow>& rows);
    // "bulletHit.wav", "watersplash.wav", "breakage.wav", "minorbreakage.wav".
    void loadImpactSounds();

    // Once per frame: each active entry placed at its point nearest the
    // listener, stopped beyond hearing range, else looped or counted down.
    void updateSounds(const Vec3& listener, int elapsedMs);
    // Plays once at the point, unless the index is out of range, the entry
    // has no sound or it is still playing.
    void playSoundAt(int index, const Vec3& position);
    // playSoundAt with one of the four impact sounds.
    void playImpact(Impact impact, const Vec3& position) { playSoundAt(impactIndex(impact), position); }
    Vec3 nearestSoundPoint(const Vec3& listener, const SceneSound& entry) const;

    int count() const { return static_cast<int>(entries_.size()); }
    SceneSound& entry(int index) { return entries_[static_cast<size_t>(index)]; }
    const SceneSound& entry(int index) const { return entries_[static_cast<size_t>(index)]; }
    // -1 until loaded.
    int impactIndex(Impact impact) const { return impacts_[static_cast<size_t>(impact)]; }
    // Entries whose sound plays now.
    int playingCount() const;
    SoundDevice* device() const { return device_; }

private:
    std::unique_ptr<Sound3D> loadFile(const std::string& fileName);

    SoundDevice* device_;
    std::string soundsFolder_;
    int volume_;
    std::vector<SceneSound> entries_;
    std::array<int, 4> impacts_{-1, -1, -1, -1};
};
