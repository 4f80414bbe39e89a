#pragma once
// A bitmap font: up to 256 glyphs cut out of a grid image, one character per
// cell, each glyph's edges found from the alpha of its texels. The graphics
// device owns the loaded fonts in its font slots.
#include <cstdint>
#include <memory>

#include "engine/font/GlyphGrid.h"
#include "platform/gfx/Gfx.h"

class Texture;

class ImageFont {
public:
    // Loads the image as A8R8G8B8 and finds the glyph of codes[i] in cell i;
    // the texture drawn from holds the cells apart (SpreadCells.h). Null when
    // the image cannot be loaded or the cells do not fit it.
    static ImageFont* load(const char* file, GfxDevice* device, const uint8_t* codes, int count,
                           int cellWidth, int cellHeight);
    // `load` with the consecutive codes first .. last.
    static ImageFont* create(const char* file, GfxDevice* device, int firstCode, int lastCode,
                             int cellWidth, int cellHeight);
    virtual ~ImageFont();

    void setSpacing(float characterGap, float lineGap) { grid_.setSpacing(characterGap, lineGap); }
    void setBaseScale(float factor) { grid_.setBaseScale(factor); }
    void setSizeFactor(float factor) { grid_.setSizeFactor(factor); }
    void setFixedPitch(bool on) { grid_.fixedPitch = on; }

    // Width and height in pixels; false for a missing text.
    bool measureText(const char* text, int& width, int& height) const { return grid_.measureText(text, width, height); }
    // Locks both buffers whole (discard) and writes the quads from their
    // start; returns the triangle count.
    int buildTextQuads(GfxVertexBuffer* vertices, GfxIndexBuffer* indices, float x, float y, float z,
                       uint32_t colour, const char* text) const;

    Texture* getTexture() const { return texture_.get(); }
    const GlyphGrid& grid() const { return grid_; }

private:
    ImageFont() = default;
    std::unique_ptr<Texture> texture_;
    GlyphGrid grid_;
};
