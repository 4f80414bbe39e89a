#include "engine/render/DrawSurface.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/image/PixelFormat.h"
#include "tests/gfx/GfxFixture.h"
#include "tests/image/TestImages.h"
#include "tests/texture/TextureFiles.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

class DrawSurfaceTest : public GfxFixture {
protected:
    std::unique_ptr<DrawSurface> make(int width, int height, GfxFormat format) {
        GfxSurface* s = nullptr;
        EXPECT_EQ(device->createImageSurface(width, height, format, &s), RC_OK);
        return std::make_unique<DrawSurface>(s, device);
    }

    // Which pixels of a surface hold the current colour, row by row as text.
    static std::string filled(DrawSurface& surface) {
        std::string rows;
        const uint32_t colour = surface.getColour();
        const int bytes = imageFormatBytes(surface.getFormat());
        for (int y = 0; y < surface.getHeight(); ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface.getBits()) + y * surface.getPitch();
            for (int x = 0; x < surface.getWidth(); ++x) rows += loadTexel(row + x * bytes, bytes) == colour ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }

    TextureFiles files;
};

}  // namespace

TEST_F(DrawSurfaceTest, FillRectWritesExactlyItsPixels) {
    for (GfxFormat format : {GFXFMT_A8R8G8B8, GFXFMT_X8R8G8B8, GFXFMT_R5G6B5, GFXFMT_X1R5G5B5}) {
        SCOPED_TRACE(format);
        auto surface = make(6, 3, format);
        ASSERT_EQ(surface->lock(), RC_OK);
        surface->setColour(0xFF, 0xF8, 0x80, 0x08);
        surface->fillRect(1, 0, 1, 2);
        surface->fillRect(2, 2, 3, 1);
        surface->fillRect(0, 0, 0, 3);
        surface->fillRect(0, 0, 3, 0);
        surface->fillRect(0, 0, -2, -2);
        EXPECT_EQ(filled(*surface), ".#....\n.#....\n..###.\n");
        // Rectangles reaching past an edge are cut there.
        surface->fillRect(4, -1, 5, 2);
        surface->fillRect(-3, 2, 4, 9);
        EXPECT_EQ(filled(*surface), ".#..##\n.#....\n#.###.\n");
        surface->unlock();
    }
}

