#pragma once
// The sample sounds, each a mono buffer at 22050 frames per second. Sounds the
// game loops (engines, wind, the end-of-race chord) end where they start.
#include "tools/soundgen/Synth.h"

namespace soundgen {

synth::Buffer buttonClick();
synth::Buffer countdownBeep();
synth::Buffer startBeep();
synth::Buffer checkpointChime();
synth::Buffer chatIncoming();
synth::Buffer fanfare();
synth::Buffer cheering();
synth::Buffer endSceneLoop();
synth::Buffer gunFire();

synth::Buffer pistonEngine();
synth::Buffer electricMotor();
synth::Buffer turbine();
synth::Buffer rocketMotor();

synth::Buffer bulletHit();
synth::Buffer waterSplash();
synth::Buffer breakage();
synth::Buffer minorBreakage();
synth::Buffer ammoClick();
synth::Buffer missileStart();
synth::Buffer windLoop();
// A bird's call of a few falling chirps, played now and then.
synth::Buffer birdCall();

}  // namespace soundgen
