#pragma once
// The texture an image font is drawn from. Image fonts are drawn scaled and
// mipmapped, and a filtered sample near a cell's edge reads texels beyond
// it: with the cells of the font image packed edge to edge, a glyph would
// show bits of its neighbours (the foot of an underscore over an 'm'). So
// the texture holds each cell in a slot of its own, kSpreadMargin empty
// texels or more on every side, with slot sizes a multiple of kSpreadMargin:
// no texel of the first kSpreadMipLevels levels then spans two slots, and no
// filtered read of a glyph reaches past its slot.
#include <cstdint>
#include <vector>

#include "engine/font/GlyphGrid.h"

inline constexpr int kSpreadMipLevels = 4;
inline constexpr int kSpreadMargin = 1 << (kSpreadMipLevels - 1);

struct SpreadLayout {
    int cellWidth = 0, cellHeight = 0;
    int columns = 0, rows = 0;
    int slotWidth = 0, slotHeight = 0;
    int width = 0, height = 0;  // of the texture
};

// The slots for the cells of a scanned grid; all zero for an empty grid.
SpreadLayout spreadLayoutOf(const GlyphGrid& grid);

// The texture's texels, four bytes each in the order blue, green, red, alpha,
// rows of width * 4 bytes: cell i of `texels` copied whole into slot i. The
// texels around a cell are transparent in the colour of the nearest cell
// texel, so that filtering at a glyph's edge blends in no foreign colour.
std::vector<uint8_t> spreadTexels(const TexelView& texels, const SpreadLayout& layout);

// Points the glyphs' texture coordinates into the spread texture; their
// `left`, `top`, `width` and `height` stay those of the font image.
void useSpreadTexture(GlyphGrid& grid, const SpreadLayout& layout);
