// The device's counts of what it was asked to do: only calls that change or
// draw something count.
#include "tests/gfx/GfxFixture.h"

namespace {

class GfxCountersTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        device->setVertexShader(kScreenFvf);
        device->setRenderState(GFXRS_LIGHTING, 0);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
        screenQuad(quad, 0, 0, 16, 16, 0xFFFFFFFF);
        before = device->counters();
    }

    GfxCounters since() const {
        const GfxCounters& now = device->counters();
        GfxCounters d;
        d.draws = now.draws - before.draws;
        d.triangles = now.triangles - before.triangles;
        d.textureChanges = now.textureChanges - before.textureChanges;
        d.stateChanges = now.stateChanges - before.stateChanges;
        d.programChanges = now.programChanges - before.programChanges;
        d.presents = now.presents - before.presents;
        d.flushes = now.flushes - before.flushes;
        return d;
    }

    ScreenVertexT quad[4];
    GfxCounters before;
};

TEST_F(GfxCountersTest, StatesCountOnlyWhenTheValueChanges) {
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    EXPECT_EQ(since().stateChanges, 0u);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_MODULATE);
    EXPECT_EQ(since().stateChanges, 2u);
    EXPECT_EQ(device->setRenderState(GfxRenderStateType(kGfxRenderStateCount), 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(since().stateChanges, 2u);

    GfxTexture* a = nullptr;
    GfxTexture* b = nullptr;
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &a), RC_OK);
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &b), RC_OK);
    device->setTexture(0, a);
    device->setTexture(0, a);
    device->setTexture(0, b);
    device->setTexture(0, nullptr);
    EXPECT_EQ(since().textureChanges, 3u);
    a->release();
    b->release();
}

TEST_F(GfxCountersTest, DrawsCountTheirTrianglesAndProgramSwitches) {
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexT)), RC_OK);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexT)), RC_OK);
    EXPECT_EQ(since().programChanges, 1u);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_LINELIST, 1, quad, sizeof(ScreenVertexT)), RC_OK);
    // Nothing drawn: neither a call without primitives nor a refused one.
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLELIST, 0, quad, sizeof(ScreenVertexT)), RC_OK);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLELIST, 1, nullptr, sizeof(ScreenVertexT)), GFXERR_INVALIDCALL);
    GfxCounters c = since();
    EXPECT_EQ(c.draws, 3u);
    EXPECT_EQ(c.triangles, 4u);

    // Another program and back: two switches; the same again: none.
    const uint64_t switches = since().programChanges;
    device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
    device->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATER);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexT)), RC_OK);
    EXPECT_EQ(since().programChanges, switches + 1);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexT)), RC_OK);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertexT)), RC_OK);
    c = since();
    EXPECT_EQ(c.programChanges, switches + 2);
    EXPECT_EQ(c.triangles, 10u);

    ASSERT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), RC_OK);
    EXPECT_EQ(since().presents, 1u);
}

// A frame of many triangles goes to the renderer in parts as it is drawn; the
// parts land in order, so the picture is the one drawn in one go.
TEST_F(GfxCountersTest, LargeFramesAreFlushedInPartsWithTheSamePicture) {
    // 12000 triangles a draw: red rows over the left half, each
    // triangle within one pixel row.
    std::vector<ScreenVertexT> rows;
    for (int t = 0; t < 12000; ++t) {
        const float y = float(t % 48);
        rows.push_back({0, y - 0.4f, 0.5f, 1, 0xFFFF0000u, 0, 0});
        rows.push_back({64, y - 0.4f, 0.5f, 1, 0xFFFF0000u, 0, 0});
        rows.push_back({0, y + 0.4f, 0.5f, 1, 0xFFFF0000u, 0, 0});
    }
    ScreenVertexT green[4];
    screenQuad(green, 32, 24, 96, 72, 0xFF00FF00u);
    auto draw = [&] {
        device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLELIST, 12000, rows.data(), sizeof(ScreenVertexT)), RC_OK);
        ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, green, sizeof(ScreenVertexT)), RC_OK);
    };
    draw();
    // 36 000 triangles: one part handed over after the second draw.
    EXPECT_EQ(since().flushes, 1u);
    const std::vector<uint32_t> picture = device->readRenderTarget();
    EXPECT_EQ(pixel(picture, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(picture, 40, 30), 0x00FF00u);  // drawn after the flush, over the rows
    EXPECT_EQ(pixel(picture, 100, 80), 0x000000u);
    ASSERT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), RC_OK);
    // The count starts again with each frame.
    draw();
    EXPECT_EQ(since().flushes, 2u);
    EXPECT_EQ(device->readRenderTarget(), picture);
}

}  // namespace
