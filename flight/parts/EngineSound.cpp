#include "flight/parts/EngineSound.h"

#include <algorithm>

namespace {

Vector3 toVector3(Vec3 v) { return Vector3(v.x, v.y, v.z); }

}  // namespace

void EngineSound::setPitch(float factor) { frequency_ = minFrequency_ + int(float(frequencyRange_) * factor); }

void EngineSound::setFrequencyRange(int minimum, int maximum) {
    minFrequency_ = minimum;
    maxFrequency_ = maximum;
    frequencyRange_ = maximum - minimum;
    frequency_ = minimum;
}

void EngineSound::playAt(Vec3 position, Vec3 velocity, float factor) {
    if (!isPlaying()) playLooped();
    setPitch(factor);
    // The device takes no rate below 1 Hz.
    setFrequency(uint32_t(std::max(frequency_, 1)));
    setPosition(toVector3(position));
    setVelocity(toVector3(velocity));
}

void EngineSound::playOnceAt(Vec3 position) {
    setPosition(toVector3(position));
    play();
}

void EngineSound::setSoundVolume(int volume) {
    volume_ = volume;
    setVolume(volume);
}
