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

}  // namespace
