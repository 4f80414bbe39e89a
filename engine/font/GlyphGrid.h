#pragma once
// The glyphs of an image font: one character per cell of a grid image, each
// glyph's left and right edges found from the alpha of its texels. Measures
// texts and builds their quads; the image font object draws them.
#include <cstdint>
#include <span>

#include "engine/render/ScreenVertex.h"

struct GlyphCell {
    int32_t left = 0;    // texel column of the glyph's left edge in the font image
    int32_t top = 0;     // texel row of the cell's top in the font image
    int32_t width = 0;   // pixels; 0 = no glyph
    int32_t height = 0;  // the cell height
    float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;  // texel centres of the corners in the texture drawn from
};

// The texture coordinate of the centre of column or row `index` of a texture
// `size` texels long: (index + 0.5) / size. A coordinate that strays from the
// centre towards a neighbour blends that neighbour into the glyph's edge.
float glyphTexelCentre(int index, int size);

// A8R8G8B8 texels as a lock hands them out: four bytes per texel in the
// order blue, green, red, alpha; `pitch` bytes from one row to the next.
struct TexelView {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// A texel counts as ink from this alpha on; fainter texels are invisible
// under the text's alpha test yet still widen a glyph (the space of a font
// gets its advance that way).
inline constexpr uint8_t kInkAlpha = 3;

class GlyphGrid {
public:
    // Finds the glyphs of `codes` (entry i in cell i, row by row). False, with
    // nothing found, when the cells do not fit the image at least once across
    // and down. Entries past the last whole cell of the image stay empty.
    bool scan(const TexelView& texels, std::span<const uint8_t> codes, int cellWidth, int cellHeight);

    void setSpacing(float characterGap, float lineGap);
    void setBaseScale(float factor);
    void setSizeFactor(float factor);

    // Width of the widest line and height of all lines, in pixels, rounded.
    // False (nothing written) for a missing text.
    bool measureText(const char* text, int& width, int& height) const;

    // Builds the quads of `text` with the pen starting at (x, y): four
    // vertices and six indices per drawn character. Characters that do not
    // fit the buffers are left out. Returns the triangle count.
    int buildTextQuads(std::span<ScreenVertex> vertices, std::span<uint16_t> indices, float x, float y, float z,
                       uint32_t colour, const char* text) const;

    // The advance of one character, as drawn.
    float advanceOf(uint8_t code) const;

    const GlyphCell& glyph(uint8_t code) const { return glyphs[code]; }

    GlyphCell glyphs[256];
    int32_t gridColumns = 0, gridRows = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    float characterGap = 0;
    float lineGap = 0;
    int32_t maxGlyphWidth = 0;
    bool fixedPitch = false;  // every character advances by the widest glyph, centred in it
    float baseScale = 1.0f;
    float sizeFactor = 1.0f;
    float scale = 1.0f;  // baseScale * sizeFactor
};
