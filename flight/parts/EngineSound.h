#pragma once
// The looping, pitched 3D sound a part may own (an engine's, a missile's):
// its frequency runs over a range by a pitch factor 0..1.
#include "engine/sound/SoundBuffer.h"
#include "platform/math/MathTypes.h"

class EngineSound : public Sound3D {
public:
    // Starts looping when not playing; pitch, then position and velocity.
    void playAt(Vec3 position, Vec3 velocity, float factor);
    // playAt at the top of the range.
    void playAtNormalPitch(Vec3 position, Vec3 velocity) { playAt(position, velocity, 1.0f); }
    // Placed and played once.
    void playOnceAt(Vec3 position);
    // frequency := minimum + truncate(range x factor).
    void setPitch(float factor);
    // The range; frequency := minimum.
    void setFrequencyRange(int minimum, int maximum);
    // 0..100.
    void setSoundVolume(int volume);

    int minFrequency() const { return minFrequency_; }
    int maxFrequency() const { return maxFrequency_; }
    int frequency() const { return frequency_; }
    int soundVolume() const { return volume_; }

private:
    int minFrequency_ = 200;
    int maxFrequency_ = 18000;
    int frequencyRange_ = 17800;
    int frequency_ = 1000;
    int volume_ = 100;
};
