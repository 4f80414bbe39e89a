// Pre-transformed vertices: pixel placement, texel mapping and the stage rules.
#include <cstring>

#include "tests/gfx/GfxFixture.h"

namespace {

class GfxScreenSpaceTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        device->setVertexShader(kScreenFvf);
        device->setRenderState(GFXRS_LIGHTING, 0);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // A 4x4 texture whose texel (x, y) is 0xFF0000 | x << 8 * 0x40 | y * 0x40.
    GfxTexture* rampTexture() {
        GfxTexture* tex = nullptr;
        EXPECT_EQ(device->createTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex), RC_OK);
        GfxLockedRect lr;
        tex->lockRect(0, &lr, nullptr, 0);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                static_cast<uint32_t*>(lr.bits)[y * 4 + x] = 0xFF000000u | ((x * 0x40) << 8) | (y * 0x40);
        tex->unlockRect(0);
        return tex;
    }

    void drawQuad(float x0, float y0, float x1, float y1, uint32_t colour) {
        ScreenVertexT q[4];
        screenQuad(q, x0, y0, x1, y1, colour);
        ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT)), RC_OK);
    }
};

TEST_F(GfxScreenSpaceTest, QuadCoversExactlyItsPixels) {
    drawQuad(10, 20, 14, 23, 0xFFFFFFFF);
    auto image = device->readRenderTarget();
    for (uint32_t y = 18; y < 26; ++y)
        for (uint32_t x = 8; x < 16; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
            EXPECT_EQ(pixel(image, x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

TEST_F(GfxScreenSpaceTest, HalfPixelShiftedQuadMapsTexelsOneToOne) {
    GfxTexture* tex = rampTexture();
    device->setTexture(0, tex);
    // Point sampling, a quad from -0.5 to 3.5: each pixel centre sits on a texel centre.
    drawQuad(40 - 0.5f, 30 - 0.5f, 44 - 0.5f, 34 - 0.5f, 0xFFFFFFFF);
    auto image = device->readRenderTarget();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(image, 40 + x, 30 + y), ((x * 0x40) << 8) | (y * 0x40)) << x << "," << y;
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxScreenSpaceTest, StageReadingAnUnboundTextureEndsTheCascade) {
    // Every stage modulates texture and diffuse, as the render context's defaults do.
    for (uint32_t s = 0; s < 8; ++s) {
        device->setTextureStageState(s, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->setTextureStageState(s, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(s, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
        device->setTextureStageState(s, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        device->setTextureStageState(s, GFXTSS_TEXCOORDINDEX, 0);
    }
    // No texture anywhere: the diffuse colour.
    drawQuad(0, 0, 8, 8, 0xFF804020);
    // A texture on stage 0 only: stage 1 ends the cascade, the texture stays.
    GfxTexture* tex = rampTexture();
    device->setTexture(0, tex);
    drawQuad(20 - 0.5f, 0 - 0.5f, 24 - 0.5f, 4 - 0.5f, 0xFFFFFFFF);
    // A stage 1 texture takes stage 1's result: its texture times diffuse, stage 0 dropped.
    GfxTexture* white = nullptr;
    device->createTexture(1, 1, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &white);
    GfxLockedRect lr;
    white->lockRect(0, &lr, nullptr, 0);
    *static_cast<uint32_t*>(lr.bits) = 0xFF808080;
    white->unlockRect(0);
    device->setTexture(1, white);
    drawQuad(40, 0, 44, 4, 0xFFFFFFFF);
    auto image = device->readRenderTarget();
    EXPECT_TRUE(near(pixel(image, 3, 3), 0x804020u));
    EXPECT_EQ(pixel(image, 22, 1), (0x80u << 8) | 0x40u);
    EXPECT_TRUE(near(pixel(image, 41, 1), 0x808080u));
    device->setTexture(0, nullptr);
    device->setTexture(1, nullptr);
    tex->release();
    white->release();
}

TEST_F(GfxScreenSpaceTest, DisabledAlphaOperationPassesTheCurrentAlpha) {
    GfxTexture* tex = rampTexture();  // alpha 0xFF
    device->setTexture(0, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
    device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_EQUAL);
    device->setRenderState(GFXRS_ALPHAREF, 0x40);
    drawQuad(0, 0, 8, 8, 0x40FFFFFF);  // the diffuse alpha reaches the test
    device->setRenderState(GFXRS_ALPHAREF, 0xFF);
    drawQuad(20, 0, 28, 8, 0x40FFFFFF);
    auto image = device->readRenderTarget();
    EXPECT_NE(pixel(image, 4, 4), 0u);
    EXPECT_EQ(pixel(image, 24, 4), 0u);
    device->setTexture(0, nullptr);
    tex->release();
}

}  // namespace

namespace {

using GfxBufferTest = GfxFixture;

TEST_F(GfxBufferTest, IndexedDrawsFromLockedRangesWithABaseVertex) {
    device->setVertexShader(kScreenFvf);
    device->setRenderState(GFXRS_LIGHTING, 0);
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0, 1.0f, 0);
    GfxVertexBuffer* vb = nullptr;
    GfxIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->createVertexBuffer(8 * sizeof(ScreenVertexT), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY, kScreenFvf,
                                         GFXPOOL_DEFAULT, &vb),
              RC_OK);
    ASSERT_EQ(device->createIndexBuffer(6 * 2, GFXUSAGE_WRITEONLY, GFXFMT_INDEX16, GFXPOOL_MANAGED, &ib), RC_OK);
    uint8_t* p = nullptr;
    ASSERT_EQ(vb->lock(0, 0, &p, GFXLOCK_DISCARD), RC_OK);
    screenQuad(reinterpret_cast<ScreenVertexT*>(p), 0, 0, 8, 8, 0xFFFF0000);
    screenQuad(reinterpret_cast<ScreenVertexT*>(p) + 4, 20, 0, 28, 8, 0xFF00FF00);
    vb->unlock();
    ASSERT_EQ(ib->lock(0, 0, &p, 0), RC_OK);
    const uint16_t idx[6] = {0, 1, 2, 3, 2, 1};
    std::memcpy(p, idx, sizeof idx);
    ib->unlock();
    device->setStreamSource(0, vb, sizeof(ScreenVertexT));
    device->setIndices(ib, 4);  // the second quad
    ASSERT_EQ(device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 4, 0, 2), RC_OK);
    // A partial lock without discard keeps the rest: recolour the first quad only.
    ASSERT_EQ(vb->lock(0, 4 * sizeof(ScreenVertexT), &p, GFXLOCK_NOOVERWRITE), RC_OK);
    for (int i = 0; i < 4; ++i) reinterpret_cast<ScreenVertexT*>(p)[i].colour = 0xFF0000FF;
    vb->unlock();
    device->setIndices(ib, 0);
    ASSERT_EQ(device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 4, 0, 2), RC_OK);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 4, 4), 0x0000FFu);
    EXPECT_EQ(pixel(image, 24, 4), 0x00FF00u);
    // Drawing past the end of a buffer is refused.
    EXPECT_EQ(device->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 4, 2, 2), GFXERR_INVALIDCALL);
    EXPECT_EQ(device->drawPrimitive(GFXPT_TRIANGLELIST, 6, 1), GFXERR_INVALIDCALL);
    device->setStreamSource(0, nullptr, 0);
    device->setIndices(nullptr, 0);
    vb->release();
    ib->release();
}

TEST_F(GfxBufferTest, LostDeviceReportsOnPresent) {
    EXPECT_EQ(device->testCooperativeLevel(), RC_OK);
    device->simulateDeviceLoss();
    EXPECT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), GFXERR_DEVICELOST);
    EXPECT_EQ(device->testCooperativeLevel(), GFXERR_DEVICELOST);
}

}  // namespace
