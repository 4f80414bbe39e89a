#pragma once
// A cursor image in the shape of a classic cursor resource: an AND mask and
// a colour bitmap, or for a monochrome cursor one mask bitmap twice the
// cursor's height whose upper half is the AND mask and lower half the colour
// (a set bit is white).
#include <cstdint>
#include <vector>

struct CursorIcon {
    int width = 0;
    int height = 0;  // of the mask bitmap
    int hotX = 0, hotY = 0;
    std::vector<uint8_t> mask;     // width x height, non-zero where the AND bit is set, rows top first
    std::vector<uint32_t> colour;  // width x height 0x00RRGGBB, rows top first; empty when monochrome

    bool monochrome() const { return colour.empty(); }
};

// The ordinary arrow pointer of the game window.
CursorIcon arrowCursorIcon();
