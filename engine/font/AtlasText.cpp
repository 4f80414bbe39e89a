#include "engine/font/AtlasText.h"

#include <algorithm>
#include <cmath>

namespace {

bool usable(const AtlasMetrics& font) { return font.texCoords && font.renderScale > 0; }

const AtlasCoords& coordsOf(const AtlasMetrics& font, uint8_t c) { return (*font.texCoords)[c - kAtlasFirstChar]; }

float lineHeightOf(const AtlasMetrics& font) {
    const AtlasCoords& space = coordsOf(font, ' ');
    return (space[3] - space[1]) * font.textureHeight / font.renderScale;
}

// Writes one character's quad at the pen and returns its width.
float writeQuad(const AtlasMetrics& font, uint8_t c, float x, float y, uint32_t colour, ScreenVertex* v,
                uint16_t* idx, uint16_t base) {
    const AtlasCoords& t = coordsOf(font, c);
    const float w = (t[2] - t[0]) * font.textureWidth / font.renderScale;
    const float h = (t[3] - t[1]) * font.textureHeight / font.renderScale;
    v[0] = makeScreenVertex(x - 0.5f, y + h - 0.5f, 0.9f, 1.0f, colour, t[0], t[3]);
    v[1] = makeScreenVertex(x - 0.5f, y - 0.5f, 0.9f, 1.0f, colour, t[0], t[1]);
    v[2] = makeScreenVertex(x + w - 0.5f, y + h - 0.5f, 0.9f, 1.0f, colour, t[2], t[3]);
    v[3] = makeScreenVertex(x + w - 0.5f, y - 0.5f, 0.9f, 1.0f, colour, t[2], t[1]);
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
    idx[3] = base + 3;
    idx[4] = base + 2;
    idx[5] = base + 1;
    return w;
}

}  // namespace

bool measureAtlasText(const AtlasMetrics& font, const char* text, int& width, int& height) {
    if (!text || !usable(font)) return false;
    // Measured at the size drawn, which differs from the atlas size when the
    // device could not hold the full-size texture.
    const float lineHeight = lineHeightOf(font);
    float line = 0;
    float widest = 0;
    int lines = 1;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        } else if (c >= kAtlasFirstChar) {
            const AtlasCoords& t = coordsOf(font, c);
            line += (t[2] - t[0]) * font.textureWidth / font.renderScale;
        }
    }
    widest = std::max(widest, line);
    width = static_cast<int>(widest);
    height = static_cast<int>(lineHeight * lines);
    return true;
}

int buildAtlasTextQuads(const AtlasMetrics& font, std::span<ScreenVertex> vertices, std::span<uint16_t> indices,
                        float x, float y, uint32_t colour, const char* text) {
    if (!text || !usable(font)) return 0;
    const size_t maxQuads = std::min({vertices.size() / 4, indices.size() / 6, size_t{16384}});
    const float startX = x;
    size_t quads = 0;
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            x = startX;
            y += lineHeightOf(font);
            continue;
        }
        if (c < kAtlasFirstChar) continue;
        if (quads == maxQuads) break;
        x += writeQuad(font, c, x, y, colour, &vertices[quads * 4], &indices[quads * 6],
                       static_cast<uint16_t>(quads * 4));
        ++quads;
    }
    return static_cast<int>(quads * 2);
}

int buildAtlasTextBatches(const AtlasMetrics& font, float x, float y, uint32_t colour, const char* text,
                          std::span<ScreenVertex> vertices, std::span<uint16_t> indices, const AtlasFlush& flush) {
    if (!text || !usable(font)) return 0;
    const float startX = x;
    int batches = 0;
    int quads = 0;
    auto fits = [&] {
        return vertices.size() >= static_cast<size_t>(quads + 1) * 4 &&
               indices.size() >= static_cast<size_t>(quads + 1) * 6;
    };
    for (const char* p = text; *p; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        if (c == '\n') {
            x = startX;
            y += lineHeightOf(font);
            continue;
        }
        if (c < kAtlasFirstChar) continue;
        if (!fits()) return batches;
        x += writeQuad(font, c, x, y, colour, &vertices[quads * 4], &indices[quads * 6],
                       static_cast<uint16_t>(quads * 4));
        ++quads;
        if (quads * 6 > kAtlasBatchFlushAfter) {
            ++batches;
            const int vertexCount = quads * 4;
            const int triangles = quads * 2;
            quads = 0;
            if (!flush(vertexCount, triangles, vertices, indices)) return batches;
        }
    }
    if (quads > 0) {
        ++batches;
        flush(quads * 4, quads * 2, vertices, indices);
    }
    return batches;
}
