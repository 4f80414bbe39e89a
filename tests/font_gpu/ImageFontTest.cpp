#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

namespace {

class WideImageFontTest : public DeviceFixture {
protected:
    void SetUp() override {
        width = 800;
        height = 600;
        DeviceFixture::SetUp();
    }
};

}  // namespace

// Every character of the normal font drawn in lines at the scales the menus
// use (a fraction of the back buffer's width, labels enlarged up to 1.5
// times) with the menus' filtering: linear, mipmapped. Every pixel of ink of
// a character lies within reach of that character's own ink in its cell,
// never where a neighbouring cell's glyph would bleed in (the foot of '_'
// above an 'm', a descender above a 'u').
TEST_F(WideImageFontTest, CharactersShowNoInkOfTheirNeighbourCells) {
    FontFile file(0);
    std::unique_ptr<ImageFont> font(ImageFont::create(file.path.c_str(), device, 32, 127, 36, 36));
    ASSERT_TRUE(font);
    const int columns = file.spec.columns;
    struct Ink {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // texels within the cell
    };
    std::vector<Ink> inks(96);
    for (int i = 0; i < 96; ++i) {
        const int x0 = (i % columns) * 36, y0 = (i / columns) * 36;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x)
                if (file.image.bgra[(size_t(y0 + y) * file.image.width + x0 + x) * 4 + 3] >= kInkAlpha) {
                    Ink& k = inks[i];
                    k = {std::min(k.left, x), std::min(k.top, y), std::max(k.right, x), std::max(k.bottom, y)};
                }
    }
    GfxVertexBuffer* vb = nullptr;
    GfxIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->createVertexBuffer(uint32_t(4 * 16 * sizeof(ScreenVertex)), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY,
                                         kScreenVertexFormat, GFXPOOL_DEFAULT, &vb), RC_OK);
    ASSERT_EQ(device->createIndexBuffer(uint32_t(6 * 16 * 2), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, GFXFMT_INDEX16,
                                        GFXPOOL_DEFAULT, &ib), RC_OK);
    for (float scale : {640 / 2048.0f, 640 / 2048.0f * 1.5f, 1066 / 2048.0f, 1333 / 2048.0f, 1.0f, 1600 / 2048.0f * 1.5f}) {
        font->setBaseScale(scale);
        const GlyphGrid& grid = font->grid();
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->beginScene();
        device->setTexture(0, font->getTexture()->getD3DTexture());
        device->setTextureStageState(0, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
        device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
        device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
        device->setRenderState(GFXRS_ALPHAREF, 8);
        device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
        device->setVertexShader(kScreenVertexFormat);
        struct Placed {
            int code;
            float x, y;
        };
        std::vector<Placed> placed;
        const float lineStep = scale * 36 + 4;
        float y = 2;
        for (int first = 33; first < 128; first += 12) {
            std::string line;
            float x = 2;
            for (int c = first; c < std::min(first + 12, 128); ++c) {
                if (grid.glyph(uint8_t(c)).width == 0) continue;
                line += char(c);
                line += ' ';
                placed.push_back({c, x, y});
                x += grid.advanceOf(uint8_t(c)) + grid.advanceOf(' ');
            }
            const int triangles = font->buildTextQuads(vb, ib, 2, y, 1.0f, 0xFFFFFFFF, line.c_str());
            device->setStreamSource(0, vb, sizeof(ScreenVertex));
            device->setIndices(ib, 0);
            device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 2 * triangles, 0, triangles);
            y += lineStep;
        }
        device->endScene();
        ASSERT_LT(y, float(height));
        const std::vector<uint32_t> image = device->readRenderTarget();
        // Reach of a character's own ink: one pixel plus one texel of the
        // level the minified glyph is sampled from.
        const float reach = 1.0f / std::min(scale, 1.0f) + 1.5f;
        for (const Placed& p : placed) {
            const GlyphCell& g = grid.glyph(uint8_t(p.code));
            const Ink& k = inks[p.code - 32];
            const int cellLeft = ((p.code - 32) % columns) * 36;
            const float gw = scale * g.width, gh = scale * g.height;
            int stray = 0;
            for (int py = int(p.y) - 1; py <= int(p.y + gh) + 1; ++py)
                for (int px = int(p.x) - 1; px <= int(p.x + gw) + 1; ++px) {
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    if ((image[size_t(py) * width + px] & 0xFFFFFF) == 0) continue;
                    const float tx = (px + 0.5f - p.x) / scale + float(g.left - cellLeft);
                    const float ty = (py + 0.5f - p.y) / scale;
                    if (tx < k.left - reach || tx > k.right + 1 + reach || ty < k.top - reach ||
                        ty > k.bottom + 1 + reach)
                        ++stray;
                }
            EXPECT_EQ(stray, 0) << "character '" << char(p.code) << "' at scale " << scale;
        }
    }
    vb->release();
    ib->release();
}
