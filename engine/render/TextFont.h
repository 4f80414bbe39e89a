#pragma once
// The text font of the graphics device: the characters 32 to 255 of a face
// rasterised into one A4R4G4B4 texture, drawn from its own dynamic buffers.
// Usable for measuring once createGlyphTexture has run, for drawing once
// createBuffers has run too.
#include <array>
#include <cstdint>
#include <string>

#include "engine/font/AtlasText.h"
#include "platform/gfx/Gfx.h"

// Flag of TextFont::drawText: linear filtering of the glyphs.
inline constexpr uint32_t kTextDrawLinear = 4;

class TextFont {
public:
    TextFont(const char* faceName, uint32_t pointSize, uint32_t styleFlags);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // RC_FAIL when no face stands for the name; the device's code when the
    // texture cannot be made.
    Result createGlyphTexture(GfxDevice* device);
    Result createBuffers();
    Result releaseBuffers();
    Result releaseGlyphTexture();
    Result release();

    // RC_FAIL for a missing text or before createGlyphTexture.
    Result measureText(const char* text, int& width, int& height) const;
    // RC_FAIL without a device or buffers.
    Result drawText(float x, float y, uint32_t colour, const char* text, uint32_t flags);
    int buildTextQuads(GfxVertexBuffer* vertices, GfxIndexBuffer* indices, float x, float y, uint32_t colour,
                       const char* text) const;

    GfxTexture* getGlyphTexture() const { return glyphTexture_; }
    uint32_t getPointSize() const { return pointSize_; }
    uint32_t getTextureWidth() const { return textureWidth_; }
    uint32_t getTextureHeight() const { return textureHeight_; }
    float getRenderScale() const { return renderScale_; }
    const std::array<AtlasCoords, kAtlasCharCount>& getTexCoords() const { return texCoords_; }

private:
    AtlasMetrics metrics() const;

    std::string faceName_;
    uint32_t pointSize_;
    uint32_t styleFlags_;
    GfxDevice* device_ = nullptr;
    GfxTexture* glyphTexture_ = nullptr;
    GfxVertexBuffer* vertexBuffer_ = nullptr;
    GfxIndexBuffer* indexBuffer_ = nullptr;
    uint32_t textureWidth_ = 0;
    uint32_t textureHeight_ = 0;
    float renderScale_ = 1.0f;
    std::array<AtlasCoords, kAtlasCharCount> texCoords_{};
};
