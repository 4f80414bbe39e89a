#pragma once
// Presses that go down and up again between two reads of a device. Devices
// are read as a state once a frame, so a tap shorter than a frame (a
// touchpad tap, a tool's click) would never be seen down. Every press is
// counted as it comes in; a reader that has not seen a count yet reads that
// button or key as down for that one read. A release is seen the read after.
#include <array>
#include <cstdint>

template <int N>
class PressCounts {
public:
    void press(int index) {
        if (index >= 0 && index < N) ++counts_[index];
    }
    uint32_t count(int index) const { return counts_[index]; }

private:
    std::array<uint32_t, N> counts_{};
};

// One device's view of the counts.
template <int N>
class PressLatch {
public:
    // Presses before this point (before the device was acquired) are not
    // the reader's to see.
    void catchUp(const PressCounts<N>& counts) {
        for (int i = 0; i < N; ++i) seen_[i] = counts.count(i);
    }
    // Sets bit 7 of `state[i]` for every press not yet seen; then all are seen.
    void apply(const PressCounts<N>& counts, uint8_t* state) {
        for (int i = 0; i < N; ++i) {
            if (seen_[i] != counts.count(i)) state[i] |= 0x80;
            seen_[i] = counts.count(i);
        }
    }

private:
    std::array<uint32_t, N> seen_{};
};
