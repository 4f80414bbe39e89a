#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/DrawSurface.h"
#include "engine/render/ImageFont.h"
#include "engine/render/TextFont.h"
#include "platform/gfx/FramePacer.h"
#include "platform/window/CursorIcon.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/support/ScriptedPaceClock.h"

namespace {

using GraphicsDeviceTest = GraphicsFixture;

GfxFormat depthFormat(GfxDevice* device) {
    GfxSurface* depth = nullptr;
    if (failed(device->getDepthStencilSurface(&depth))) return GFXFMT_UNKNOWN;
    GfxSurfaceDesc d;
    depth->getDesc(&d);
    depth->release();
    return d.format;
}

TEST_F(GraphicsDeviceTest, WindowedDeviceTakesTheClientSizeAndDesktopFormat) {
    openDevice(200, 150);
    EXPECT_EQ(graphics->getBackBufferWidth(), 200);
    EXPECT_EQ(graphics->getBackBufferHeight(), 150);
    int w = 0, h = 0, rate = 0;
    GfxFormat desktop = GFXFMT_UNKNOWN;
    ASSERT_EQ(graphics->getDisplayMode(0, &w, &h, &desktop, &rate), RC_OK);
    EXPECT_EQ(graphics->getBackBufferFormat(), desktop);
    EXPECT_EQ(depthFormat(device()), GFXFMT_D24S8);
    ASSERT_TRUE(graphics->getBackBufferSurface());
    EXPECT_EQ(graphics->getBackBufferSurface()->getWidth(), 200);
    EXPECT_GE(graphics->getCaps().maxTextureWidth, 1024u);
}

TEST_F(GraphicsDeviceTest, WindowedDeviceFallsBackToD16WithoutAD24S8Pairing) {
    gfxTestHooks().refuseD24S8 = true;
    openDevice();
    EXPECT_EQ(depthFormat(device()), GFXFMT_D16);
}

TEST_F(GraphicsDeviceTest, RefusedMixedProcessingRetriesInSoftware) {
    gfxTestHooks().refusedBehaviourFlags = GFXCREATE_MIXED_VERTEXPROCESSING;
    openDevice();
    EXPECT_TRUE(device());
    gfxTestHooks().refusedBehaviourFlags = GFXCREATE_MIXED_VERTEXPROCESSING | GFXCREATE_SOFTWARE_VERTEXPROCESSING;
    GraphicsDevice second(window.get());
    ASSERT_EQ(second.createDirect3D(), RC_OK);
    EXPECT_EQ(second.createDevice(false, 0, 0, false), GFXERR_NOTAVAILABLE);
    EXPECT_EQ(second.getD3DDevice(), nullptr);
}

TEST_F(GraphicsDeviceTest, WindowedDeviceRecordsAdapterZero) {
    openWindow(64, 48);
    graphics = std::make_unique<GraphicsDevice>(window.get());
    ASSERT_EQ(graphics->createDirect3D(), RC_OK);
    ASSERT_EQ(graphics->createDevice(false, 0, 3, false), RC_OK);
    EXPECT_EQ(graphics->getAdapter(), 0u);
}

TEST_F(GraphicsDeviceTest, ModeListsKeepFirstOccurrencesInEnumerationOrder) {
    auto& hooks = gfxTestHooks();
    hooks.useModeList = true;
    hooks.modes = {{640, 480, 60, GFXFMT_X8R8G8B8}, {640, 480, 75, GFXFMT_X8R8G8B8}, {800, 600, 60, GFXFMT_R5G6B5},
                   {640, 480, 60, GFXFMT_R5G6B5},   {1024, 768, 85, GFXFMT_X8R8G8B8}, {800, 600, 75, GFXFMT_X8R8G8B8}};
    openDevice();
    ASSERT_EQ(graphics->resolutionCount, 3);
    EXPECT_EQ(graphics->resolutionWidths[0], 640);
    EXPECT_EQ(graphics->resolutionHeights[0], 480);
    EXPECT_EQ(graphics->resolutionWidths[1], 800);
    EXPECT_EQ(graphics->resolutionWidths[2], 1024);
    EXPECT_EQ(graphics->resolutionWidths[3], -1);
    ASSERT_EQ(graphics->refreshRateCount, 3);
    EXPECT_EQ(graphics->refreshRates[0], 60);
    EXPECT_EQ(graphics->refreshRates[1], 75);
    EXPECT_EQ(graphics->refreshRates[2], 85);
    EXPECT_EQ(graphics->findMode(0, 800, 600, GFXFMT_R5G6B5, 60), 2);
    EXPECT_EQ(graphics->findMode(0, 800, 600, GFXFMT_R5G6B5, 75), -1);
    EXPECT_EQ(graphics->getModeCount(0), 6u);
}

TEST_F(GraphicsDeviceTest, ModeListsStopAt256Entries) {
    auto& hooks = gfxTestHooks();
    hooks.useModeList = true;
    for (uint32_t i = 0; i < 300; ++i) hooks.modes.push_back({640 + i, 480, 60 + i, GFXFMT_X8R8G8B8});
    openDevice();
    EXPECT_EQ(graphics->resolutionCount, 256);
    EXPECT_EQ(graphics->refreshRateCount, 256);
    EXPECT_EQ(graphics->resolutionWidths[255], 640 + 255);
}

TEST_F(GraphicsDeviceTest, FullScreenSixteenBitModeGetsD16) {
    auto& hooks = gfxTestHooks();
    hooks.useModeList = true;
    hooks.modes = {{320, 240, 60, GFXFMT_R5G6B5}, {320, 240, 60, GFXFMT_X8R8G8B8}};
    openWindow(320, 240);
    for (int mode : {0, 1}) {
        GraphicsDevice g(window.get());
        ASSERT_EQ(g.createDirect3D(), RC_OK);
        Result r = g.createDevice(true, mode, 0, true);
        if (r == GFXERR_NOTAVAILABLE) GTEST_SKIP() << "the video driver offers no full-screen mode";
        ASSERT_EQ(r, RC_OK);
        EXPECT_EQ(g.getBackBufferFormat(), mode == 0 ? GFXFMT_R5G6B5 : GFXFMT_X8R8G8B8);
        EXPECT_EQ(depthFormat(g.getD3DDevice()), mode == 0 ? GFXFMT_D16 : GFXFMT_D24S8);
    }
    GraphicsDevice g(window.get());
    ASSERT_EQ(g.createDirect3D(), RC_OK);
    EXPECT_EQ(g.createDevice(true, 5, 0, true), GFXERR_INVALIDCALL);  // no such mode
}

TEST_F(GraphicsDeviceTest, DefaultFontSizeFollowsTheSmallerSide) {
    struct Case {
        int w, h, points;
    };
    for (Case c : {Case{1024, 768, 10}, Case{640, 480, 7}, Case{800, 600, 8}, Case{1600, 1200, 12},
                   Case{400, 299, 5}, Case{400, 300, 6}, Case{2000, 767, 8}})
        EXPECT_EQ(GraphicsDevice::defaultFontPointSize(c.w, c.h), c.points) << c.w << "x" << c.h;
}

TEST_F(GraphicsDeviceTest, ClearRectStopsOnePixelShort) {
    openDevice();
    graphics->clearTargetAndZBuffer(0xFF000000, 1.0f);
    ASSERT_EQ(graphics->clearRect(10, 20, 100, 30, 0xFFFFFFFF), RC_OK);
    auto image = device()->readRenderTarget();
    int w = graphics->getBackBufferWidth();
    auto at = [&](int x, int y) { return image[size_t(y) * w + x] & 0xFFFFFF; };
    EXPECT_EQ(at(10, 20), 0xFFFFFFu);
    EXPECT_EQ(at(108, 48), 0xFFFFFFu);
    EXPECT_EQ(at(109, 30), 0u);
    EXPECT_EQ(at(50, 49), 0u);
    EXPECT_EQ(at(9, 30), 0u);
    EXPECT_EQ(at(50, 19), 0u);
}

// An 8 x 8 image font file: one cell with an ink block.
std::string writeFontImage(const char* name) {
    std::vector<uint8_t> tga(18 + 8 * 8 * 4, 0);
    tga[2] = 2;  // uncompressed true colour
    tga[12] = 8;
    tga[14] = 8;
    tga[16] = 32;
    tga[17] = 0x28;  // top row first, 8 alpha bits
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) std::fill_n(&tga[18 + (y * 8 + x) * 4], 4, uint8_t(0xFF));
    std::FILE* f = std::fopen(name, "wb");
    std::fwrite(tga.data(), 1, tga.size(), f);
    std::fclose(f);
    return name;
}

