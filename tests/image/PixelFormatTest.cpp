#include "platform/image/PixelFormat.h"

#include <gtest/gtest.h>

TEST(PixelFormat, PackColourDropsLowBits) {
    struct Case {
        uint32_t format;
        uint32_t packed;
    };
    // a, r, g, b = 0xC3, 0x9F, 0x5B, 0x27
    const Case cases[] = {
        {IMGFMT_A8R8G8B8, 0xC39F5B27}, {IMGFMT_X8R8G8B8, 0xC39F5B27},
        {IMGFMT_R5G6B5, (0x9Fu >> 3) << 11 | (0x5Bu >> 2) << 5 | (0x27u >> 3)},
        {IMGFMT_X1R5G5B5, (0x9Fu >> 3) << 10 | (0x5Bu >> 3) << 5 | (0x27u >> 3)},
        {IMGFMT_A1R5G5B5, 1u << 15 | (0x9Fu >> 3) << 10 | (0x5Bu >> 3) << 5 | (0x27u >> 3)},
        {IMGFMT_A4R4G4B4, 0xC952},
        {IMGFMT_A8L8, 0xC39F},
    };
    for (const Case& c : cases) {
        uint32_t packed = 0x12345678;
        ASSERT_TRUE(packColour(c.format, 0xC3, 0x9F, 0x5B, 0x27, packed)) << c.format;
        EXPECT_EQ(packed, c.packed) << c.format;
    }
    uint32_t unchanged = 0x12345678;
    EXPECT_FALSE(packColour(IMGFMT_V8U8, 1, 2, 3, 4, unchanged));
    EXPECT_FALSE(packColour(20, 1, 2, 3, 4, unchanged));
    EXPECT_EQ(unchanged, 0x12345678u);
}

TEST(PixelFormat, ExpandTexelEdgeCases) {
    struct Case {
        uint32_t format, texel, argb;
    };
    const Case cases[] = {
        {IMGFMT_A8R8G8B8, 0x80FF0010, 0x80FF0010},
        {IMGFMT_X8R8G8B8, 0x00123456, 0x00123456},
        // Full five- and six-bit channels fall just short of 255.
        {IMGFMT_R5G6B5, 0xFFFF, 0x00FEFEFE},
        {IMGFMT_X1R5G5B5, 0x7FFF, 0x00FEFEFE},
        {IMGFMT_X1R5G5B5, 0xFFFF, 0x00FEFEFE},
        {IMGFMT_A1R5G5B5, 0xFFFF, 0xFFFEFEFE},
        {IMGFMT_A1R5G5B5, 0x7C00, 0x00FE0000},
        // 1 x 8.225806 and 1 x 4.047619 truncate to 8 and 4.
        {IMGFMT_R5G6B5, 0x0821, 0x00080408},
        {IMGFMT_A4R4G4B4, 0xF00F, 0xF00000F0},
        {IMGFMT_A8L8, 0x7F40, 0x7F404040},
        {IMGFMT_V8U8, 0x1234, 0},
        {99, 0xFFFF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(expandTexel(c.format, c.texel), c.argb) << c.format << " " << c.texel;
}

TEST(PixelFormat, FiveAndSixBitChannelsSurviveAReadAndRepack) {
    for (uint32_t v = 0; v < 32; ++v) {
        uint32_t argb = expandTexel(IMGFMT_X1R5G5B5, v << 10 | v << 5 | v);
        uint32_t packed = 0;
        packColour(IMGFMT_X1R5G5B5, 0, redOf(argb), greenOf(argb), blueOf(argb), packed);
        EXPECT_EQ(packed, v << 10 | v << 5 | v);
    }
    for (uint32_t v = 0; v < 64; ++v) {
        uint32_t argb = expandTexel(IMGFMT_R5G6B5, v << 5);
        uint32_t packed = 0;
        packColour(IMGFMT_R5G6B5, 0, redOf(argb), greenOf(argb), blueOf(argb), packed);
        EXPECT_EQ(packed, v << 5);
    }
}

TEST(PixelFormat, ConvertedImagesHaveEachFormatsByteLayout) {
    Image image(2, 1);
    image.pixels = {0xFF804020, 0x00FF0000};
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {IMGFMT_A8R8G8B8, {0x20, 0x40, 0x80, 0xFF, 0x00, 0x00, 0xFF, 0x00}},
        {IMGFMT_R5G6B5, {0x04, 0x82, 0x00, 0xF8}},      // 0x8204, 0xF800
        {IMGFMT_A1R5G5B5, {0x04, 0xC1, 0x00, 0x7C}},    // 0xC104, 0x7C00
        {IMGFMT_A4R4G4B4, {0x42, 0xF8, 0x00, 0x0F}},    // 0xF842, 0x0F00
        // Luminance 0.2125 R + 0.7154 G + 0.0721 B.
        {IMGFMT_A8L8, {0x4B, 0xFF, 0x36, 0x00}},
        // U = red - 128, V = green - 128, as signed bytes.
        {IMGFMT_V8U8, {0x00, 0xC0, 0x7F, 0x80}},
    };
    for (const Case& c : cases) EXPECT_EQ(convertImage(image, c.format), c.bytes) << c.format;
    EXPECT_TRUE(convertImage(image, 20).empty());
}

TEST(PixelFormat, BoxFilterAveragesInEachFormatsFields) {
    int w = 0, h = 0;
    // 2 x 2 A4R4G4B4: alpha 15,15,0,0 -> 8 (7.5 rounds up); red 1,2,3,4 -> 3 (2.5 rounds up).
    std::vector<uint8_t> level = {0x00, 0xF1, 0x00, 0xF2, 0x00, 0x03, 0x00, 0x04};
    std::vector<uint8_t> next = boxFilterLevel(IMGFMT_A4R4G4B4, level, 2, 2, w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(next, (std::vector<uint8_t>{0x00, 0x83}));

    // V8U8 is signed: -2 and +2 average to 0, not to 128.
    std::vector<uint8_t> bump = {0xFE, 0x10, 0x02, 0xF0};
    EXPECT_EQ(boxFilterLevel(IMGFMT_V8U8, bump, 2, 1, w, h), (std::vector<uint8_t>{0x00, 0x00}));

    // An odd last column folds into the last block: 3 x 1 gives one texel, the mean of three.
    std::vector<uint8_t> wide = {3, 0, 0, 0, 6, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(boxFilterLevel(IMGFMT_A8R8G8B8, wide, 3, 1, w, h), (std::vector<uint8_t>{6, 0, 0, 0}));

    // A full chain of a 48 x 40 image: 48/40, 24/20, 12/10, 6/5, 3/2, 1/1.
    EXPECT_EQ(fullMipCount(48, 40), 6);
    EXPECT_EQ(fullMipCount(1, 1), 1);
    EXPECT_EQ(fullMipCount(256, 1), 9);
    // Too little data is refused rather than read past.
    EXPECT_TRUE(boxFilterLevel(IMGFMT_A8R8G8B8, wide, 4, 1, w, h).empty());
}
