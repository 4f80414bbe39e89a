#pragma once
// Deterministic images for the reader and writer tests.
#include <cstdint>

#include "platform/image/Image.h"

// Every pixel different in every channel, alpha included unless `opaque`.
inline Image patternImage(int width, int height, bool opaque = false) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t a = opaque ? 0xFF : static_cast<uint32_t>(255 - (x * 7 + y * 3) % 256);
            image.setPixel(x, y, makeArgb(a, x * 16 + y, y * 9 + 3, (x ^ y) * 5));
        }
    }
    return image;
}

// Smooth colours that survive lossy compression within a few levels.
inline Image smoothImage(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, makeArgb(0xFF, 40 + x * 160 / width, 60 + y * 120 / height, 128));
    return image;
}
