#pragma once
// The glyph texture of the text font: the characters 32 to 255 (bytes of the
// Windows-1252 code page) packed into one square A4R4G4B4 image, with the
// texture coordinates of each character.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/system/ResultCodes.h"

inline constexpr int kAtlasFirstChar = 32;
inline constexpr int kAtlasCharCount = 224;  // 32 .. 255

// Style flag bits of a text font.
inline constexpr uint32_t kTextStyleBold = 1;
inline constexpr uint32_t kTextStyleItalic = 2;

// Texture coordinates of one character: uLeft, vTop, uRight, vBottom.
using AtlasCoords = std::array<float, 4>;

struct GlyphExtent {
    int cx = 0;  // advance width in pixels
    int cy = 0;  // line height in pixels
};

struct TextAtlas {
    int side = 0;
    std::vector<uint16_t> texels;  // side * side, rows top first
    std::array<AtlasCoords, kAtlasCharCount> texCoords{};
};

// The square texture side for a point size: above 24 points 1024, above 12
// points 512, else 256. When the device allows at most `maxTextureWidth`
// texels, the side is that maximum and `renderScale` the ratio to the chosen
// side; otherwise `renderScale` is 1.
int atlasSideForPointSize(uint32_t pointSize, int maxTextureWidth, float& renderScale);

// The em height in pixels of `pointSize` points at 96 dots per inch scaled by
// `renderScale`: pointSize * trunc(96 * renderScale) / 72, rounded.
int pixelHeightForPoints(uint32_t pointSize, float renderScale);

// Packs characters left to right in rows, one texel apart: a character that
// would end past the side (x + cx + 1 > side) starts a new row cy + 1 lower.
// Writes each character's top-left pixel and its texture coordinates.
struct PackedGlyph {
    int x = 0;
    int y = 0;
};
void packAtlas(int side, const std::array<GlyphExtent, kAtlasCharCount>& extents,
               std::array<PackedGlyph, kAtlasCharCount>& positions,
               std::array<AtlasCoords, kAtlasCharCount>& texCoords);

// The A4R4G4B4 texel for an 8-bit coverage value: white with the top four
// bits as alpha, or 0 where those bits are 0.
constexpr uint16_t atlasTexel(uint8_t coverage) {
    const uint16_t a = coverage >> 4;
    return a > 0 ? static_cast<uint16_t>(0x0FFF | (a << 12)) : 0;
}

// Renders the atlas of a face in white on transparent. RC_FAIL when no
// installed face stands for `faceName`, RC_INVALIDARG for a side of 0 or less.
Result rasterizeTextAtlas(std::string_view faceName, uint32_t pointSize, uint32_t styleFlags, float renderScale,
                          int side, TextAtlas& out);
