#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/image/ImageDecode.h"
#include "platform/image/PixelFormat.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/image/TestImages.h"
#include "tests/texture/TextureFiles.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

class TextureTest : public GfxFixture {
protected:
    // Loads `path`; the texture or null, with the result in `result`.
    std::unique_ptr<Texture> load(const std::string& path, GfxFormat format, bool alpha = false, uint32_t fill = 0,
                                  Result* result = nullptr) {
        Texture* texture = nullptr;
        Result r = loadTextureFile(device, path.c_str(), format, 0, alpha, fill, &texture);
        if (result) *result = r;
        EXPECT_EQ(succeeded(r), texture != nullptr);
        return std::unique_ptr<Texture>(texture);
    }

    std::unique_ptr<Texture> make(int width, int height, GfxFormat format, int levels = 1) {
        GfxTexture* t = nullptr;
        EXPECT_EQ(device->createTexture(width, height, levels, 0, format, GFXPOOL_MANAGED, &t), RC_OK);
        return std::make_unique<Texture>(t, device);
    }

    // Level 0 read back through readPixel.
    static Image readBack(Texture& texture, int level = 0) {
        EXPECT_EQ(texture.lockLevel(level), RC_OK);
        int w = std::max(1, texture.getWidth() >> level), h = std::max(1, texture.getHeight() >> level);
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, texture.readPixel(x, y));
        texture.unlockLevel(level);
        return image;
    }

    TextureFiles files;
};

}  // namespace

TEST_F(TextureTest, KwiFilesInBothForms) {
    struct Case {
        const char* name;
        Image image;
        int blockSize;
        int wholeRows;  // rows covered by whole blocks
    };
    const Case cases[] = {
        {"raw.kwi", patternImage(16, 64), 16, 64},
        {"blocks.KWI", patternImage(64, 64), 16, 64},
        {"partial.kwi", patternImage(48, 40), 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = load(files.write(c.name, encodeKwi(c.image, c.blockSize)), GFXFMT_A8R8G8B8);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getWidth(), c.image.width);
        EXPECT_EQ(texture->getHeight(), c.image.height);
        EXPECT_EQ(texture->getLevelCount(), fullMipCount(c.image.width, c.image.height));
        Image back = readBack(*texture);
        for (int y = 0; y < c.image.height; ++y)
            for (int x = 0; x < c.image.width; ++x)
                ASSERT_EQ(back.pixel(x, y), y < c.wholeRows ? c.image.pixel(x, y) : 0u) << x << "," << y;
    }
}

TEST_F(TextureTest, MipLevelsAreTheBoxFilterOfLevelZero) {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    auto texture = load(files.write("checker.kwi", encodeKwi(image, 8)), GFXFMT_A8R8G8B8);
    ASSERT_TRUE(texture);
    // Two white and two black texels average to 0x80 (127.5 rounds up).
    EXPECT_EQ(readBack(*texture, 1).pixel(3, 5), 0xFF808080u);
    EXPECT_EQ(readBack(*texture, 5).pixel(0, 0), 0xFF808080u);

    // A level written on its own stays as written until the next filter.
    ASSERT_EQ(texture->lockLevel(2), RC_OK);
    texture->setColour(0xFF, 0x10, 0x20, 0x30);
    texture->writePixel(1, 1);
    texture->unlockLevel(2);
    EXPECT_EQ(readBack(*texture, 2).pixel(1, 1), 0xFF102030u);
    EXPECT_EQ(readBack(*texture, 1).pixel(3, 5), 0xFF808080u);
}

