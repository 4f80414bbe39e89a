#pragma once
// A decoded image on the processor: A8R8G8B8 words, top row first, no padding.
#include <cstdint>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    // A width x height image of zero pixels (transparent black).
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0u) {}

    bool empty() const { return pixels.empty(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Out-of-range reads give 0 and out-of-range writes are dropped.
    uint32_t pixel(int x, int y) const { return contains(x, y) ? pixels[index(x, y)] : 0u; }
    void setPixel(int x, int y, uint32_t argb) {
        if (contains(x, y)) pixels[index(x, y)] = argb;
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
};

inline uint8_t alphaOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }
inline uint8_t redOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 16); }
inline uint8_t greenOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 8); }
inline uint8_t blueOf(uint32_t argb) { return static_cast<uint8_t>(argb); }
inline uint32_t makeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}
