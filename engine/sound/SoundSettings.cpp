#include "engine/sound/SoundSettings.h"

namespace {
const uint8_t defaultSoundOn = 1;
const int32_t defaultEffectsVolume = 100;
const int32_t defaultMusicVolume = 88;

const uint8_t* boundSoundOn = &defaultSoundOn;
const int32_t* boundEffectsVolume = &defaultEffectsVolume;
const int32_t* boundMusicVolume = &defaultMusicVolume;
}  // namespace

void bindSoundSettings(const uint8_t* soundOn, const int32_t* effectsVolume, const int32_t* musicVolume) {
    boundSoundOn = soundOn ? soundOn : &defaultSoundOn;
    boundEffectsVolume = effectsVolume ? effectsVolume : &defaultEffectsVolume;
    boundMusicVolume = musicVolume ? musicVolume : &defaultMusicVolume;
}

bool soundSwitchOn() { return *boundSoundOn != 0; }
int32_t effectsVolumeSetting() { return *boundEffectsVolume; }
int32_t musicVolumeSetting() { return *boundMusicVolume; }
