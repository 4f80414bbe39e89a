#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/ImageDecode.h"
#include "tests/image/TestImages.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

using Decoder = std::function<Result(const uint8_t*, size_t, Image&, const ImageLimits&)>;

void expectSameImage(const Image& actual, const Image& expected) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
}

Image opaqueCopy(Image image) {
    for (uint32_t& p : image.pixels) p |= 0xFF000000u;
    return image;
}

void putU16(std::vector<uint8_t>& v, size_t at, uint32_t value) {
    v[at] = static_cast<uint8_t>(value);
    v[at + 1] = static_cast<uint8_t>(value >> 8);
}
void putU32(std::vector<uint8_t>& v, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Every strictly shorter prefix of a valid file is refused and leaves the
// output alone.
void expectPrefixesRefused(const Decoder& decode, const std::vector<uint8_t>& file, size_t keepTail = 0) {
    for (size_t length = 0; length + keepTail < file.size(); ++length) {
        std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(length));
        Image out(1, 1);
        out.pixels[0] = 0xDEADBEEF;
        ASSERT_NE(decode(prefix.data(), prefix.size(), out, {}), RC_OK) << "length " << length;
        ASSERT_EQ(out.width, 1);
        ASSERT_EQ(out.pixels[0], 0xDEADBEEFu);
    }
}

}  // namespace

TEST(ImageReaders, RoundTripsThroughEachFormat) {
    Image image = patternImage(13, 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Image expected;
        ImageFileType type;
    };
    const Case cases[] = {
        {"png", encodePng(image), image, ImageFileType::Png},
        {"bmp24", encodeBmp(image, 24), opaqueCopy(image), ImageFileType::Bmp},
        // A 32-bit bitmap without masks has no alpha: its fourth byte is unused.
        {"bmp32", encodeBmp(image, 32), opaqueCopy(image), ImageFileType::Bmp},
        {"tga", encodeTga(image, false), image, ImageFileType::Tga},
        {"tga-rle", encodeTga(image, true), image, ImageFileType::Tga},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectImageType(c.file.data(), c.file.size()), c.type);
        Image out;
        ASSERT_EQ(decodeImage(c.file, out), RC_OK);
        expectSameImage(out, c.expected);
    }
}

TEST(ImageReaders, JpegKeepsItsSizeAndIsOpaque) {
    Image image = smoothImage(37, 21);
    std::vector<uint8_t> file = encodeJpeg(image, 95);
    Image out;
    ASSERT_EQ(decodeImage(file, out), RC_OK);
    ASSERT_EQ(out.width, 37);
    ASSERT_EQ(out.height, 21);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        EXPECT_EQ(alphaOf(out.pixels[i]), 0xFF);
        EXPECT_NEAR(redOf(out.pixels[i]), redOf(image.pixels[i]), 8);
        EXPECT_NEAR(greenOf(out.pixels[i]), greenOf(image.pixels[i]), 8);
    }
}

TEST(ImageReaders, TruncatedFilesAreRefused) {
    Image image = patternImage(9, 5);
    expectPrefixesRefused(decodeBmp, encodeBmp(image, 24));
    expectPrefixesRefused(decodeTga, encodeTga(image, false));
    expectPrefixesRefused(decodeTga, encodeTga(image, true));
    // Everything up to the closing chunk is needed.
    expectPrefixesRefused(decodePng, encodePng(image), 12);
    // The last two bytes are the end marker, which the decoder does not need.
    expectPrefixesRefused(decodeJpeg, encodeJpeg(smoothImage(24, 24)), 2);
}

TEST(ImageReaders, BitmapVariants) {
    // A 3 x 2 eight-bit bitmap with a three-entry palette, top-down.
    std::vector<uint8_t> bmp = encodeBmp(Image(3, 2), 24);
    bmp.resize(54);
    putU32(bmp, 10, 54 + 12);         // pixels after the palette
    putU32(bmp, 22, static_cast<uint32_t>(-2));  // top-down
    putU16(bmp, 28, 8);
    putU32(bmp, 46, 3);               // colours used
    const uint8_t palette[12] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    bmp.insert(bmp.end(), palette, palette + 12);
    const uint8_t rows[8] = {0, 1, 2, 0, 2, 7, 1, 0};  // index 7 is outside the palette
    bmp.insert(bmp.end(), rows, rows + 8);
    Image out;
    ASSERT_EQ(decodeBmp(bmp.data(), bmp.size(), out), RC_OK);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(out.pixel(2, 0), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(out.pixel(2, 1), 0xFF00FF00u);

    // Sixteen bits without masks are X1R5G5B5, bottom-up.
    std::vector<uint8_t> bmp16 = encodeBmp(Image(2, 1), 24);
    bmp16.resize(54);
    putU16(bmp16, 28, 16);
    const uint8_t pixels16[4] = {0x00, 0x7C, 0x1F, 0x00};
    bmp16.insert(bmp16.end(), pixels16, pixels16 + 4);
    ASSERT_EQ(decodeBmp(bmp16.data(), bmp16.size(), out), RC_OK);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(1, 0), 0xFF0000FFu);
}

