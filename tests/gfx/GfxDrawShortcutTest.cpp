// Draws the device narrows for the renderer (one mip level, blending of an
// opaque source, no depth surface while nothing tests depth, stage results
// left unclamped) give what the full state asks for.
#include <cstring>

#include "tests/gfx/GfxFixture.h"

namespace {

class GfxDrawShortcutTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        device->setVertexShader(kScreenFvf);
        device->setRenderState(GFXRS_LIGHTING, 0);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    }

    // A w x h A8R8G8B8 texture with every level's texels set to `colours[level]`.
    GfxTexture* levelTexture(uint32_t w, uint32_t h, uint32_t levels, const std::vector<uint32_t>& colours) {
        GfxTexture* tex = nullptr;
        EXPECT_EQ(device->createTexture(w, h, levels, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex), RC_OK);
        if (!tex) return nullptr;
        for (uint32_t l = 0; l < tex->getLevelCount(); ++l) fill(tex, l, colours[std::min<size_t>(l, colours.size() - 1)]);
        return tex;
    }

    static void fill(GfxTexture* tex, uint32_t level, uint32_t colour) {
        GfxSurfaceDesc d;
        tex->getLevelDesc(level, &d);
        GfxLockedRect lr;
        ASSERT_EQ(tex->lockRect(level, &lr, nullptr, 0), RC_OK);
        for (uint32_t y = 0; y < d.height; ++y)
            for (uint32_t x = 0; x < d.width; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch)[x] = colour;
        tex->unlockRect(level);
    }

    void drawQuad(float x0, float y0, float x1, float y1, uint32_t colour = 0xFFFFFFFF, float u1 = 1, float v1 = 1) {
        ScreenVertexT q[4];
        screenQuad(q, x0 - 0.5f, y0 - 0.5f, x1 - 0.5f, y1 - 0.5f, colour, 0, 0, u1, v1);
        ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT)), RC_OK);
    }

    void blendSourceAlpha() {
        device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
        device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    }

    void modulateStage0() {
        device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
        device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        device->setTextureStageState(0, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
    }
};

