#include "engine/font/GlyphGrid.h"

#include <algorithm>

namespace {

bool hasGlyph(const GlyphCell& g) { return g.width != 0 && g.height != 0; }

}  // namespace

float glyphTexelCentre(int index, int size) {
    return (static_cast<float>(index) + 0.5f) / static_cast<float>(size);
}

bool GlyphGrid::scan(const TexelView& texels, std::span<const uint8_t> codes, int cw, int ch) {
    if (!texels.bits || cw <= 0 || ch <= 0 || texels.width <= 0 || texels.height <= 0 ||
        texels.pitch < texels.width * 4)
        return false;
    const int columns = texels.width / cw;
    const int rows = texels.height / ch;
    if (columns <= 0 || rows <= 0) return false;
    gridColumns = columns;
    gridRows = rows;
    cellWidth = cw;
    cellHeight = ch;

    const int W = texels.width;
    const int H = texels.height;
    const size_t cells = static_cast<size_t>(columns) * rows;
    for (size_t i = 0; i < codes.size() && i < cells; ++i) {
        const int x0 = cw * static_cast<int>(i % columns);
        const int y0 = ch * static_cast<int>(i / columns);
        int minX = -1;
        int maxX = -1;
        for (int y = y0; y < y0 + ch; ++y) {
            const uint8_t* row = texels.bits + static_cast<ptrdiff_t>(y) * texels.pitch;
            for (int x = x0; x < x0 + cw; ++x) {
                if (row[x * 4 + 3] >= kInkAlpha) {
                    if (minX < 0 || x < minX) minX = x;
                    if (x > maxX) maxX = x;
                }
            }
        }
        if (minX < 0) continue;
        GlyphCell& g = glyphs[codes[i]];
        g.left = std::max(minX - 1, x0);
        g.width = std::min(maxX - minX + 3, cw);
        g.top = y0;
        g.height = ch;
        g.uLeft = glyphTexelCentre(g.left, W);
        g.vTop = glyphTexelCentre(g.top, H);
        g.uRight = glyphTexelCentre(g.left + g.width - 1, W);
        g.vBottom = glyphTexelCentre(g.top + ch - 1, H);
    }
    maxGlyphWidth = 0;
    for (const GlyphCell& g : glyphs) maxGlyphWidth = std::max(maxGlyphWidth, g.width);
    return true;
}

void GlyphGrid::setSpacing(float character, float line) {
    characterGap = character;
    lineGap = line;
}

void GlyphGrid::setBaseScale(float factor) {
    baseScale = factor;
    scale = baseScale * sizeFactor;
}

void GlyphGrid::setSizeFactor(float factor) {
    sizeFactor = factor;
    scale = baseScale * sizeFactor;
}

float GlyphGrid::advanceOf(uint8_t code) const {
    const float s = scale;
    if (code == ' ') {
        return fixedPitch ? characterGap + s * maxGlyphWidth : s * glyphs[static_cast<uint8_t>(' ')].width + characterGap;
    }
    const GlyphCell& g = glyphs[code];
    if (!hasGlyph(g)) return s * cellWidth;
    return fixedPitch ? s * maxGlyphWidth + characterGap : s * g.width + characterGap;
}

bool GlyphGrid::measureText(const char* text, int& width, int& height) const {
    if (!text) return false;
    const float s = scale;
    const float lineHeight = cellHeight * s;
    float w = 0;
    float widest = 0;
    float h = lineHeight;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            w = 0;
            h += lineHeight + lineGap;
        } else if (c == ' ' || hasGlyph(glyphs[c])) {
            w += characterGap + s * glyphs[c].width;
        } else {
            // Measured as drawn: a character without a glyph takes a cell.
            w += s * cellWidth;
        }
        widest = std::max(widest, w);
    }
    width = static_cast<int>(widest + 0.5f);
    height = static_cast<int>(h + 0.5f);
    return true;
}

int GlyphGrid::buildTextQuads(std::span<ScreenVertex> vertices, std::span<uint16_t> indices, float x, float y,
                              float z, uint32_t colour, const char* text) const {
    if (!text) return 0;
    const float s = scale;
    // 16-bit indices reach 16384 quads.
    const size_t maxQuads = std::min({vertices.size() / 4, indices.size() / 6, size_t{16384}});
    const float startX = x;
    size_t quads = 0;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            x = startX;
            y += s * cellHeight + lineGap;
            continue;
        }
        const GlyphCell& g = glyphs[c];
        if (c == ' ' || !hasGlyph(g)) {
            x += advanceOf(c);
            continue;
        }
        if (quads == maxQuads) break;
        const float gw = s * g.width;
        const float gh = s * g.height;
        const float start = x;
        if (fixedPitch) x += (s * maxGlyphWidth - gw) / 2;
        ScreenVertex* v = &vertices[quads * 4];
        v[0] = makeScreenVertex(x, y, z, 1.0f, colour, g.uLeft, g.vTop);
        v[1] = makeScreenVertex(x + gw, y, z, 1.0f, colour, g.uRight, g.vTop);
        v[2] = makeScreenVertex(x, y + gh, z, 1.0f, colour, g.uLeft, g.vBottom);
        v[3] = makeScreenVertex(x + gw, y + gh, z, 1.0f, colour, g.uRight, g.vBottom);
        const uint16_t b = static_cast<uint16_t>(quads * 4);
        uint16_t* i = &indices[quads * 6];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 3;
        i[4] = b + 2;
        i[5] = b + 1;
        ++quads;
        x = fixedPitch ? start + s * maxGlyphWidth + characterGap : x + gw + characterGap;
    }
    return static_cast<int>(quads * 2);
}
