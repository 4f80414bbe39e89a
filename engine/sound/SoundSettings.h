#pragma once
// The settings the sound helpers read on every call: the sound switch and the
// effects and music volumes (0-100). The shell points them at the settings
// record once at start-up; they are read, never copied, because the sound
// options screen changes the switch for the length of a single call. Until
// bound, sound is on at full effects volume and music volume 88.
#include <cstdint>

void bindSoundSettings(const uint8_t* soundOn, const int32_t* effectsVolume, const int32_t* musicVolume);

bool soundSwitchOn();
int32_t effectsVolumeSetting();
int32_t musicVolumeSetting();