TEST_F(GfxDrawShortcutTest, MipLevelFollowsTheDrawnScale) {
    // 64 x 64 with red level 0, green level 1, black below.
    GfxTexture* tex = levelTexture(64, 64, 0, {0xFFFF0000, 0xFF00FF00, 0xFF000000});
    ASSERT_TRUE(tex);
    device->setTexture(0, tex);
    modulateStage0();
    device->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
    device->setTextureStageState(0, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    struct Case {
        uint32_t mip;
        float size;  // pixels the 64 texels are drawn over
        bool indexed;
        uint32_t expected;  // 0: a mix of levels 0 and 1
    };
    const Case cases[] = {
        {GFXTEXF_POINT, 64, false, 0xFF0000},  // one to one
        {GFXTEXF_POINT, 52, false, 0xFF0000},  // minified by a third of a level: still level 0
        {GFXTEXF_POINT, 52, true, 0xFF0000},
        {GFXTEXF_POINT, 24, false, 0x00FF00},  // a level and a half: level 1
        {GFXTEXF_POINT, 24, true, 0x00FF00},
        {GFXTEXF_POINT, 90, false, 0xFF0000},  // magnified
        {GFXTEXF_LINEAR, 90, false, 0xFF0000},
        {GFXTEXF_LINEAR, 52, false, 0},        // between levels 0 and 1
        {GFXTEXF_NONE, 24, false, 0xFF0000},
    };
    for (const Case& c : cases) {
        device->setTextureStageState(0, GFXTSS_MIPFILTER, c.mip);
        device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        if (c.indexed) {
            // Vertices 6 to 9 are the quad drawn; 0 to 5, two triangles one
            // to one, are not drawn.
            ScreenVertexT q[10];
            screenQuad(q, 2 - 0.5f, 2 - 0.5f, 66 - 0.5f, 66 - 0.5f, 0xFFFFFFFF);
            q[4] = q[2];
            q[5] = q[1];
            screenQuad(q + 6, 2 - 0.5f, 2 - 0.5f, 2 + c.size - 0.5f, 2 + c.size - 0.5f, 0xFFFFFFFF);
            const uint16_t indices[6] = {6, 7, 8, 8, 7, 9};
            ASSERT_EQ(device->drawIndexedPrimitiveUP(GFXPT_TRIANGLELIST, 6, 4, 2, indices, GFXFMT_INDEX16, q,
                                                     sizeof(ScreenVertexT)),
                      RC_OK);
        } else {
            drawQuad(2, 2, 2 + c.size, 2 + c.size);
        }
        uint32_t centre = pixel(device->readRenderTarget(), uint32_t(2 + c.size / 2), uint32_t(2 + c.size / 2));
        if (c.expected) {
            EXPECT_TRUE(near(centre, c.expected)) << std::hex << centre << " mip " << c.mip << " size " << c.size;
        } else {
            EXPECT_GT((centre >> 16) & 0xFF, 0x80u) << std::hex << centre;
            EXPECT_GT((centre >> 8) & 0xFF, 0x20u) << std::hex << centre;
        }
    }
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxDrawShortcutTest, SourceAlphaBlendingOfAnOpaqueSourceWritesIt) {
    GfxTexture* tex = levelTexture(4, 4, 1, {0xFFFF0000});
    ASSERT_TRUE(tex);
    device->setTexture(0, tex);
    modulateStage0();
    blendSourceAlpha();
    // Opaque texture and vertices: the source as it is.
    drawQuad(0, 0, 8, 8);
    // Translucent vertices over the opaque texture: blended.
    drawQuad(10, 0, 18, 8, 0x80FFFFFF);
    // A texel made translucent after the first upload: blended.
    fill(tex, 0, 0x80FF0000);
    drawQuad(20, 0, 28, 8);
    fill(tex, 0, 0xFFFF0000);
    // Border addressing with a clear border outside the texture: the target shows.
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_BORDER);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_BORDER);
    device->setTextureStageState(0, GFXTSS_BORDERCOLOR, 0x0000FF00);
    drawQuad(30, 0, 38, 8, 0xFFFFFFFF, 2, 1);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 4, 4), 0xFF0000u);
    EXPECT_TRUE(near(pixel(image, 14, 4), 0x80007F)) << std::hex << pixel(image, 14, 4);
    EXPECT_TRUE(near(pixel(image, 24, 4), 0x80007F)) << std::hex << pixel(image, 24, 4);
    EXPECT_EQ(pixel(image, 31, 4), 0xFF0000u);
    EXPECT_EQ(pixel(image, 37, 4), 0x0000FFu);
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxDrawShortcutTest, TextureDrawnIntoIsNoLongerTakenAsOpaque) {
    GfxTexture* target = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 1, GFXUSAGE_RENDERTARGET, GFXFMT_A8R8G8B8, GFXPOOL_DEFAULT, &target), RC_OK);
    fill(target, 0, 0xFF00FF00);
    GfxSurface *level = nullptr, *back = nullptr, *depth = nullptr;
    target->getSurfaceLevel(0, &level);
    device->getRenderTarget(&back);
    device->getDepthStencilSurface(&depth);
    ASSERT_EQ(device->setRenderTarget(level, nullptr), RC_OK);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0x00FF0000, 1.0f, 0);  // alpha zero
    ASSERT_EQ(device->setRenderTarget(back, depth), RC_OK);
    device->setTexture(0, target);
    modulateStage0();
    blendSourceAlpha();
    drawQuad(0, 0, 8, 8);
    EXPECT_EQ(pixel(device->readRenderTarget(), 4, 4), 0x0000FFu);
    device->setTexture(0, nullptr);
    for (GfxSurface* s : {level, back, depth})
        if (s) s->release();
    target->release();
}