TEST_F(DrawSurfaceTest, ReadPixelPerFormat) {
    struct Case {
        GfxFormat format;
        uint32_t stored;
        uint32_t read;
    };
    const Case cases[] = {
        {GFXFMT_A8R8G8B8, 0x80123456, 0x80123456}, {GFXFMT_X8R8G8B8, 0x00123456, 0x00123456},
        {GFXFMT_R5G6B5, 0xFFFF, 0x00FEFEFE},       {GFXFMT_X1R5G5B5, 0x7FFF, 0x00FEFEFE},
        {GFXFMT_X1R5G5B5, 0x0421, 0x00080808},     {GFXFMT_A4R4G4B4, 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        auto surface = make(2, 2, c.format);
        ASSERT_EQ(surface->lock(), RC_OK);
        uint8_t* p = static_cast<uint8_t*>(surface->getBits()) + surface->getPitch();
        storeTexel(p + imageFormatBytes(c.format), imageFormatBytes(c.format), c.stored);
        EXPECT_EQ(surface->readPixel(1, 1), c.read) << c.format;
        EXPECT_EQ(surface->readPixel(2, 1), 0u);
        EXPECT_EQ(surface->readPixel(1, -1), 0u);
        surface->unlock();
    }
}

TEST_F(DrawSurfaceTest, BitmapsLoadPixelForPixelInTheAskedFormat) {
    Image image = patternImage(5, 3, true);
    std::string bmp = files.write("bumpmap.bmp", encodeBmp(image));
    DrawSurface* loaded = nullptr;
    ASSERT_EQ(loadBitmapSurfaceAsFormat(device, bmp.c_str(), GFXFMT_R5G6B5, &loaded), RC_OK);
    std::unique_ptr<DrawSurface> surface(loaded);
    EXPECT_EQ(surface->getWidth(), 5);
    EXPECT_EQ(surface->getHeight(), 3);
    EXPECT_EQ(surface->getFormat(), GFXFMT_R5G6B5);
    ASSERT_EQ(surface->lock(), RC_OK);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(surface->readPixel(x, y), expandTexel(GFXFMT_R5G6B5, encodePixel(GFXFMT_R5G6B5, image.pixel(x, y))));
    surface->unlock();

    // The back-buffer format by default.
    ASSERT_EQ(loadBitmapSurface(device, bmp.c_str(), &loaded), RC_OK);
    surface.reset(loaded);
    EXPECT_EQ(surface->getFormat(), GFXFMT_X8R8G8B8);

    loaded = nullptr;
    EXPECT_EQ(loadBitmapSurface(device, files.path("missing.bmp").c_str(), &loaded), RC_FAIL);
    EXPECT_EQ(loadBitmapSurface(device, files.write("picture.png", encodePng(image)).c_str(), &loaded), RC_FAIL);
    std::vector<uint8_t> cut = encodeBmp(image);
    cut.resize(cut.size() - 3);
    EXPECT_TRUE(failed(loadBitmapSurface(device, files.write("cut.bmp", cut).c_str(), &loaded)));
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(DrawSurfaceTest, BackBufferFillsAreClearsInTopDownPixels) {
    GfxSurface* backBuffer = nullptr;
    ASSERT_EQ(device->getBackBuffer(0, GFXBACKBUFFER_TYPE_MONO, &backBuffer), RC_OK);
    DrawSurface surface(backBuffer, device);
    ASSERT_EQ(surface.getWidth(), int(kWidth));
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(surface.lock(), RC_OK);
    surface.setColour(0xFF, 0xFF, 0x00, 0x00);
    surface.fillRect(10, 20, 5, 4);
    surface.fillRect(kWidth - 2, kHeight - 1, 10, 10);
    EXPECT_EQ(surface.readPixel(10, 20), 0x00FF0000u | (surface.readPixel(10, 20) & 0xFF000000u));
    ASSERT_EQ(surface.unlock(), RC_OK);

    std::vector<uint32_t> frame = device->readRenderTarget();
    EXPECT_EQ(pixel(frame, 10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(frame, 14, 23), 0xFF0000u);
    EXPECT_EQ(pixel(frame, 9, 20), 0u);
    EXPECT_EQ(pixel(frame, 15, 20), 0u);
    EXPECT_EQ(pixel(frame, 10, 24), 0u);
    EXPECT_EQ(pixel(frame, 10, 19), 0u);
    EXPECT_EQ(pixel(frame, kWidth - 1, kHeight - 1), 0xFF0000u);
}

TEST_F(DrawSurfaceTest, BackBufferThatCannotBeReadStillTakesFills) {
    device->release();
    device = nullptr;
    GfxPresentParameters pp;
    pp.windowed = true;
    pp.backBufferFormat = GFXFMT_X8R8G8B8;
    pp.backBufferCount = 1;
    pp.deviceWindow = window.get();
    ASSERT_EQ(system->createDevice(0, GFXDEVTYPE_HAL, window.get(), GFXCREATE_MIXED_VERTEXPROCESSING, &pp, &device),
              RC_OK);
    GfxSurface* backBuffer = nullptr;
    ASSERT_EQ(device->getBackBuffer(0, GFXBACKBUFFER_TYPE_MONO, &backBuffer), RC_OK);
    DrawSurface surface(backBuffer, device);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(surface.lock(), RC_OK);
    surface.setColour(0xFF, 0x00, 0xFF, 0x00);
    surface.fillRect(3, 4, 2, 2);
    EXPECT_EQ(surface.readPixel(3, 4), 0u);
    ASSERT_EQ(surface.unlock(), RC_OK);
    std::vector<uint32_t> frame = device->readRenderTarget();
    EXPECT_EQ(pixel(frame, 4, 5), 0x00FF00u);
    EXPECT_EQ(pixel(frame, 5, 5), 0u);
}