TEST_F(TextureTest, KwjFilesWithAndWithoutAlpha) {
    Image colour = patternImage(20, 12, true);
    Image alpha = patternImage(20, 12, true);
    auto plain = load(files.write("plain.kwj", encodeKwj(encodePng(colour), std::nullopt, 0)), GFXFMT_A8R8G8B8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(readBack(*plain).pixels, colour.pixels);

    auto masked = load(files.write("masked.kwj", encodeKwj(encodePng(colour), encodePng(alpha), 0)), GFXFMT_A8R8G8B8);
    ASSERT_TRUE(masked);
    Image back = readBack(*masked);
    for (size_t i = 0; i < back.pixels.size(); ++i) {
        ASSERT_EQ(back.pixels[i], (colour.pixels[i] & 0xFFFFFFu) | uint32_t(redOf(alpha.pixels[i])) << 24);
    }

    // With a tint only the alpha image is stored; the result is the tint colour
    // with the alpha image's red as alpha, one level in the default format.
    auto tinted =
        load(files.write("tinted.kwj", encodeKwj(std::nullopt, encodePng(alpha), 0xFFFFFFFF)), GFXFMT_R5G6B5);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->getFormat(), GFXFMT_A8R8G8B8);
    EXPECT_EQ(tinted->getLevelCount(), 1);
    back = readBack(*tinted);
    for (size_t i = 0; i < back.pixels.size(); ++i) {
        ASSERT_EQ(back.pixels[i], 0x00FFFFFFu | uint32_t(redOf(alpha.pixels[i])) << 24);
    }
}

TEST_F(TextureTest, JpegWithItsAlphaCompanion) {
    Image colour = smoothImage(32, 16);
    Image mask = patternImage(32, 16, true);
    std::string jpeg = files.write("grass.jpg", encodeJpeg(colour, 95));
    files.write("grass_a.jpg", encodeJpeg(mask, 100));
    auto texture = load(jpeg, GFXFMT_A8R8G8B8, true);
    ASSERT_TRUE(texture);
    Image back = readBack(*texture);
    Image decodedMask;
    ASSERT_EQ(loadImageFile(files.path("grass_a.jpg"), decodedMask), RC_OK);
    for (size_t i = 0; i < back.pixels.size(); ++i) ASSERT_EQ(alphaOf(back.pixels[i]), redOf(decodedMask.pixels[i]));

    // A companion of another size is ignored: the colour image without alpha.
    std::string other = files.write("sand.jpg", encodeJpeg(colour, 95));
    files.write("sand_a.jpg", encodeJpeg(smoothImage(16, 16)));
    texture = load(other, GFXFMT_A8R8G8B8, true);
    ASSERT_TRUE(texture);
    for (uint32_t p : readBack(*texture).pixels) ASSERT_EQ(alphaOf(p), 0xFF);

    // A missing companion loses the whole texture.
    std::string lonely = files.write("rock.jpg", encodeJpeg(colour));
    Result result = RC_OK;
    EXPECT_FALSE(load(lonely, GFXFMT_A8R8G8B8, true, 0, &result));
    EXPECT_TRUE(failed(result));
    // Without the flag the companion is not needed.
    EXPECT_TRUE(load(lonely, GFXFMT_A8R8G8B8));
}

