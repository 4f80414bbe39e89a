#pragma once
// Renders the game's three bitmap fonts from a free scalable face into grid
// images: one character per cell, row by row, white with the glyph's
// coverage as alpha. Each glyph also gets two faint texels (alpha below the
// text's alpha test) at the ends of its advance, so that the edges the image
// font finds give the face's own spacing.
#include <cstdint>
#include <string>
#include <vector>

struct BitmapFontSpec {
    std::string fileName;    // "normal.tga"
    std::string characters;  // in cell order
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;  // cells across the image
    int rows = 0;     // cells down
    bool bold = false;
};

// A8R8G8B8 texels, four bytes each (blue, green, red, alpha), rows top first.
struct FontImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

// "normal.tga" (codes 32-127, 36 x 36), "time.tga" ("0123456789:", 46 x 64)
// and "position.tga" (digits, then n d r s t h; 32 x 64).
std::vector<BitmapFontSpec> standardBitmapFonts();

// The DejaVu Sans file (bold or regular) the fonts are made from; empty when
// it is not installed.
std::string bitmapFontFaceFile(bool bold);

// The licence text that goes with the face files.
std::string bitmapFontLicenceFile();

// Renders one font at the largest em whose glyphs fit their cells with a
// texel to spare on every side. False when the face cannot be opened or
// nothing fits.
bool renderBitmapFont(const BitmapFontSpec& spec, const std::string& faceFile, FontImage& out);

// Writes an uncompressed 32-bit TGA (origin bottom left). False on any
// write error.
bool writeTga(const std::string& path, const FontImage& image);
