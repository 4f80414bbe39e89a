#pragma once
// The byte scrambler of .kwo music files. Each byte at position i is, where
// flag (i mod 23) of the pattern is set, rotated by 3 bits (right when
// scrambling, left when unscrambling); every other byte is XORed with key
// character (i mod 61).
#include <cstddef>
#include <cstdint>

void scrambleSoundData(uint8_t* bytes, size_t length);
void descrambleSoundData(uint8_t* bytes, size_t length);
