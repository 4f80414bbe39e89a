#pragma once
// Rasterised glyphs of an installed scalable font, through FreeType. Face
// names are the ones the game's data and code use ("Verdana"); they are
// matched to a free face installed on the system.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One glyph as 8-bit coverage, rows top first. `left` and `top` place the
// bitmap relative to the pen on the baseline (top is upwards, in pixels).
struct GlyphImage {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int advance = 0;  // whole pixels
    std::vector<uint8_t> coverage;
};

// The file of the installed face that stands for `faceName` in the given
// style, found through fontconfig and, failing that, in the usual folder of
// the DejaVu fonts. Empty when nothing usable is installed.
std::string findFaceFile(std::string_view faceName, bool bold, bool italic);

// The free family a Windows face name is drawn with ("Verdana" -> "DejaVu Sans").
std::string freeFamilyFor(std::string_view faceName);

class FontFace {
public:
    // Opens `file` with an em of `pixelHeight` pixels; null when the file is
    // not a usable scalable font or the size is not positive.
    static std::unique_ptr<FontFace> openFile(const std::string& file, int pixelHeight);
    // findFaceFile, then openFile.
    static std::unique_ptr<FontFace> open(std::string_view faceName, int pixelHeight, bool bold, bool italic);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& file() const { return file_; }
    std::string familyName() const;
    int ascent() const { return ascent_; }    // pixels above the baseline
    int descent() const { return descent_; }  // pixels below it (positive)
    int lineHeight() const { return ascent_ + descent_; }

    bool hasGlyph(uint32_t codepoint) const;
    // Renders an antialiased glyph (the face's missing-glyph shape for a code
    // point it lacks). False only when FreeType fails.
    bool render(uint32_t codepoint, GlyphImage& out) const;
    int advance(uint32_t codepoint) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl, std::string file);
    std::unique_ptr<Impl> impl_;
    std::string file_;
    int ascent_ = 0;
    int descent_ = 0;
};
