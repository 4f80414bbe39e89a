#include "engine/sound/SoundScrambler.h"

#include <array>

namespace {

constexpr char kKey[] = "Gliders hum over Wales; rotors chop the Siberian air at dusk.";
static_assert(sizeof kKey - 1 == 61, "the key text is 61 characters");

constexpr bool printableKey() {
    for (size_t i = 0; i + 1 < sizeof kKey; ++i)
        if (kKey[i] < 0x20 || kKey[i] > 0x7E) return false;
    return true;
}
static_assert(printableKey(), "the key text is printable ASCII");

// The 23 flags come from the bits of a fixed word, low bit first.
std::array<uint8_t, 23> buildPattern() {
    std::array<uint8_t, 23> flags{};
    uint32_t word = 0x2B5A39u;
    for (int i = 0; i < 23; ++i) flags[i] = static_cast<uint8_t>((word >> i) & 1u);
    return flags;
}

uint8_t rotateLeft3(uint8_t b) { return static_cast<uint8_t>((b << 3) | (b >> 5)); }
uint8_t rotateRight3(uint8_t b) { return static_cast<uint8_t>((b >> 3) | (b << 5)); }

}  // namespace

void scrambleSoundData(uint8_t* bytes, size_t length) {
    std::array<uint8_t, 23> flags = buildPattern();
    for (size_t i = 0; i < length; ++i) {
        if (flags[i % 23]) bytes[i] = rotateRight3(bytes[i]);
        else bytes[i] = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>(kKey[i % 61]));
    }
}

void descrambleSoundData(uint8_t* bytes, size_t length) {
    std::array<uint8_t, 23> flags = buildPattern();
    for (size_t i = 0; i < length; ++i) {
        if (flags[i % 23]) bytes[i] = rotateLeft3(bytes[i]);
        else bytes[i] = static_cast<uint8_t>(bytes[i] ^ static_cast<uint8_t>(kKey[i % 61]));
    }
}
