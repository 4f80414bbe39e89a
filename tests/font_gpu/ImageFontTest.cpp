#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/ImageFont.h"
#include "engine/render/Texture.h"
#include "tests/font_gpu/DeviceFixture.h"
#include "tools/fontgen/BitmapFontGen.h"

namespace {

// The generator's font written to a temporary file.
struct FontFile {
    BitmapFontSpec spec;
    FontImage image;
    std::string path;
    explicit FontFile(int index) : spec(standardBitmapFonts()[index]) {
        EXPECT_TRUE(renderBitmapFont(spec, bitmapFontFaceFile(spec.bold), image));
        path = ::testing::TempDir() + "imagefont_" + spec.fileName;
        EXPECT_TRUE(writeTga(path, image));
    }
    ~FontFile() { std::remove(path.c_str()); }
    std::vector<uint8_t> codes() const { return {spec.characters.begin(), spec.characters.end()}; }
};

}  // namespace

using ImageFontTest = DeviceFixture;

TEST_F(ImageFontTest, LoadsTheGridFromTheTextureTexels) {
    FontFile file(0);
    std::unique_ptr<ImageFont> font(ImageFont::create(file.path.c_str(), device, 32, 127, 36, 36));
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->getTexture());
    EXPECT_EQ(font->getTexture()->getFormat(), GFXFMT_A8R8G8B8);
    GlyphGrid cpu;
    ASSERT_TRUE(cpu.scan({file.image.bgra.data(), file.image.width, file.image.height, file.image.width * 4},
                         file.codes(), 36, 36));
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(font->grid().glyph(uint8_t(c)).left, cpu.glyph(uint8_t(c)).left) << c;
        EXPECT_EQ(font->grid().glyph(uint8_t(c)).width, cpu.glyph(uint8_t(c)).width) << c;
    }
    EXPECT_EQ(font->grid().gridColumns, file.spec.columns);

    EXPECT_FALSE(ImageFont::create("/nonexistent/normal.tga", device, 32, 127, 36, 36));
    EXPECT_FALSE(ImageFont::create(file.path.c_str(), device, 32, 127, 4096, 36));  // no whole cell
    EXPECT_FALSE(ImageFont::create(file.path.c_str(), device, 32, 127, 0, 36));
}

TEST_F(ImageFontTest, DrawnTextStaysInsideItsMeasure) {
    FontFile file(0);
    std::unique_ptr<ImageFont> font(ImageFont::create(file.path.c_str(), device, 32, 127, 36, 36));
    ASSERT_TRUE(font);
    font->setBaseScale(0.5f);
    const char* text = "Wing Tip 42";
    int w = 0, h = 0;
    ASSERT_TRUE(font->measureText(text, w, h));
    EXPECT_EQ(h, 18);

    const size_t n = std::strlen(text);
    GfxVertexBuffer* vb = nullptr;
    GfxIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->createVertexBuffer(uint32_t(4 * n * sizeof(ScreenVertex)), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY,
                                         kScreenVertexFormat, GFXPOOL_DEFAULT, &vb), RC_OK);
    ASSERT_EQ(device->createIndexBuffer(uint32_t(6 * n * 2), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, GFXFMT_INDEX16,
                                        GFXPOOL_DEFAULT, &ib), RC_OK);
    const int triangles = font->buildTextQuads(vb, ib, 30, 40, 1.0f, 0xFFFFFFFF, text);
    EXPECT_EQ(triangles, 2 * int(n - 2));  // the two spaces draw nothing

    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->beginScene();
    device->setTexture(0, font->getTexture()->getD3DTexture());
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
    device->setRenderState(GFXRS_ALPHAREF, 8);
    device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    device->setVertexShader(kScreenVertexFormat);
    device->setStreamSource(0, vb, sizeof(ScreenVertex));
    device->setIndices(ib, 0);
    device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 2 * triangles, 0, triangles);
    device->endScene();
    vb->release();
    ib->release();

    const Box ink = inkBox(device->readRenderTarget(), 0xFF000000);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.right, 30 + w);
    EXPECT_LE(ink.bottom, 40 + h);
    EXPECT_GT(ink.right - ink.left, w * 3 / 4);
}

TEST_F(ImageFontTest, TimeDigitsShareOneAdvance) {
    FontFile file(1);
    const auto codes = file.codes();
    std::unique_ptr<ImageFont> font(ImageFont::load(file.path.c_str(), device, codes.data(), int(codes.size()), 46, 64));
    ASSERT_TRUE(font);
    font->setSpacing(1, 0);
    font->setFixedPitch(true);
    EXPECT_FLOAT_EQ(font->grid().advanceOf('1'), font->grid().advanceOf('8'));
    EXPECT_FLOAT_EQ(font->grid().advanceOf(':'), font->grid().advanceOf('0'));
}
