#pragma once
// Bit packing shared by the .kwi image reader and the network messages.
#include <cstdint>

// ORs the `count` bits (0-8) of `source` that start at bit `sourceBit` into
// `destination` at bit `destBit`. Bits that would fall outside the byte are
// dropped; the destination bits are not cleared first.
inline void insertBits(uint8_t& destination, int destBit, int count, uint8_t source, int sourceBit) {
    if (count <= 0 || destBit < 0 || sourceBit < 0 || destBit > 7 || sourceBit > 7) return;
    if (count > 8) count = 8;
    unsigned mask = (1u << count) - 1u;
    unsigned bits = (static_cast<unsigned>(source) >> sourceBit) & mask;
    destination = static_cast<uint8_t>(destination | ((bits << destBit) & 0xFFu));
}
