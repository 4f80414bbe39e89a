#include <cstring>

#include "tests/gfx/GfxFixture.h"

using GfxResourceTest = GfxFixture;

TEST_F(GfxResourceTest, TextureLevelsLockAsTheFormatsByteLayout) {
    GfxTexture* tex = nullptr;
    ASSERT_EQ(device->createTexture(64, 16, 0, 0, GFXFMT_A4R4G4B4, GFXPOOL_MANAGED, &tex), RC_OK);
    EXPECT_EQ(tex->getLevelCount(), 7u);  // 64x16 down to 1x1
    GfxSurfaceDesc d;
    ASSERT_EQ(tex->getLevelDesc(2, &d), RC_OK);
    EXPECT_EQ(d.width, 16u);
    EXPECT_EQ(d.height, 4u);
    EXPECT_EQ(d.format, GFXFMT_A4R4G4B4);
    EXPECT_EQ(tex->getLevelDesc(7, &d), GFXERR_INVALIDCALL);

    GfxLockedRect lr;
    ASSERT_EQ(tex->lockRect(0, &lr, nullptr, 0), RC_OK);
    EXPECT_EQ(lr.pitch, 128);
    static_cast<uint16_t*>(lr.bits)[3 + 2 * 64] = 0xF00F;
    EXPECT_EQ(tex->lockRect(0, &lr, nullptr, 0), GFXERR_INVALIDCALL);  // already locked
    ASSERT_EQ(tex->unlockRect(0), RC_OK);
    EXPECT_EQ(tex->unlockRect(0), GFXERR_INVALIDCALL);

    GfxRect part{2, 2, 6, 4};
    ASSERT_EQ(tex->lockRect(0, &lr, &part, GFXLOCK_READONLY), RC_OK);
    EXPECT_EQ(static_cast<uint16_t*>(lr.bits)[1], 0xF00F);
    tex->unlockRect(0);
    GfxRect outside{60, 0, 65, 1};
    EXPECT_EQ(tex->lockRect(0, &lr, &outside, 0), GFXERR_INVALIDCALL);

    GfxSurface* level = nullptr;
    ASSERT_EQ(tex->getSurfaceLevel(1, &level), RC_OK);
    ASSERT_EQ(level->getDesc(&d), RC_OK);
    EXPECT_EQ(d.width, 32u);
    ASSERT_EQ(level->lockRect(&lr, nullptr, 0), RC_OK);
    EXPECT_EQ(lr.pitch, 64);
    level->unlockRect();
    level->release();
    EXPECT_EQ(tex->release(), 0u);
}

TEST_F(GfxResourceTest, RefusesBadSizesAndFormats) {
    GfxTexture* tex = nullptr;
    EXPECT_EQ(device->createTexture(0, 16, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex), GFXERR_INVALIDCALL);
    EXPECT_EQ(device->createTexture(16, 16, 1, 0, GFXFMT_D16, GFXPOOL_MANAGED, &tex), GFXERR_INVALIDCALL);
    EXPECT_EQ(device->createTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8L8, GFXPOOL_DEFAULT, &tex),
              GFXERR_INVALIDCALL);
    EXPECT_EQ(tex, nullptr);
    GfxVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->createVertexBuffer(64, 0, 0, GFXPOOL_MANAGED, &vb), RC_OK);
    uint8_t* p = nullptr;
    EXPECT_EQ(vb->lock(60, 8, &p, 0), GFXERR_INVALIDCALL);  // past the end
    ASSERT_EQ(vb->lock(16, 0, &p, 0), RC_OK);                // to the end
    vb->unlock();
    vb->release();
}

TEST_F(GfxResourceTest, ClearRectanglesAreTopDownAndExclusive) {
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    GfxClearRect r{10, 20, 30, 25};
    ASSERT_EQ(device->clear(1, &r, GFXCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), RC_OK);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 10, 20), 0xFF0000u);
    EXPECT_EQ(pixel(image, 29, 24), 0xFF0000u);
    EXPECT_EQ(pixel(image, 30, 24), 0u);
    EXPECT_EQ(pixel(image, 29, 25), 0u);
    EXPECT_EQ(pixel(image, 9, 20), 0u);
    EXPECT_EQ(pixel(image, 10, 19), 0u);
}

