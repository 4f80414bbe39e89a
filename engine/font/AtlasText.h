#pragma once
// Text laid out with the glyph atlas of the text font (the characters 32 to
// 255, one texture): measuring, and the quads of a text in batches that fit
// the font's own buffers.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/render/ScreenVertex.h"
#include "platform/font/TextAtlas.h"

struct AtlasMetrics {
    const std::array<AtlasCoords, kAtlasCharCount>* texCoords = nullptr;
    float textureWidth = 0;
    float textureHeight = 0;
    float renderScale = 1.0f;
};

// The font's buffers hold 1500 vertices and 1500 indices; a batch is drawn
// once more than 1494 indices are written, so each batch holds at most 250
// characters.
inline constexpr int kAtlasBatchVertices = 1500;
inline constexpr int kAtlasBatchIndices = 1500;
inline constexpr int kAtlasBatchFlushAfter = 1494;

// Width of the widest line and height of all lines in pixels, truncated, as
// the text is drawn. False for a missing text or font.
bool measureAtlasText(const AtlasMetrics& font, const char* text, int& width, int& height);

// The quads of `text` with the pen starting at (x, y), four vertices and six
// indices per character of 32 or above; characters that do not fit the
// buffers are left out. Returns the triangle count.
int buildAtlasTextQuads(const AtlasMetrics& font, std::span<ScreenVertex> vertices, std::span<uint16_t> indices,
                        float x, float y, uint32_t colour, const char* text);

// Builds the quads of `text` into batches of the font's buffers. `flush` gets
// each batch (vertex count, triangle count) once more than 1494 indices are
// written and once at the end when anything is left, and hands back the
// buffers to fill next; it returns false to stop. Returns the batch count.
using AtlasFlush = std::function<bool(int vertexCount, int triangleCount, std::span<ScreenVertex>& vertices,
                                      std::span<uint16_t>& indices)>;
int buildAtlasTextBatches(const AtlasMetrics& font, float x, float y, uint32_t colour, const char* text,
                          std::span<ScreenVertex> vertices, std::span<uint16_t> indices, const AtlasFlush& flush);
