#include "tools/fontgen/BitmapFontGen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/font/FontFace.h"

namespace {

constexpr uint8_t kMarkerAlpha = 4;

struct InkBounds {
    int top = INT_MAX;     // rows above the baseline are negative
    int bottom = INT_MIN;  // exclusive
    int widest = 0;        // widest of ink and advance
};

InkBounds boundsOf(const FontFace& face, const std::string& characters) {
    InkBounds b;
    for (unsigned char c : characters) {
        GlyphImage g;
        if (!face.render(c, g)) continue;
        b.widest = std::max(b.widest, g.advance);
        if (g.width == 0 || g.rows == 0) continue;
        b.widest = std::max(b.widest, std::max(g.advance, g.left + g.width) - std::min(0, g.left));
        b.top = std::min(b.top, -g.top);
        b.bottom = std::max(b.bottom, -g.top + g.rows);
    }
    return b;
}

void putTexel(FontImage& image, int x, int y, uint8_t alpha) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    uint8_t* t = &image.bgra[(static_cast<size_t>(y) * image.width + x) * 4];
    t[3] = std::max(t[3], alpha);
}

}  // namespace

std::vector<BitmapFontSpec> standardBitmapFonts() {
    std::string normal;
    for (int c = 32; c <= 127; ++c) normal.push_back(static_cast<char>(c));
    return {
        {"normal.tga", normal, 36, 36, 14, 7, false},
        {"time.tga", "0123456789:", 46, 64, 11, 1, true},
        {"position.tga", "0123456789ndrsth", 32, 64, 16, 1, true},
    };
}

std::string bitmapFontFaceFile(bool bold) {
    const std::string file = findFaceFile("DejaVu Sans", bold, false);
    std::unique_ptr<FontFace> face = FontFace::openFile(file, 16);
    if (!face || face->familyName() != "DejaVu Sans") return {};
    return file;
}

std::string bitmapFontLicenceFile() { return "/usr/share/doc/fonts-dejavu-core/copyright"; }

bool renderBitmapFont(const BitmapFontSpec& spec, const std::string& faceFile, FontImage& out) {
    if (spec.cellWidth <= 2 || spec.cellHeight <= 2 || spec.columns <= 0 || spec.rows <= 0) return false;
    if (spec.characters.size() > static_cast<size_t>(spec.columns) * spec.rows) return false;

    std::unique_ptr<FontFace> face;
    InkBounds bounds;
    for (int em = spec.cellHeight * 2; em >= 4; --em) {
        std::unique_ptr<FontFace> candidate = FontFace::openFile(faceFile, em);
        if (!candidate) return false;
        const InkBounds b = boundsOf(*candidate, spec.characters);
        if (b.bottom - b.top <= spec.cellHeight - 2 && b.widest <= spec.cellWidth - 2) {
            face = std::move(candidate);
            bounds = b;
            break;
        }
    }
    if (!face) return false;

    out.width = spec.cellWidth * spec.columns;
    out.height = spec.cellHeight * spec.rows;
    out.bgra.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < out.bgra.size(); i += 4) out.bgra[i] = out.bgra[i + 1] = out.bgra[i + 2] = 0xFF;

    const int baselineInCell = (spec.cellHeight - (bounds.bottom - bounds.top)) / 2 - bounds.top;
    for (size_t i = 0; i < spec.characters.size(); ++i) {
        const unsigned char c = spec.characters[i];
        const int x0 = spec.cellWidth * static_cast<int>(i % spec.columns);
        const int y0 = spec.cellHeight * static_cast<int>(i / spec.columns);
        GlyphImage g;
        if (!face->hasGlyph(c) || !face->render(c, g)) continue;
        const int inkLeft = std::min(0, g.left);
        const int span = std::max(g.advance, g.left + g.width) - inkLeft;
        const int penX = x0 + (spec.cellWidth - span) / 2 - inkLeft;
        const int baseline = y0 + baselineInCell;
        for (int row = 0; row < g.rows; ++row) {
            for (int col = 0; col < g.width; ++col) {
                putTexel(out, penX + g.left + col, baseline - g.top + row,
                         g.coverage[static_cast<size_t>(row) * g.width + col]);
            }
        }
        // The image font takes a glyph as its ink plus a column either side:
        // markers one column inside the advance make it as wide as the advance.
        if (g.advance >= 3) {
            putTexel(out, penX + 1, baseline - 1, kMarkerAlpha);
            putTexel(out, penX + g.advance - 2, baseline - 1, kMarkerAlpha);
        }
    }
    return true;
}

bool writeTga(const std::string& path, const FontImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
        image.bgra.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint8_t header[18] = {};
    header[2] = 2;  // uncompressed true colour
    header[12] = static_cast<uint8_t>(image.width & 0xFF);
    header[13] = static_cast<uint8_t>(image.width >> 8);
    header[14] = static_cast<uint8_t>(image.height & 0xFF);
    header[15] = static_cast<uint8_t>(image.height >> 8);
    header[16] = 32;
    header[17] = 8;  // eight alpha bits, rows from the bottom
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int y = image.height - 1; ok && y >= 0; --y) {
        ok = std::fwrite(&image.bgra[y * rowBytes], 1, rowBytes, file) == rowBytes;
    }
    ok = std::fclose(file) == 0 && ok;
    return ok;
}
