#include "platform/font/TextAtlas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/font/FontFace.h"
#include "platform/font/Windows1252.h"

int atlasSideForPointSize(uint32_t pointSize, int maxTextureWidth, float& renderScale) {
    renderScale = 1.0f;
    int side = pointSize > 24 ? 1024 : pointSize > 12 ? 512 : 256;
    if (maxTextureWidth > 0 && maxTextureWidth < side) {
        renderScale = static_cast<float>(maxTextureWidth) / static_cast<float>(side);
        side = maxTextureWidth;
    }
    return side;
}

int pixelHeightForPoints(uint32_t pointSize, float renderScale) {
    const int64_t dpi = static_cast<int64_t>(std::trunc(96.0f * renderScale));
    const int64_t product = static_cast<int64_t>(pointSize) * dpi;
    return static_cast<int>((product + 36) / 72);
}

void packAtlas(int side, const std::array<GlyphExtent, kAtlasCharCount>& extents,
               std::array<PackedGlyph, kAtlasCharCount>& positions,
               std::array<AtlasCoords, kAtlasCharCount>& texCoords) {
    const float s = static_cast<float>(side);
    int x = 0;
    int y = 0;
    for (int i = 0; i < kAtlasCharCount; ++i) {
        const GlyphExtent& e = extents[i];
        if (x + e.cx + 1 > side) {
            x = 0;
            y += e.cy + 1;
        }
        positions[i] = {x, y};
        texCoords[i] = {x / s, y / s, (x + e.cx) / s, (y + e.cy) / s};
        x += e.cx + 1;
    }
}

Result rasterizeTextAtlas(std::string_view faceName, uint32_t pointSize, uint32_t styleFlags, float renderScale,
                          int side, TextAtlas& out) {
    if (side <= 0 || side > 16384) return RC_INVALIDARG;
    const int pixelHeight = pixelHeightForPoints(pointSize, renderScale);
    std::unique_ptr<FontFace> face = FontFace::open(faceName, pixelHeight, (styleFlags & kTextStyleBold) != 0,
                                                    (styleFlags & kTextStyleItalic) != 0);
    if (!face) return RC_FAIL;

    std::array<GlyphImage, kAtlasCharCount> glyphs;
    std::array<GlyphExtent, kAtlasCharCount> extents;
    for (int i = 0; i < kAtlasCharCount; ++i) {
        const uint32_t codepoint = windows1252ToUnicode(static_cast<uint8_t>(kAtlasFirstChar + i));
        face->render(codepoint, glyphs[i]);
        extents[i] = {glyphs[i].advance, face->lineHeight()};
    }
    std::array<PackedGlyph, kAtlasCharCount> positions;
    packAtlas(side, extents, positions, out.texCoords);

    out.side = side;
    out.texels.assign(static_cast<size_t>(side) * side, 0);
    for (int i = 0; i < kAtlasCharCount; ++i) {
        // Each character is drawn inside its own box, so overhanging ink
        // never reaches a neighbour; rows that fall off the texture are cut.
        const GlyphImage& g = glyphs[i];
        const int boxLeft = positions[i].x;
        const int boxTop = positions[i].y;
        const int boxRight = std::min(side, boxLeft + extents[i].cx);
        const int boxBottom = std::min(side, boxTop + extents[i].cy);
        const int originX = boxLeft + g.left;
        const int originY = boxTop + face->ascent() - g.top;
        for (int row = 0; row < g.rows; ++row) {
            const int ty = originY + row;
            if (ty < boxTop || ty >= boxBottom) continue;
            for (int col = 0; col < g.width; ++col) {
                const int tx = originX + col;
                if (tx < boxLeft || tx >= boxRight) continue;
                out.texels[static_cast<size_t>(ty) * side + tx] =
                    atlasTexel(g.coverage[static_cast<size_t>(row) * g.width + col]);
            }
        }
    }
    return RC_OK;
}
