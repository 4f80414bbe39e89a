#pragma once
// A linear volume fade on the 0-100 scale, shared by sound buffers and music
// streams. The target is set exactly once, when the fade ends; a fade of no
// duration ends at once. A fade that was never started does nothing.
#include <cstdint>
#include <optional>

struct VolumeFade {
    int32_t from = 0;
    int32_t to = 0;
    int32_t elapsedMs = 0;
    int32_t durationMs = 0;
    uint8_t finished = 1;

    void start(int32_t fromVolume, int32_t toVolume, int32_t duration) {
        from = fromVolume;
        to = toVolume;
        durationMs = duration;
        elapsedMs = 0;
        finished = 0;
    }

    // The volume to set after `ms` more milliseconds, if any.
    std::optional<int32_t> advance(int32_t ms) {
        if (finished) return std::nullopt;
        elapsedMs += ms;
        if (durationMs > 0 && elapsedMs <= durationMs) {
            float x = static_cast<float>(elapsedMs) / static_cast<float>(durationMs);
            return static_cast<int32_t>((1.0f - x) * static_cast<float>(from) + x * static_cast<float>(to));
        }
        finished = 1;
        return to;
    }
};