TEST_F(GraphicsDeviceTest, FontSlotsOwnTheirFonts) {
    openDevice();
    std::string file = writeFontImage("slot_font.tga");
    ImageFont* a = ImageFont::create(file.c_str(), device(), 'A', 'A', 8, 8);
    ImageFont* b = ImageFont::create(file.c_str(), device(), 'B', 'B', 8, 8);
    ASSERT_TRUE(a && b);
    graphics->setFontSlot(2, a);
    graphics->setFontSlot(2, a);  // the same font again: kept, not deleted
    graphics->setFontSlot(2, nullptr);
    graphics->setFontSlot(8, b);  // no such slot
    graphics->setFontSlot(-1, b);
    ASSERT_EQ(graphics->getFontSlot(2), a);
    int w = 0, h = 0;
    EXPECT_TRUE(a->measureText("A", w, h));
    EXPECT_EQ(h, 8);
    graphics->setFontSlot(2, b);  // a is deleted, b owned
    EXPECT_EQ(graphics->getFontSlot(2), b);
    EXPECT_EQ(graphics->getFontSlot(9), nullptr);
    std::remove(file.c_str());
}

TEST_F(GraphicsDeviceTest, DefaultFontIsMadeForTheBackBufferSize) {
    openDevice(640, 480);
    TextFont* font = graphics->getDefaultFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getPointSize(), 7u);
    if (!font->getGlyphTexture()) GTEST_SKIP() << "no installed face stands for the default font";
    EXPECT_EQ(graphics->drawText("Lap 1", 10, 10, 0xFFFFFFFF), RC_OK);
}