TEST_F(TextureTest, ConversionIntoSixteenBitFormats) {
    Image white(4, 4);
    for (uint32_t& p : white.pixels) p = 0xFFFFFFFF;
    std::string png = files.write("white.png", encodePng(white));
    struct Case {
        GfxFormat format;
        uint32_t read;
    };
    const Case cases[] = {
        {GFXFMT_R5G6B5, 0x00FEFEFE},   {GFXFMT_X1R5G5B5, 0x00FEFEFE}, {GFXFMT_A1R5G5B5, 0xFFFEFEFE},
        {GFXFMT_A4R4G4B4, 0xF0F0F0F0}, {GFXFMT_A8L8, 0xFFFFFFFF},     {GFXFMT_X8R8G8B8, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        auto texture = load(png, c.format);
        ASSERT_TRUE(texture) << c.format;
        EXPECT_EQ(texture->getFormat(), c.format);
        EXPECT_EQ(readBack(*texture).pixel(3, 3), c.read) << c.format;
    }
}

TEST_F(TextureTest, DamagedFilesAreRefusedWithoutATexture) {
    std::vector<uint8_t> kwi = encodeKwi(patternImage(64, 64), 16);
    std::vector<uint8_t> huge = kwi;
    huge[4] = 0x20;  // height 0x4E20 = 20000, beyond any device texture
    huge[5] = 0x4E;
    std::vector<uint8_t> png = encodePng(patternImage(8, 8));
    std::vector<uint8_t> kwj = encodeKwj(png, png, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"short.kwi", std::vector<uint8_t>(kwi.begin(), kwi.end() - 1)},
        {"huge.kwi", huge},
        {"short.kwj", std::vector<uint8_t>(kwj.begin(), kwj.end() - 5)},
        {"short.png", std::vector<uint8_t>(png.begin(), png.begin() + 40)},
        {"short.bmp", std::vector<uint8_t>(60, 'B')},
        {"empty.tga", {}},
        {"text.jpg", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
    };
    for (const Case& c : cases) {
        Result result = RC_OK;
        EXPECT_FALSE(load(files.write(c.name, c.bytes), GFXFMT_A8R8G8B8, false, 0, &result)) << c.name;
        EXPECT_TRUE(failed(result)) << c.name;
    }
    Result result = RC_OK;
    EXPECT_FALSE(load(files.path("missing.kwi"), GFXFMT_A8R8G8B8, false, 0, &result));
    EXPECT_EQ(result, RC_FAIL);
}

TEST_F(TextureTest, PixelAccessPerFormat) {
    struct Case {
        GfxFormat format;
        int a, r, g, b;
        uint32_t read;
    };
    const Case cases[] = {
        {GFXFMT_A8R8G8B8, 0x12, 0x34, 0x56, 0x78, 0x12345678},
        {GFXFMT_X8R8G8B8, 0x00, 0x34, 0x56, 0x78, 0x00345678},
        {GFXFMT_R5G6B5, 0xFF, 0xFF, 0xFF, 0xFF, 0x00FEFEFE},
        {GFXFMT_X1R5G5B5, 0xFF, 0xFF, 0xFF, 0xFF, 0x00FEFEFE},
        {GFXFMT_A1R5G5B5, 0x80, 0x08, 0x00, 0x00, 0xFF080000},
        {GFXFMT_A4R4G4B4, 0xFF, 0x00, 0x00, 0xFF, 0xF00000F0},
        {GFXFMT_A8L8, 0x40, 0x90, 0x00, 0x00, 0x40909090},
    };
    for (const Case& c : cases) {
        auto texture = make(4, 2, c.format);
        ASSERT_EQ(texture->lock(), RC_OK);
        texture->setColour(c.a, c.r, c.g, c.b);
        texture->writePixel(3, 1);
        EXPECT_EQ(texture->readPixel(3, 1), c.read) << c.format;
        // Columns and rows that reach the size are outside: nothing written, 0 read.
        texture->writePixel(4, 1);
        texture->writePixel(0, 2);
        texture->writePixel(-1, 0);
        EXPECT_EQ(texture->readPixel(4, 1), 0u);
        EXPECT_EQ(texture->readPixel(0, -1), 0u);
        EXPECT_EQ(texture->readPixel(0, 0), 0u);
        texture->unlock();
        EXPECT_EQ(texture->readPixel(3, 1), 0u);
    }
    // Bump maps take their bytes directly; setColour leaves the colour alone.
    auto bump = make(2, 2, GFXFMT_V8U8);
    bump->setColour(1, 2, 3, 4);
    EXPECT_EQ(bump->getColour(), 0u);
}

TEST_F(TextureTest, AlphaMaskOfAnotherSizeChangesNothing) {
    auto texture = make(4, 4, GFXFMT_A8R8G8B8);
    auto mask = make(2, 4, GFXFMT_A8R8G8B8);
    ASSERT_EQ(texture->lock(), RC_OK);
    texture->setColour(0xFF, 1, 2, 3);
    texture->writePixel(0, 0);
    texture->unlock();
    EXPECT_EQ(applyAlphaMask(texture.get(), mask.get()), RC_OK);
    EXPECT_EQ(readBack(*texture).pixel(0, 0), 0xFF010203u);
}

TEST_F(TextureTest, SampleImagesOfTheProgramFolderLoad) {
    const std::string folder = std::string(SD_DIST_DIR) + "/pics/samples/";
    struct Case {
        const char* name;
        bool alpha;
        uint32_t fill;
    };
    const Case cases[] = {
        {"checker.kwi", false, 0}, {"badge.kwj", false, 0},       {"glow.kwj", false, 0},
        {"grass.jpg", true, 0},    {"grass.jpg", true, 0xFF00FF00}, {"stripes.png", false, 0},
    };
    for (const Case& c : cases) {
        Texture* texture = nullptr;
        EXPECT_EQ(loadTextureWithAlpha(device, (folder + c.name).c_str(), c.alpha, c.fill, &texture), RC_OK) << c.name;
        EXPECT_NE(texture, nullptr);
        delete texture;
    }
}
