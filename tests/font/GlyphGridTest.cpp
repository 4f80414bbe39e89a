#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/font/GlyphGrid.h"
#include "engine/font/SpreadCells.h"

namespace {

// A font image on the CPU: A8R8G8B8 texels, all transparent at first.
struct Image {
    int width, height;
    std::vector<uint8_t> bits;
    Image(int w, int h) : width(w), height(h), bits(size_t(w) * h * 4, 0) {}
    void ink(int x, int y, uint8_t alpha = 255) { bits[(size_t(y) * width + x) * 4 + 3] = alpha; }
    void column(int x, int y0, int y1, uint8_t alpha = 255) {
        for (int y = y0; y < y1; ++y) ink(x, y, alpha);
    }
    TexelView view() const { return {bits.data(), width, height, width * 4}; }
};

std::vector<uint8_t> codes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(GlyphGrid, GlyphEdgesComeFromInk) {
    // 4 cells of 36 x 36 across, 2 down.
    Image img(144, 72);
    img.column(0, 5, 20);                    // 'a': only the first column
    for (int x = 36; x < 72; ++x) img.column(x, 0, 36);  // 'b': every column
    img.column(80, 3, 4);                    // 'c': columns 80 .. 90
    img.column(90, 3, 4);
    img.column(110, 0, 36, 2);               // 'd': too faint, no glyph
    img.ink(0, 40, 3);                       // 'e' (row 1, cell 0): alpha 3 counts
    GlyphGrid g;
    ASSERT_TRUE(g.scan(img.view(), codes("abcde"), 36, 36));
    EXPECT_EQ(g.gridColumns, 4);
    EXPECT_EQ(g.gridRows, 2);

    EXPECT_EQ(g.glyph('a').left, 0);
    EXPECT_EQ(g.glyph('a').width, 3);
    EXPECT_EQ(g.glyph('b').left, 36);
    EXPECT_EQ(g.glyph('b').width, 36);
    EXPECT_EQ(g.glyph('c').left, 79);
    EXPECT_EQ(g.glyph('c').width, 13);
    EXPECT_EQ(g.glyph('c').top, 0);
    EXPECT_EQ(g.glyph('c').height, 36);
    EXPECT_EQ(g.glyph('d').width, 0);
    EXPECT_EQ(g.glyph('e').left, 0);
    EXPECT_EQ(g.glyph('e').top, 36);
    EXPECT_EQ(g.glyph('e').width, 3);
    EXPECT_EQ(g.maxGlyphWidth, 36);

    // Texel centres, (i + 0.5) / W: a coordinate off the centre would blend
    // in the neighbouring column or row.
    const GlyphCell& c = g.glyph('c');
    EXPECT_FLOAT_EQ(c.uLeft, 79.5f / 144);
    EXPECT_FLOAT_EQ(c.uRight, 91.5f / 144);
    EXPECT_FLOAT_EQ(c.vTop, 0.5f / 72);
    EXPECT_FLOAT_EQ(c.vBottom, 35.5f / 72);
}

TEST(GlyphGrid, LaterCellOfARepeatedCodeWinsAndSpareEntriesAreIgnored) {
    Image img(20, 10);  // two 10 x 10 cells
    img.column(2, 0, 10);
    img.column(15, 0, 10);
    GlyphGrid g;
    // Four entries for two cells: the last two have no cell and stay empty.
    ASSERT_TRUE(g.scan(img.view(), codes("xxyz"), 10, 10));
    EXPECT_EQ(g.glyph('x').left, 14);
    EXPECT_EQ(g.glyph('y').width, 0);
    EXPECT_EQ(g.glyph('z').width, 0);
}

TEST(GlyphGrid, RefusesGridsThatDoNotFit) {
    Image img(20, 10);
    GlyphGrid g;
    EXPECT_FALSE(g.scan(img.view(), codes("a"), 21, 10));  // no column
    EXPECT_FALSE(g.scan(img.view(), codes("a"), 10, 11));  // no row
    EXPECT_FALSE(g.scan(img.view(), codes("a"), 0, 10));
    EXPECT_FALSE(g.scan(img.view(), codes("a"), 10, -1));
    EXPECT_FALSE(g.scan(TexelView{}, codes("a"), 10, 10));
    EXPECT_EQ(g.gridColumns, 0);
    int w = -1, h = -1;
    EXPECT_TRUE(g.measureText("abc", w, h));  // an empty font measures without dividing by anything
    EXPECT_EQ(h, 0);
}

namespace {

// Cells of 10 x 20: 'i' 4 wide, 'm' 10 wide, the space 6 wide (faint ink).
GlyphGrid sampleFont() {
    Image img(40, 20);
    img.column(1, 0, 20);       // 'i' at 0 .. 3
    img.column(2, 0, 20);
    img.column(11, 0, 20);      // 'm' at 10 .. 19
    img.column(18, 0, 20);
    img.ink(21, 0, 4);          // ' ' at 20 .. 25
    img.ink(24, 0, 4);
    GlyphGrid g;
    EXPECT_TRUE(g.scan(img.view(), codes("im "), 10, 20));
    return g;
}

}  // namespace

TEST(GlyphGrid, MeasuresLinesWithGapsAndScale) {
    GlyphGrid g = sampleFont();
    EXPECT_EQ(g.glyph('i').width, 4);
    EXPECT_EQ(g.glyph('m').width, 10);
    EXPECT_EQ(g.glyph(' ').width, 6);
    int w = 0, h = 0;
    ASSERT_TRUE(g.measureText("mi m", w, h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    g.setSpacing(1, 3);
    ASSERT_TRUE(g.measureText("mi\nmmm", w, h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 43);
    g.setBaseScale(0.5f);
    g.setSizeFactor(1.5f);
    EXPECT_FLOAT_EQ(g.scale, 0.75f);
    ASSERT_TRUE(g.measureText("m", w, h));
    EXPECT_EQ(w, 9);   // 1 + 7.5 = 8.5, rounded
    EXPECT_EQ(h, 15);
    EXPECT_FALSE(g.measureText(nullptr, w, h));
}

TEST(GlyphGrid, QuadsFollowThePen) {
    GlyphGrid g = sampleFont();
    g.setSpacing(2, 5);
    std::vector<ScreenVertex> v(4 * 8);
    std::vector<uint16_t> idx(6 * 8);
    const int tris = g.buildTextQuads(v, idx, 100, 50, 0.5f, 0xFF112233, "i m\ni");
    ASSERT_EQ(tris, 6);  // the space draws no quad
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    EXPECT_FLOAT_EQ(v[0].z, 0.5f);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    EXPECT_EQ(v[0].colour, 0xFF112233u);
    EXPECT_FLOAT_EQ(v[1].x, 104);
    EXPECT_FLOAT_EQ(v[3].y, 70);
    EXPECT_FLOAT_EQ(v[0].u, g.glyph('i').uLeft);
    EXPECT_FLOAT_EQ(v[3].u, g.glyph('i').uRight);
    EXPECT_FLOAT_EQ(v[3].v, g.glyph('i').vBottom);
    // 'i' 4 + gap 2, space 6 + gap 2.
    EXPECT_FLOAT_EQ(v[4].x, 114);
    // New line: back to the start, 20 + 5 lower.
    EXPECT_FLOAT_EQ(v[8].x, 100);
    EXPECT_FLOAT_EQ(v[8].y, 75);
    const uint16_t expected[] = {4, 5, 6, 7, 6, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[6 + i], expected[i]);
}

TEST(GlyphGrid, FixedPitchCentresEachGlyphInTheWidest) {
    GlyphGrid g = sampleFont();
    g.fixedPitch = true;
    g.setSpacing(1, 0);
    std::vector<ScreenVertex> v(12);
    std::vector<uint16_t> idx(18);
    ASSERT_EQ(g.buildTextQuads(v, idx, 0, 0, 1, 0xFFFFFFFF, "imi"), 6);
    EXPECT_FLOAT_EQ(v[0].x, 3);    // (10 - 4) / 2
    EXPECT_FLOAT_EQ(v[4].x, 11);   // 10 + 1
    EXPECT_FLOAT_EQ(v[8].x, 25);   // 22 + 3
    EXPECT_FLOAT_EQ(g.advanceOf('i'), g.advanceOf('m'));
    EXPECT_FLOAT_EQ(g.advanceOf(' '), 11);
}

TEST(GlyphGrid, CharactersWithoutGlyphMeasureAsTheyDraw) {
    GlyphGrid g = sampleFont();
    g.setSpacing(1, 0);
    // 'q' and the byte 0xE9 have no glyph; each takes a cell in both.
    const char text[] = "iq\xE9m";
    int w = 0, h = 0;
    ASSERT_TRUE(g.measureText(text, w, h));
    std::vector<ScreenVertex> v(16);
    std::vector<uint16_t> idx(24);
    ASSERT_EQ(g.buildTextQuads(v, idx, 0, 0, 1, 0xFFFFFFFF, text), 4);
    EXPECT_FLOAT_EQ(v[4].x, 25);  // 4 + 1, then two cells of 10
    EXPECT_EQ(w, 36);            // up to the end of 'm' and its gap
    EXPECT_FLOAT_EQ(v[5].x + g.characterGap, float(w));
}

TEST(GlyphGrid, QuadsStopAtTheBufferEnd) {
    GlyphGrid g = sampleFont();
    std::vector<ScreenVertex> v(8);
    std::vector<uint16_t> idx(9);
    EXPECT_EQ(g.buildTextQuads(v, idx, 0, 0, 1, 0xFFFFFFFF, "mmmm"), 2);
    EXPECT_EQ(g.buildTextQuads(v, idx, 0, 0, 1, 0xFFFFFFFF, nullptr), 0);
}

// Each cell is copied into a slot of its own with an empty margin of
// kSpreadMargin texels or more, in the colour of the cell's edge; the
// glyphs' coordinates move into the slots, their measures stay.
TEST(SpreadCells, CellsKeepTheirTexelsInSlotsWithEmptyMargins) {
    Image img(20, 20);  // 2 x 2 cells of 10 x 10
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) img.bits[(size_t(y) * 20 + x) * 4] = uint8_t(10 * x + y);  // blue marks the texel
    for (int x = 10; x < 20; ++x) img.ink(x, 9);  // 'b': an underscore on the bottom row of its cell
    img.column(2, 10, 20);                         // 'c': a bar in cell 2, below 'a' (empty)
    GlyphGrid g;
    ASSERT_TRUE(g.scan(img.view(), codes("abcd"), 10, 10));
    const SpreadLayout l = spreadLayoutOf(g);
    EXPECT_EQ(l.slotWidth % kSpreadMargin, 0);
    EXPECT_GE(l.slotWidth, 10 + 2 * kSpreadMargin);
    EXPECT_GE(l.slotHeight, 10 + 2 * kSpreadMargin);
    ASSERT_EQ(l.width, 2 * l.slotWidth);
    ASSERT_EQ(l.height, 2 * l.slotHeight);

    const std::vector<uint8_t> t = spreadTexels(img.view(), l);
    ASSERT_EQ(t.size(), size_t(l.width) * l.height * 4);
    auto at = [&](int x, int y) { return &t[(size_t(y) * l.width + x) * 4]; };
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const int sx = x % l.slotWidth - kSpreadMargin, sy = y % l.slotHeight - kSpreadMargin;
            const bool inCell = sx >= 0 && sx < 10 && sy >= 0 && sy < 10;
            const int cx = (x / l.slotWidth) * 10 + std::clamp(sx, 0, 9);
            const int cy = (y / l.slotHeight) * 10 + std::clamp(sy, 0, 9);
            ASSERT_EQ(at(x, y)[0], img.bits[(size_t(cy) * 20 + cx) * 4]) << x << ", " << y;
            ASSERT_EQ(at(x, y)[3], inCell ? img.bits[(size_t(cy) * 20 + cx) * 4 + 3] : 0) << x << ", " << y;
        }

    GlyphGrid before = g;
    useSpreadTexture(g, l);
    const GlyphCell& c = g.glyph('c');
    EXPECT_EQ(c.left, before.glyph('c').left);
    EXPECT_EQ(c.width, before.glyph('c').width);
    EXPECT_FLOAT_EQ(c.uLeft, (kSpreadMargin + 1 + 0.5f) / l.width);
    EXPECT_FLOAT_EQ(c.uRight, (kSpreadMargin + 3 + 0.5f) / l.width);
    EXPECT_FLOAT_EQ(c.vTop, (l.slotHeight + kSpreadMargin + 0.5f) / l.height);
    EXPECT_FLOAT_EQ(c.vBottom, (l.slotHeight + kSpreadMargin + 9.5f) / l.height);
    EXPECT_FLOAT_EQ(g.glyph('b').uLeft, (l.slotWidth + kSpreadMargin + 0.5f) / l.width);
    EXPECT_EQ(g.glyph('a').width, 0);

    EXPECT_EQ(spreadLayoutOf(GlyphGrid()).width, 0);
}
