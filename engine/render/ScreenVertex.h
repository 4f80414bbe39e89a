#pragma once
// The vertex of every 2D quad: screen elements and the text of both fonts.
// Pre-transformed (XYZRHW | DIFFUSE | TEX1), 28 bytes, copied to the device
// as bytes.
#include <cstdint>

struct ScreenVertex {
    float x = 0, y = 0;  // pixels
    float z = 0;
    float rhw = 1;
    uint32_t colour = 0xFFFFFFFF;  // A8R8G8B8
    float u = 0, v = 0;
};
static_assert(sizeof(ScreenVertex) == 28);

inline constexpr uint32_t kScreenVertexFormat = 0x144;

inline ScreenVertex makeScreenVertex(float x, float y, float z, float rhw, uint32_t colour, float u, float v) {
    return ScreenVertex{x, y, z, rhw, colour, u, v};
}