TEST_F(GfxDrawShortcutTest, DepthAndStencilOutliveDrawsThatDoNotTestThem) {
    // Presents between the steps: each starts a frame that has not used depth yet.
    ASSERT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), RC_OK);
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0xFF000000, 0.5f, 1);
    ASSERT_EQ(device->present(nullptr, nullptr, nullptr, nullptr), RC_OK);
    drawQuad(0, 0, 40, 8, 0xFF00FF00);  // neither depth nor stencil tested
    device->setRenderState(GFXRS_ZENABLE, GFXZB_TRUE);
    device->setRenderState(GFXRS_ZFUNC, GFXCMP_LESS);
    ScreenVertexT q[4];
    screenQuad(q, -0.5f, -0.5f, 9.5f, 7.5f, 0xFFFF0000);
    for (auto& v : q) v.z = 0.7f;  // behind the cleared depth
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT));
    screenQuad(q, 9.5f, -0.5f, 19.5f, 7.5f, 0xFFFF0000);
    for (auto& v : q) v.z = 0.3f;  // in front
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT));
    device->setRenderState(GFXRS_ZENABLE, GFXZB_FALSE);
    device->setRenderState(GFXRS_STENCILENABLE, 1);
    device->setRenderState(GFXRS_STENCILREF, 1);
    device->setRenderState(GFXRS_STENCILFUNC, GFXCMP_EQUAL);
    drawQuad(20, 0, 30, 8, 0xFFFFFF00);
    device->setRenderState(GFXRS_STENCILREF, 2);
    drawQuad(30, 0, 40, 8, 0xFFFFFF00);
    device->setRenderState(GFXRS_STENCILENABLE, 0);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 4, 4), 0x00FF00u);
    EXPECT_EQ(pixel(image, 14, 4), 0xFF0000u);
    EXPECT_EQ(pixel(image, 24, 4), 0xFFFF00u);
    EXPECT_EQ(pixel(image, 34, 4), 0x00FF00u);
}