TEST_F(GfxResourceTest, BackBufferLocksTopRowFirst) {
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    GfxClearRect top{0, 0, int32_t(kWidth), 1};
    device->clear(1, &top, GFXCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    GfxSurface* back = nullptr;
    ASSERT_EQ(device->getBackBuffer(0, GFXBACKBUFFER_TYPE_MONO, &back), RC_OK);
    GfxSurfaceDesc d;
    back->getDesc(&d);
    EXPECT_EQ(d.width, kWidth);
    EXPECT_EQ(d.height, kHeight);
    EXPECT_EQ(d.format, GFXFMT_X8R8G8B8);
    GfxLockedRect lr;
    ASSERT_EQ(back->lockRect(&lr, nullptr, 0), RC_OK);
    auto* row0 = static_cast<uint32_t*>(lr.bits);
    auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + lr.pitch);
    EXPECT_EQ(row0[5] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(row1[5] & 0xFFFFFF, 0u);
    row1[7] = 0xFF0000FF;  // written back on unlock
    ASSERT_EQ(back->unlockRect(), RC_OK);
    back->release();
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 7, 1), 0x0000FFu);
    EXPECT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), RC_OK);
}

TEST_F(GfxResourceTest, RenderTargetTextureTakesDrawingAndLocksWhatWasDrawn) {
    GfxTexture* target = nullptr;
    ASSERT_EQ(device->createTexture(32, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_X8R8G8B8, GFXPOOL_DEFAULT, &target), RC_OK);
    GfxSurface* level = nullptr, *saved = nullptr, *savedDepth = nullptr;
    target->getSurfaceLevel(0, &level);
    device->getRenderTarget(&saved);
    device->getDepthStencilSurface(&savedDepth);
    ASSERT_EQ(device->setRenderTarget(level, nullptr), RC_OK);
    GfxViewport vp;
    device->getViewport(&vp);
    EXPECT_EQ(vp.width, 32u);  // the viewport follows the new target
    EXPECT_EQ(device->clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1.0f, 0), GFXERR_INVALIDCALL);  // no depth surface
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    GfxClearRect r{0, 0, 32, 2};
    device->clear(1, &r, GFXCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    device->setRenderTarget(saved, savedDepth);
    saved->release();
    savedDepth->release();
    GfxLockedRect lr;
    ASSERT_EQ(target->lockRect(0, &lr, nullptr, GFXLOCK_READONLY), RC_OK);
    auto* rows = static_cast<uint32_t*>(lr.bits);
    EXPECT_EQ(rows[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(rows[3 * 32] & 0xFFFFFF, 0x102030u);
    target->unlockRect(0);

    // Copying the drawn surface into an image surface keeps the rows.
    GfxSurface* image = nullptr;
    ASSERT_EQ(device->createImageSurface(32, 16, GFXFMT_X8R8G8B8, &image), RC_OK);
    ASSERT_EQ(device->copyRects(level, nullptr, 0, image, nullptr), RC_OK);
    ASSERT_EQ(image->lockRect(&lr, nullptr, 0), RC_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[32] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[5 * 32] & 0xFFFFFF, 0x102030u);
    image->unlockRect();
    image->release();
    level->release();
    target->release();
}

TEST_F(GfxResourceTest, ResourcesOutlivingTheDeviceOnlyRelease) {
    GfxTexture* tex = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex), RC_OK);
    device->setTexture(0, tex);
    device->release();
    device = nullptr;
    GfxLockedRect lr;
    EXPECT_EQ(tex->lockRect(0, &lr, nullptr, 0), GFXERR_INVALIDCALL);
    EXPECT_EQ(tex->release(), 0u);
}
