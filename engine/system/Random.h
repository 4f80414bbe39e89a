#pragma once
// The one pseudo-random generator of the program. Every draw is an integer
// 0..32767. Start-up seeds it with timeMs() modulo 65536; tests and replays
// seed it themselves. Never use the C library's rand() anywhere: a second
// generator would break replays that depend on the sequence.
#include <cstdint>

inline constexpr int kRandomMax = 32767;

void seedRandom(uint32_t seed);
int randomDraw();