TEST_F(GfxDrawShortcutTest, OneColouredVertexStillModulates) {
    GfxTexture* tex = levelTexture(4, 4, 1, {0xFFFFFFFF});
    ASSERT_TRUE(tex);
    device->setTexture(0, tex);
    modulateStage0();
    ScreenVertexT q[4];
    screenQuad(q, -0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF);
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT)), RC_OK);
    q[3].colour = 0xFF000000;  // bottom right black
    for (auto& v : q) v.x += 20;
    ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT)), RC_OK);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 14, 14), 0xFFFFFFu);
    EXPECT_GT(pixel(image, 21, 1) & 0xFF, 0xE0u);
    EXPECT_LT(pixel(image, 34, 14) & 0xFF, 0x40u) << std::hex << pixel(image, 34, 14);
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxDrawShortcutTest, TheColourTheStagesUseIsTheOneDrawn) {
    // An opaque white texture under every case: the colour and alpha come
    // from the vertices, the texture factor or the material, never from the
    // texture; the target is blue and source-alpha blending is on.
    GfxTexture* tex = levelTexture(4, 4, 1, {0xFFFFFFFF});
    ASSERT_TRUE(tex);
    device->setTexture(0, tex);
    blendSourceAlpha();
    GfxMaterial red;
    red.diffuse = red.ambient = red.emissive = {1, 0, 0, 1};
    device->setMaterial(&red);
    device->setRenderState(GFXRS_AMBIENT, 0xFFFFFFFF);
    struct Case {
        const char* what;
        uint32_t arg2;  // with the texture in both stage operations
        uint32_t vertex, factor;
        bool lit;
        uint32_t expected;
    };
    const Case cases[] = {
        {"vertex colour", GFXTA_DIFFUSE, 0xFF00FF00, 0xFFFFFFFF, false, 0x00FF00},
        {"vertex colour, half alpha", GFXTA_DIFFUSE, 0x80FF0000, 0xFFFFFFFF, false, 0x80007F},
        {"vertex colour, lighting on", GFXTA_DIFFUSE, 0xFF00FF00, 0xFFFFFFFF, true, 0x00FF00},
        {"white vertices", GFXTA_DIFFUSE, 0xFFFFFFFF, 0xFF00FF00, false, 0xFFFFFF},
        {"white vertices, lighting on", GFXTA_DIFFUSE, 0xFFFFFFFF, 0xFF00FF00, true, 0xFFFFFF},
        {"factor, white vertices", GFXTA_TFACTOR, 0xFFFFFFFF, 0xFF00FF00, false, 0x00FF00},
        {"factor, half alpha", GFXTA_TFACTOR, 0xFFFFFFFF, 0x80FF0000, false, 0x80007F},
        {"factor, lighting on", GFXTA_TFACTOR, 0xFFFFFFFF, 0xFFFF0000, true, 0xFF0000},
        {"factor, coloured vertices", GFXTA_TFACTOR, 0xFF0000FF, 0xFF00FF00, false, 0x00FF00},
    };
    uint32_t x = 0;
    for (const Case& c : cases) {
        device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
        device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(0, GFXTSS_COLORARG2, c.arg2);
        device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
        device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        device->setTextureStageState(0, GFXTSS_ALPHAARG2, c.arg2);
        device->setRenderState(GFXRS_TEXTUREFACTOR, c.factor);
        device->setRenderState(GFXRS_LIGHTING, c.lit ? 1 : 0);
        drawQuad(float(x), 0, float(x + 8), 8, c.vertex);
        uint32_t got = pixel(device->readRenderTarget(), x + 4, 4);
        EXPECT_TRUE(near(got, c.expected)) << c.what << ": " << std::hex << got;
        x += 10;
    }
    // Both stage-0 arguments the diffuse colour, with a second stage that
    // multiplies by the factor: white vertices take the factor's colour.
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_DIFFUSE);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_DIFFUSE);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_CURRENT);
    device->setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_TFACTOR);
    device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
    device->setTextureStageState(1, GFXTSS_ALPHAARG1, GFXTA_CURRENT);
    device->setTextureStageState(1, GFXTSS_ALPHAARG2, GFXTA_TFACTOR);
    device->setRenderState(GFXRS_TEXTUREFACTOR, 0x80FF0000);
    device->setRenderState(GFXRS_LIGHTING, 0);
    drawQuad(float(x), 0, float(x + 8), 8);
    uint32_t got = pixel(device->readRenderTarget(), x + 4, 4);
    EXPECT_TRUE(near(got, 0x80007F)) << std::hex << got;
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxDrawShortcutTest, SignedTexelsAreClampedBeforeTheNextStage) {
    // V8U8 with u = -64 (about -0.5) reads as red -0.5; the stage result is
    // clamped to 0 before stage 1 adds the diffuse colour.
    GfxTexture* bump = nullptr;
    ASSERT_EQ(device->createTexture(4, 4, 1, 0, GFXFMT_V8U8, GFXPOOL_MANAGED, &bump), RC_OK);
    GfxLockedRect lr;
    ASSERT_EQ(bump->lockRect(0, &lr, nullptr, 0), RC_OK);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch)[x] = 0x00C0;
    bump->unlockRect(0);
    device->setTexture(0, bump);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_DIFFUSE);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_ADD);
    device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_CURRENT);
    device->setTextureStageState(1, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
    device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(1, GFXTSS_ALPHAARG1, GFXTA_CURRENT);
    drawQuad(0, 0, 8, 8, 0xFF800000);
    uint32_t c = pixel(device->readRenderTarget(), 4, 4);
    EXPECT_TRUE(near(c >> 16, 0x80)) << std::hex << c;
    device->setTexture(0, nullptr);
    bump->release();
}

}  // namespace
