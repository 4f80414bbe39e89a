#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextFont.h"
#include "tests/font_gpu/DeviceFixture.h"

using TextFontTest = DeviceFixture;

TEST_F(TextFontTest, TextureSideFollowsThePointSize) {
    struct Case {
        uint32_t points, side;
    } cases[] = {{10, 256}, {13, 512}, {25, 1024}};
    for (const Case& c : cases) {
        TextFont font("Verdana", c.points, 0);
        ASSERT_EQ(font.createGlyphTexture(device), RC_OK);
        EXPECT_EQ(font.getTextureWidth(), c.side);
        EXPECT_EQ(font.getTextureHeight(), c.side);
        EXPECT_FLOAT_EQ(font.getRenderScale(), 1.0f);
        GfxSurfaceDesc desc;
        ASSERT_EQ(font.getGlyphTexture()->getLevelDesc(0, &desc), RC_OK);
        EXPECT_EQ(desc.format, GFXFMT_A4R4G4B4);
        EXPECT_EQ(font.getGlyphTexture()->getLevelCount(), 1u);
    }
}

TEST_F(TextFontTest, DrawsInsideWhatItMeasures) {
    TextFont font("Verdana", 10, 0);
    int w = 0, h = 0;
    EXPECT_EQ(font.measureText("Hello", w, h), RC_FAIL);  // no texture yet
    EXPECT_EQ(font.drawText(0, 0, 0xFFFFFFFF, "x", 0), RC_FAIL);
    ASSERT_EQ(font.createGlyphTexture(device), RC_OK);
    EXPECT_EQ(font.drawText(0, 0, 0xFFFFFFFF, "x", 0), RC_FAIL);  // no buffers yet
    ASSERT_EQ(font.createBuffers(), RC_OK);

    ASSERT_EQ(font.measureText("Hello", w, h), RC_OK);
    EXPECT_GT(w, 20);
    EXPECT_GT(h, 8);
    EXPECT_EQ(font.measureText(nullptr, w, h), RC_FAIL);

    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->beginScene();
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    ASSERT_EQ(font.drawText(20, 30, 0xFFFFFFFF, "Hello", kTextDrawLinear), RC_OK);
    device->endScene();
    const Box ink = inkBox(device->readRenderTarget(), 0xFF000000);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 19);
    EXPECT_GE(ink.top, 29);
    EXPECT_LE(ink.right, 20 + w);
    EXPECT_LE(ink.bottom, 30 + h);
    EXPECT_GT(ink.right - ink.left, w / 2);
    // The states it set are put back.
    uint32_t value = 0;
    device->getRenderState(GFXRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, 0u);
    device->getRenderState(GFXRS_ZENABLE, &value);
    EXPECT_EQ(value, 1u);
}

TEST_F(TextFontTest, LongTextsDrawEveryBatch) {
    TextFont font("Verdana", 8, 0);
    ASSERT_EQ(font.createGlyphTexture(device), RC_OK);
    ASSERT_EQ(font.createBuffers(), RC_OK);
    // Six lines of 50 characters: the last line is the second batch.
    std::string text;
    for (int line = 0; line < 6; ++line) text += std::string(50, 'l') + (line < 5 ? "\n" : "");
    int w = 0, h = 0;
    ASSERT_EQ(font.measureText(text.c_str(), w, h), RC_OK);
    ASSERT_LT(w, width);
    ASSERT_LT(h, height);
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->beginScene();
    ASSERT_EQ(font.drawText(0, 0, 0xFFFFFFFF, text.c_str(), 0), RC_OK);
    device->endScene();
    const int lineHeight = h / 6;
    const auto image = device->readRenderTarget();
    EXPECT_FALSE(inkBox(image, 0xFF000000, 0, 5 * lineHeight, width, 6 * lineHeight).empty());
    EXPECT_FALSE(inkBox(image, 0xFF000000, 0, 0, width, lineHeight).empty());
}
