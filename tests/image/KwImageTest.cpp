#include "platform/image/KwImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/AlphaMask.h"
#include "tests/image/TestImages.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

std::vector<uint8_t> kwiHeader(int32_t height, int32_t width) {
    std::vector<uint8_t> out;
    appendInt32(out, 0);
    appendInt32(out, height);
    appendInt32(out, width);
    return out;
}

Image decodedKwi(const std::vector<uint8_t>& file) {
    Image out;
    EXPECT_EQ(decodeKwi(file.data(), file.size(), out), RC_OK);
    return out;
}

}  // namespace

TEST(KwImage, BitsForRange) {
    const int expected[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 3}, {8, 4}, {15, 4},
                               {16, 5}, {31, 5}, {32, 6}, {63, 6}, {64, 7}, {127, 7}, {128, 8}, {255, 8}};
    for (const auto& c : expected) EXPECT_EQ(kwiBitsForRange(static_cast<uint8_t>(c[0])), c[1]) << c[0];
}

TEST(KwImage, RawFormBelowThirtyTwoPixels) {
    Image image = patternImage(16, 64);
    std::vector<uint8_t> file = encodeKwi(image, 16);
    // Header and four bytes a pixel, A, R, G, B.
    ASSERT_EQ(file.size(), 12u + 16 * 64 * 4);
    EXPECT_EQ(file[12], alphaOf(image.pixel(0, 0)));
    EXPECT_EQ(file[13], redOf(image.pixel(0, 0)));
    Image out = decodedKwi(file);
    EXPECT_EQ(out.width, 16);
    EXPECT_EQ(out.height, 64);
    EXPECT_EQ(out.pixels, image.pixels);
}

TEST(KwImage, BlockFormWithAFlatBlock) {
    // 64 x 64 in blocks of 16: 16 blocks, the first one a single colour.
    Image image = patternImage(64, 64);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, 0x80112233);
    std::vector<uint8_t> file = encodeKwi(image, 16);
    // The flat block is its base and four zero ranges and reads no bits, so the
    // second block's base starts right after it.
    const size_t second = 16 + 8;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + second),
              (std::vector<uint8_t>{0x80, 0x11, 0x22, 0x33, 0, 0, 0, 0}));
    EXPECT_NE(file[second + 4] | file[second + 5] | file[second + 6] | file[second + 7], 0);
    EXPECT_EQ(decodedKwi(file).pixels, image.pixels);
}

TEST(KwImage, OffsetsWrapAndCrossByteBoundaries) {
    // One 32 x 32 block: red base 250 with range 5 (three bits), the rest flat.
    std::vector<uint8_t> file = kwiHeader(32, 32);
    appendInt32(file, 32);
    const uint8_t head[8] = {0xFF, 250, 9, 200, 0, 5, 0, 0};
    file.insert(file.end(), head, head + 8);
    BitWriter bits;
    for (int i = 0; i < 32 * 32; ++i) bits.write(static_cast<uint32_t>(i % 8), 3);
    file.insert(file.end(), bits.bytes().begin(), bits.bytes().end());
    ASSERT_EQ(bits.bytes().size(), 384u);
    Image out = decodedKwi(file);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFA09C8u);
    // Pixel 2 has the offset 2 split over bits 6-7 of byte 0 and bit 0 of byte 1.
    EXPECT_EQ(redOf(out.pixel(2, 0)), 252);
    // 250 + 7 wraps to 1.
    EXPECT_EQ(redOf(out.pixel(7, 0)), 1);
    EXPECT_EQ(redOf(out.pixel(6, 31)), 0);

    // The writer picks the shorter way round the byte circle for the same values.
    Image wrapped(32, 32);
    for (int i = 0; i < 32 * 32; ++i) wrapped.pixels[static_cast<size_t>(i)] = makeArgb(0xFF, (250 + i % 8) & 0xFF, 9, 200);
    std::vector<uint8_t> written = encodeKwi(wrapped, 32);
    EXPECT_EQ(written[16 + 1], 250);
    EXPECT_EQ(written[16 + 5], 7);
    EXPECT_EQ(decodedKwi(written).pixels, wrapped.pixels);
}