TEST_F(GraphicsDeviceTest, CursorImagesFromColourAndMonochromeIcons) {
    CursorIcon colour;
    colour.width = 2;
    colour.height = 2;
    colour.mask = {0, 1, 0, 0};
    colour.colour = {0x123456, 0xFFFFFF, 0x000000, 0xABCDEF};
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(GraphicsDevice::cursorImage(colour, px, w, h));
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px, (std::vector<uint32_t>{0xFF123456, 0, 0xFF000000, 0xFFABCDEF}));

    CursorIcon mono;
    mono.width = 2;
    mono.height = 4;  // AND mask rows 0-1, colour rows 2-3
    mono.mask = {1, 0, 0, 0, 1, 1, 0, 1};
    ASSERT_TRUE(GraphicsDevice::cursorImage(mono, px, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px, (std::vector<uint32_t>{0, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));

    CursorIcon bad = colour;
    bad.colour.pop_back();
    EXPECT_FALSE(GraphicsDevice::cursorImage(bad, px, w, h));
    openDevice();
    // The offscreen video driver has no cursors; the call must still come back.
    graphics->setCursorFromIcon(arrowCursorIcon());
    EXPECT_EQ(graphics->setCursorFromIcon(bad), RC_FAIL);
}

TEST_F(GraphicsDeviceTest, LostDeviceIsRebuiltByItsOwner) {
    openDevice();
    EXPECT_EQ(graphics->present(), RC_OK);
    device()->simulateDeviceLoss();
    ASSERT_EQ(graphics->present(), GFXERR_DEVICELOST);
    // The owner's restore path: delete both, build both anew.
    context.reset();
    graphics.reset();
    graphics = std::make_unique<GraphicsDevice>(window.get());
    ASSERT_EQ(graphics->createDirect3D(), RC_OK);
    ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
    context = std::make_unique<RenderContext>(graphics.get());
    graphics->clearTarget(0xFF00FF00);
    EXPECT_EQ(device()->readRenderTarget()[0] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(graphics->present(), RC_OK);
}

TEST_F(GraphicsDeviceTest, PresentsArePacedUnlessImmediate) {
    // The offscreen driver's swap never waits, as a virtual X server's.
    struct Case {
        bool fullScreen;
        bool immediate;
        int64_t periodUs;
    };
    gfxTestHooks().useModeList = true;
    gfxTestHooks().modes = {{640, 480, 75, GFXFMT_X8R8G8B8}};
    openWindow(64, 48);
    for (Case c : {Case{false, false, 16666}, Case{false, true, 0}, Case{true, false, 13333}, Case{true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", immediate " << c.immediate);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(c.fullScreen, 0, 0, c.immediate), RC_OK);
        ScriptedPaceClock clock;
        device()->setPaceClock(clock);
        int64_t start = clock.now;
        for (int i = 0; i < 8; ++i) ASSERT_EQ(graphics->present(), RC_OK);
        EXPECT_EQ(device()->framePacer().isPacing(), !c.immediate);
        if (c.immediate) {
            EXPECT_EQ(clock.now, start);
        } else {
            EXPECT_EQ(device()->framePacer().periodUs(), c.periodUs);
            EXPECT_EQ(clock.now - start, (8 - FramePacer::kRunToSwitch) * c.periodUs);
        }
        graphics.reset();
    }
}

}  // namespace