TEST(ImageReaders, TargaVariants) {
    // Grey, bottom-left origin: the first stored row is the bottom one.
    std::vector<uint8_t> grey = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0, 10, 20, 30, 40};
    Image out;
    ASSERT_EQ(decodeTga(grey.data(), grey.size(), out), RC_OK);
    EXPECT_EQ(out.pixel(0, 1), 0xFF0A0A0Au);
    EXPECT_EQ(out.pixel(1, 0), 0xFF282828u);

    // Colour-mapped, map starting at index 1 with two 24-bit entries; index 0 is outside it.
    std::vector<uint8_t> mapped = {0, 1, 1, 1, 0, 2, 0, 24, 0, 0, 0, 0, 3, 0, 1, 0, 8, 0x20,
                                   0, 0, 255, 255, 0, 0, 1, 2, 0};
    ASSERT_EQ(decodeTga(mapped.data(), mapped.size(), out), RC_OK);
    EXPECT_EQ(out.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(2, 0), 0u);
}

TEST(ImageReaders, DamagedHeadersAreRefused) {
    Image image = patternImage(4, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"bmp zero width", encodeBmp(image), [](auto& f) { putU32(f, 18, 0); }},
        {"bmp negative width", encodeBmp(image), [](auto& f) { putU32(f, 18, static_cast<uint32_t>(-4)); }},
        {"bmp huge height", encodeBmp(image), [](auto& f) { putU32(f, 22, 0x7FFFFFFF); }},
        {"bmp height past the data", encodeBmp(image), [](auto& f) { putU32(f, 22, 400); }},
        {"bmp odd bit count", encodeBmp(image), [](auto& f) { putU16(f, 28, 12); }},
        {"bmp run-length", encodeBmp(image), [](auto& f) { putU32(f, 30, 1); }},
        {"bmp pixels past the end", encodeBmp(image), [](auto& f) { putU32(f, 10, 0xFFFFFFF0); }},
        {"bmp header size", encodeBmp(image), [](auto& f) { putU32(f, 14, 0xFFFFFFFF); }},
        {"tga zero height", encodeTga(image), [](auto& f) { putU16(f, 14, 0); }},
        {"tga odd depth", encodeTga(image), [](auto& f) { f[16] = 20; }},
        {"tga larger than its data", encodeTga(image), [](auto& f) { putU16(f, 12, 9000); }},
        {"tga run past the image", encodeTga(image, true), [](auto& f) { f[18] = 0xFF; }},
        {"tga map without entries", encodeTga(image), [](auto& f) { f[1] = 1; f[2] = 1; f[16] = 8; f[7] = 24; putU16(f, 5, 3000); }},
        {"png corrupt chunk", encodePng(image), [](auto& f) { f[f.size() / 2] ^= 0xFF; }},
        {"png huge width", encodePng(image), [](auto& f) { putU32(f, 16, 0x00FFFF00); }},
        {"jpeg cut marker", encodeJpeg(image), [](auto& f) { f.resize(20); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = c.file;
        c.damage(file);
        Image out;
        EXPECT_NE(decodeImage(file, out), RC_OK) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(ImageReaders, SizesAboveTheLimitAreRefused) {
    Image image = patternImage(40, 8);
    ImageLimits small{32, 32};
    Image out;
    EXPECT_NE(decodeImage(encodePng(image), out, small), RC_OK);
    EXPECT_NE(decodeImage(encodeBmp(image), out, small), RC_OK);
    EXPECT_NE(decodeImage(encodeTga(image), out, small), RC_OK);
    EXPECT_NE(decodeImage(encodeJpeg(image), out, small), RC_OK);
    EXPECT_EQ(decodeImage(encodePng(image), out, ImageLimits{40, 8}), RC_OK);
}

TEST(ImageReaders, FilesOnDisk) {
    Image out;
    EXPECT_EQ(loadImageFile("/nonexistent/sd-image.png", out), RC_FAIL);
    std::string path = testing::TempDir() + "sd-image-test.tga";
    std::vector<uint8_t> file = encodeTga(patternImage(3, 3));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    ASSERT_EQ(loadImageFile(path, out), RC_OK);
    expectSameImage(out, patternImage(3, 3));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readFileBytes(path, bytes, 10), GFXXERR_INVALIDDATA);
    std::remove(path.c_str());
}