TEST(KwImage, PixelsBeyondTheLastWholeBlockAreZero) {
    // 48 x 40 in blocks of 16: 3 x 2 blocks, the bottom 8 rows have none.
    Image image = patternImage(48, 40);
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    Image out = decodedKwi(encodeKwi(image, 16));
    ASSERT_EQ(out.width, 48);
    ASSERT_EQ(out.height, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(out.pixel(x, y), y < 32 ? image.pixel(x, y) : 0u) << x << "," << y;
}

TEST(KwImage, DamagedKwiFilesAreRefused) {
    std::vector<uint8_t> blocks = encodeKwi(patternImage(64, 64), 16);
    std::vector<uint8_t> raw = encodeKwi(patternImage(8, 8), 16);
    auto withInt = [](std::vector<uint8_t> file, size_t at, int32_t value) {
        std::vector<uint8_t> v;
        appendInt32(v, value);
        std::copy(v.begin(), v.end(), file.begin() + static_cast<long>(at));
        return file;
    };
    const std::vector<uint8_t> damaged[] = {
        withInt(raw, 4, 0),           withInt(raw, 8, -8),          withInt(raw, 4, 0x7FFFFFFF),
        withInt(raw, 8, 20000),       withInt(raw, 4, 9),           withInt(blocks, 12, 0),
        withInt(blocks, 12, -16),     withInt(blocks, 12, 65),      withInt(blocks, 12, 0x40000000),
        withInt(blocks, 4, 33000),    kwiHeader(64, 64),
    };
    for (const auto& file : damaged) {
        Image out;
        EXPECT_NE(decodeKwi(file.data(), file.size(), out), RC_OK);
        EXPECT_TRUE(out.empty());
    }
    for (const auto* file : {&blocks, &raw}) {
        for (size_t length = 0; length < file->size(); length += (length < 64 ? 1 : 37)) {
            Image out;
            EXPECT_NE(decodeKwi(file->data(), length, out), RC_OK) << length;
        }
    }
    Image out;
    EXPECT_NE(decodeKwi(nullptr, 0, out), RC_OK);
}

TEST(KwImage, ScramblerIsItsOwnReaderAndWriter) {
    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> scrambled = data;
    scrambleImageData(scrambled.data(), scrambled.size());
    EXPECT_NE(scrambled, data);
    descrambleImageData(scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, data);
    // Each byte depends only on its index: a block descrambles on its own.
    std::vector<uint8_t> one = {0x01};
    descrambleImageData(one.data(), 1);
    std::vector<uint8_t> first = {0x01, 0x02};
    descrambleImageData(first.data(), 2);
    EXPECT_EQ(one[0], first[0]);
}

TEST(KwImage, KwjWithAndWithoutAlphaAndWithATint) {
    Image colour = patternImage(20, 12, true);
    Image alpha = patternImage(20, 12, true);
    std::vector<uint8_t> png = encodePng(colour);
    std::vector<uint8_t> alphaPng = encodePng(alpha);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const Image* expectedColour;
        bool hasAlpha;
        uint32_t tint;
    };
    const Case cases[] = {
        {"colour only", encodeKwj(png, std::nullopt, 0), &colour, false, 0},
        {"colour and alpha", encodeKwj(png, alphaPng, 0), &colour, true, 0},
        {"tinted alpha", encodeKwj(png, alphaPng, 0xFFFFFFFF), nullptr, true, 0xFFFFFFFF},
        {"jpeg colour", encodeKwj(encodeJpeg(smoothImage(16, 16)), std::nullopt, 0), nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KwjImage kwj;
        ASSERT_EQ(decodeKwj(c.file.data(), c.file.size(), kwj), RC_OK);
        EXPECT_EQ(kwj.hasColour, c.tint == 0);
        EXPECT_EQ(kwj.hasAlpha, c.hasAlpha);
        EXPECT_EQ(kwj.tintColour, c.tint);
        if (c.expectedColour) {
            EXPECT_EQ(kwj.colour.pixels, c.expectedColour->pixels);
        } else if (kwj.hasColour) {
            EXPECT_EQ(kwj.colour.width, 16);
        }
        if (c.hasAlpha) {
            EXPECT_EQ(kwj.alpha.pixels, alpha.pixels);
        }
        if (c.tint) {
            // A tinted file holds only the alpha block.
            EXPECT_EQ(c.file.size(), 16 + alphaPng.size());
        }
    }
}

TEST(KwImage, DamagedKwjFilesAreRefused) {
    std::vector<uint8_t> png = encodePng(patternImage(8, 8));
    std::vector<uint8_t> good = encodeKwj(png, png, 0);
    auto withWord = [&good](size_t at, uint32_t value) {
        std::vector<uint8_t> file = good;
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return file;
    };
    const std::vector<uint8_t> damaged[] = {
        withWord(8, 0xFFFFFFF0),                         // colour block larger than the file
        withWord(12, static_cast<uint32_t>(png.size() + 1)),  // alpha block runs past the end
        withWord(12, 0x80000000),
        withWord(8, 3),                                  // colour block too short to be an image
        withWord(12, 0),                                 // empty alpha block
    };
    for (const auto& file : damaged) {
        KwjImage out;
        EXPECT_NE(decodeKwj(file.data(), file.size(), out), RC_OK);
    }
    for (size_t length = 0; length < good.size(); length += (length < 40 ? 1 : 23)) {
        KwjImage out;
        EXPECT_NE(decodeKwj(good.data(), length, out), RC_OK) << length;
    }
}

TEST(KwImage, FileNameRules) {
    struct Case {
        const char* name;
        const char* alpha;
    };
    const Case cases[] = {
        {"grass.jpg", "grass_a.jpg"},
        {"grass", "grass_a"},
        {"textures/grass.tga", "textures/grass_a.tga"},
        {"land.v2/grass", "land.v2/grass_a"},
        {"land.v2\\grass", "land.v2\\grass_a"},
        {"a.b.png", "a.b_a.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(alphaFileName(c.name), c.alpha);

    EXPECT_TRUE(hasExtension("stream.kwi", "kwi"));
    EXPECT_TRUE(hasExtension("STREAM.KWI", "kwi"));
    EXPECT_TRUE(hasExtension("a.KwJ", "kwj"));
    EXPECT_FALSE(hasExtension("stream.kw", "kwi"));
    EXPECT_FALSE(hasExtension("stream.kwix", "kwi"));
    EXPECT_FALSE(hasExtension("kwi", "kwi"));
    EXPECT_FALSE(hasExtension("a.kwi/stream", "kwi"));
}

TEST(KwImage, AlphaMaskRules) {
    Image colour(2, 1);
    colour.pixels = {0x00102030, 0xFF405060};
    Image mask(2, 1);
    mask.pixels = {0x00AA0000, 0xFF00FFFF};
    ASSERT_TRUE(applyAlphaMask(colour, mask));
    EXPECT_EQ(colour.pixels, (std::vector<uint32_t>{0xAA102030, 0x00405060}));

    Image other(1, 1);
    other.pixels = {0x11223344};
    EXPECT_FALSE(applyAlphaMask(other, mask));
    EXPECT_EQ(other.pixels[0], 0x11223344u);

    tintWithAlphaMask(mask, 0x00FFFFFF);
    EXPECT_EQ(mask.pixels, (std::vector<uint32_t>{0xAAFFFFFF, 0x00FFFFFF}));
}

TEST(KwImage, SampleFilesOfTheProgramFolderDecode) {
    const std::string folder = std::string(SD_DIST_DIR) + "/pics/samples/";
    for (const char* name : {"checker.kwi"}) {
        std::vector<uint8_t> file;
        ASSERT_EQ(readFileBytes(folder + name, file), RC_OK) << name;
        Image image;
        EXPECT_EQ(decodeKwi(file.data(), file.size(), image), RC_OK) << name;
        EXPECT_EQ(image.width, 64);
    }
    for (const char* name : {"badge.kwj", "glow.kwj"}) {
        std::vector<uint8_t> file;
        ASSERT_EQ(readFileBytes(folder + name, file), RC_OK) << name;
        KwjImage kwj;
        EXPECT_EQ(decodeKwj(file.data(), file.size(), kwj), RC_OK) << name;
        EXPECT_TRUE(kwj.hasAlpha) << name;
    }
    for (const char* name : {"grass.jpg", "grass_a.jpg", "stripes.png"}) {
        Image image;
        EXPECT_EQ(loadImageFile(folder + name, image), RC_OK) << name;
    }
}
