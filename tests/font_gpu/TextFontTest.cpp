#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/TextFont.h"
#include "platform/font/TextAtlas.h"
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

namespace {

class WideTextFontTest : public DeviceFixture {
protected:
    void SetUp() override {
        width = 640;
        height = 480;
        DeviceFixture::SetUp();
    }
};

}  // namespace

// Every character 32-255 drawn in lines of 16 at the default sizes of the
// menus, with point and linear filtering: a pixel of ink lies inside its
// character's box, next to ink of that character's own glyph in the atlas,
// never in a stray row or column sampled from a neighbour.
TEST_F(WideTextFontTest, CharactersShowNoInkOfTheirAtlasNeighbours) {
    for (uint32_t points : {5u, 6u, 7u, 8u, 10u, 12u}) {
        TextFont font("Verdana", points, 0);
        ASSERT_EQ(font.createGlyphTexture(device), RC_OK);
        ASSERT_EQ(font.createBuffers(), RC_OK);
        TextAtlas atlas;
        ASSERT_EQ(rasterizeTextAtlas("Verdana", points, 0, 1.0f, int(font.getTextureWidth()), atlas), RC_OK);
        const int side = atlas.side;
        auto atlasInk = [&](int tx, int ty) {
            return tx >= 0 && ty >= 0 && tx < side && ty < side && atlas.texels[size_t(ty) * side + tx] != 0;
        };
        for (bool linear : {false, true}) {
            const GfxTextureFilter filter = linear ? GFXTEXF_LINEAR : GFXTEXF_POINT;
            device->setTextureStageState(0, GFXTSS_MINFILTER, filter);
            device->setTextureStageState(0, GFXTSS_MAGFILTER, filter);
            device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            device->beginScene();
            device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
            device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
            device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
            struct Placed {
                int c, x, y, w, h;
            };
            std::vector<Placed> placed;
            int lineY = 4;
            for (int first = kAtlasFirstChar; first < 256; first += 16) {
                std::string line;
                int x = 4;
                for (int c = first; c < first + 16; ++c) {
                    line += char(c);
                    const AtlasCoords& t = atlas.texCoords[c - kAtlasFirstChar];
                    const int w = int(std::lround((t[2] - t[0]) * side)), h = int(std::lround((t[3] - t[1]) * side));
                    placed.push_back({c, x, lineY, w, h});
                    x += w;
                }
                ASSERT_EQ(font.drawText(4, float(lineY), 0xFFFFFFFF, line.c_str(), 0), RC_OK);
                lineY += placed.back().h + 6;
            }
            device->endScene();
            ASSERT_LT(lineY, height);
            const std::vector<uint32_t> image = device->readRenderTarget();
            std::vector<uint8_t> claimed(image.size(), 0);
            for (const Placed& p : placed) {
                const AtlasCoords& t = atlas.texCoords[p.c - kAtlasFirstChar];
                const int boxX = int(std::lround(t[0] * side)), boxY = int(std::lround(t[1] * side));
                for (int dy = 0; dy < p.h; ++dy)
                    for (int dx = 0; dx < p.w; ++dx) {
                        const int sx = p.x + dx, sy = p.y + dy;
                        ASSERT_LT(sx, width) << "line too wide at " << points << " points";
                        claimed[size_t(sy) * width + sx] = 1;
                        if ((image[size_t(sy) * width + sx] & 0xFFFFFF) == 0) continue;
                        bool own = false;
                        for (int ny = dy - 1; ny <= dy + 1 && !own; ++ny)
                            for (int nx = dx - 1; nx <= dx + 1 && !own; ++nx)
                                own = nx >= 0 && ny >= 0 && nx < p.w && ny < p.h && atlasInk(boxX + nx, boxY + ny);
                        EXPECT_TRUE(own) << "stray ink in character " << p.c << " at (" << dx << ", " << dy << "), "
                                         << points << " points, " << (linear ? "linear" : "point");
                    }
            }
            int outside = 0;
            for (size_t i = 0; i < image.size(); ++i) outside += !claimed[i] && (image[i] & 0xFFFFFF) != 0;
            EXPECT_EQ(outside, 0) << points << " points, " << (linear ? "linear" : "point");
        }
    }
}
