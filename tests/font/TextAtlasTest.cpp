#include <gtest/gtest.h>

#include "platform/font/FontFace.h"
#include "platform/font/TextAtlas.h"
#include "platform/font/Windows1252.h"

TEST(Windows1252, MapsTheHighRowAndKeepsLatin1) {
    struct Case {
        uint8_t byte;
        uint32_t codepoint;
    } cases[] = {{'A', 'A'}, {0x80, 0x20AC}, {0x81, 0x81}, {0x8A, 0x160}, {0x96, 0x2013},
                 {0x9F, 0x178}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF}};
    for (const Case& c : cases) EXPECT_EQ(windows1252ToUnicode(c.byte), c.codepoint) << int(c.byte);
}

TEST(TextAtlas, SideFollowsPointSizeAndDeviceLimit) {
    struct Case {
        uint32_t points;
        int maxWidth;
        int side;
        float scale;
    } cases[] = {{10, 4096, 256, 1}, {12, 4096, 256, 1}, {13, 4096, 512, 1}, {24, 4096, 512, 1},
                 {25, 4096, 1024, 1}, {25, 512, 512, 0.5f}, {10, 0, 256, 1}};
    for (const Case& c : cases) {
        float scale = 0;
        EXPECT_EQ(atlasSideForPointSize(c.points, c.maxWidth, scale), c.side) << c.points;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.points;
    }
    EXPECT_EQ(pixelHeightForPoints(10, 1.0f), 13);
    EXPECT_EQ(pixelHeightForPoints(8, 1.0f), 11);
    EXPECT_EQ(pixelHeightForPoints(12, 1.0f), 16);
    EXPECT_EQ(pixelHeightForPoints(12, 0.5f), 8);
}

TEST(TextAtlas, PackingWrapsWhenTheGapWouldPassTheSide) {
    std::array<GlyphExtent, kAtlasCharCount> extents;
    extents.fill({5, 7});
    std::array<PackedGlyph, kAtlasCharCount> pos;
    std::array<AtlasCoords, kAtlasCharCount> coords;

    packAtlas(20, extents, pos, coords);
    EXPECT_EQ(pos[0].x, 0);
    EXPECT_EQ(pos[1].x, 6);
    EXPECT_EQ(pos[2].x, 12);
    EXPECT_EQ(pos[3].x, 0);  // 18 + 5 + 1 > 20
    EXPECT_EQ(pos[3].y, 8);
    EXPECT_FLOAT_EQ(coords[3][0], 0.0f);
    EXPECT_FLOAT_EQ(coords[3][1], 8 / 20.0f);
    EXPECT_FLOAT_EQ(coords[3][2], 5 / 20.0f);
    EXPECT_FLOAT_EQ(coords[3][3], 15 / 20.0f);

    packAtlas(18, extents, pos, coords);  // 12 + 5 + 1 == 18 still fits
    EXPECT_EQ(pos[2].x, 12);
    EXPECT_EQ(pos[2].y, 0);
    EXPECT_EQ(pos[3].y, 8);
}

TEST(TextAtlas, RendersDejaVuForVerdana) {
    EXPECT_EQ(freeFamilyFor("verdana"), "DejaVu Sans");
    const std::string file = findFaceFile("Verdana", false, false);
    ASSERT_FALSE(file.empty());
    auto face = FontFace::openFile(file, 13);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->familyName(), "DejaVu Sans");

    TextAtlas atlas;
    ASSERT_EQ(rasterizeTextAtlas("Verdana", 10, 0, 1.0f, 256, atlas), RC_OK);
    ASSERT_EQ(atlas.texels.size(), 256u * 256u);
    for (uint16_t t : atlas.texels) ASSERT_TRUE(t == 0 || (t & 0x0FFF) == 0x0FFF) << std::hex << t;

    auto inkIn = [&](int c) {
        const AtlasCoords& t = atlas.texCoords[c - kAtlasFirstChar];
        int ink = 0;
        for (int y = int(t[1] * 256); y < int(t[3] * 256); ++y)
            for (int x = int(t[0] * 256); x < int(t[2] * 256); ++x) ink += atlas.texels[y * 256 + x] != 0;
        return ink;
    };
    EXPECT_GT(inkIn('A'), 10);
    EXPECT_GT(inkIn(0x80), 10);  // the euro sign
    EXPECT_GT(inkIn(0xE9), 10);
    EXPECT_EQ(inkIn(' '), 0);
    for (const AtlasCoords& t : atlas.texCoords) {
        EXPECT_LE(t[2], 1.0f);
        EXPECT_LE(t[3], 1.0f);
        EXPECT_FLOAT_EQ(t[3] - t[1], atlas.texCoords[0][3] - atlas.texCoords[0][1]);
    }
    // Bold is wider than regular.
    TextAtlas bold;
    ASSERT_EQ(rasterizeTextAtlas("Verdana", 10, kTextStyleBold, 1.0f, 256, bold), RC_OK);
    EXPECT_GT(bold.texCoords['M' - 32][2] - bold.texCoords['M' - 32][0],
              atlas.texCoords['M' - 32][2] - atlas.texCoords['M' - 32][0]);

    EXPECT_EQ(rasterizeTextAtlas("Verdana", 10, 0, 1.0f, 0, atlas), RC_INVALIDARG);
}

TEST(TextAtlas, SmallSideCutsRowsInsteadOfOverrunning) {
    TextAtlas atlas;
    ASSERT_EQ(rasterizeTextAtlas("Verdana", 40, 0, 1.0f, 64, atlas), RC_OK);
    EXPECT_EQ(atlas.texels.size(), 64u * 64u);
}
