// The fixed-function emulation: lighting, fog, culling, alpha test, texture
// coordinates and their transforms, the clip plane, cube faces and bump offsets.
#include <cmath>

#include "platform/math/Maths.h"
#include "tests/gfx/GfxFixture.h"

namespace {

constexpr float kViewW = 8, kViewH = 6;  // orthographic view volume, 16 pixels per unit

class GfxPipelineTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        Matrix ortho = matrixOrthoLH(kViewW, kViewH, 0, 100);
        device->setTransform(GFXTS_PROJECTION, &ortho);
        device->setVertexShader(kMeshFvf);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // Pixel of a camera-space point under the orthographic projection.
    static uint32_t px(float x) { return uint32_t((x / kViewW + 0.5f) * kWidth); }
    static uint32_t py(float y) { return uint32_t((0.5f - y / kViewH) * kHeight); }

    // A quad facing the viewer (normal -z) at depth z over [x0, x1] x [y0, y1],
    // u and v running left to right and top to bottom.
    void drawQuad(float x0, float y0, float x1, float y1, float z, Vec3 normal = {0, 0, -1}) {
        MeshVertexT v[4] = {
            {x0, y1, z, normal.x, normal.y, normal.z, 0, 0},
            {x1, y1, z, normal.x, normal.y, normal.z, 1, 0},
            {x0, y0, z, normal.x, normal.y, normal.z, 0, 1},
            {x1, y0, z, normal.x, normal.y, normal.z, 1, 1},
        };
        ASSERT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, v, sizeof(MeshVertexT)), RC_OK);
    }

    GfxTexture* solidTexture(GfxFormat format, uint32_t w, uint32_t h, uint32_t (*texel)(uint32_t, uint32_t)) {
        GfxTexture* tex = nullptr;
        EXPECT_EQ(device->createTexture(w, h, 1, 0, format, GFXPOOL_MANAGED, &tex), RC_OK);
        GfxLockedRect lr;
        tex->lockRect(0, &lr, nullptr, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* row = static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch;
                if (gfxFormatBytes(format) == 4)
                    reinterpret_cast<uint32_t*>(row)[x] = texel(x, y);
                else
                    reinterpret_cast<uint16_t*>(row)[x] = uint16_t(texel(x, y));
            }
        tex->unlockRect(0);
        return tex;
    }

    // Texel (x, y) of the 4 x 4 ramp: green x * 0x40, blue y * 0x40.
    static uint32_t ramp(uint32_t x, uint32_t y) { return 0xFF000000u | ((x * 0x40) << 8) | (y * 0x40); }

    void unlit() { device->setRenderState(GFXRS_LIGHTING, 0); }

    static uint32_t rgb(float r, float g, float b) {
        auto c = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return (c(r) << 16) | (c(g) << 8) | c(b);
    }
};

TEST_F(GfxPipelineTest, DirectionalLightingFollowsTheFixedFormula) {
    GfxMaterial m;
    m.diffuse = {0.5f, 0.25f, 1.0f, 1};
    m.ambient = {0.2f, 0.2f, 0.2f, 1};
    m.emissive = {0.1f, 0, 0, 0};
    m.specular = {1, 1, 1, 1};
    m.power = 10;
    device->setMaterial(&m);
    device->setRenderState(GFXRS_AMBIENT, 0x00404040);  // 0.25
    struct Case {
        Vec3 direction;
        float lightSpecular;
        bool specularOn;
        uint32_t expected;
    };
    const float c60 = 0.5f, s60 = std::sqrt(3.0f) / 2;
    float amb = 0.25098f;
    const Case cases[] = {
        // Light straight into the screen, onto a face looking back at it.
        {{0, 0, 1}, 0, false, rgb(0.1f + 0.2f * amb + 0.5f, 0.2f * amb + 0.25f, 0.2f * amb + 1)},
        // 60 degrees off the normal: half the diffuse term.
        {{s60, 0, c60}, 0, false, rgb(0.1f + 0.2f * amb + 0.25f, 0.2f * amb + 0.125f, 0.2f * amb + 0.5f)},
        // Light from behind the face: ambient and emissive only.
        {{0, 0, -1}, 0, false, rgb(0.1f + 0.2f * amb, 0.2f * amb, 0.2f * amb)},
        // Specular at the mirror direction adds the light's specular colour.
        {{0, 0, 1}, 0.25f, true, rgb(0.1f + 0.2f * amb + 0.5f + 0.25f, 0.2f * amb + 0.25f + 0.25f, 1)},
    };
    device->setRenderState(GFXRS_LOCALVIEWER, 0);
    for (const Case& c : cases) {
        GfxLight light;
        light.type = GFXLIGHT_DIRECTIONAL;
        light.diffuse = {1, 1, 1, 1};
        light.specular = {c.lightSpecular, c.lightSpecular, c.lightSpecular, 1};
        light.direction = c.direction;
        device->setLight(0, &light);
        device->lightEnable(0, true);
        device->setRenderState(GFXRS_SPECULARENABLE, c.specularOn);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
        drawQuad(-2, -2, 2, 2, 5);
        auto image = device->readRenderTarget();
        EXPECT_TRUE(near(pixel(image, px(0), py(0)), c.expected))
            << std::hex << pixel(image, px(0), py(0)) << " vs " << c.expected;
    }
    // A disabled light contributes nothing; lighting off takes the vertex colour (white).
    device->lightEnable(0, false);
    device->setRenderState(GFXRS_SPECULARENABLE, 0);
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    drawQuad(-2, -2, 2, 2, 5);
    EXPECT_TRUE(near(pixel(device->readRenderTarget(), px(0), py(0)), rgb(0.1f + 0.2f * amb, 0.2f * amb, 0.2f * amb)));
    unlit();
    drawQuad(-2, -2, 2, 2, 5);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFFFFFFu);
}

TEST_F(GfxPipelineTest, MaterialSourcesTakeVertexColoursWhenPresent) {
    struct V {
        float x, y, z, nx, ny, nz;
        uint32_t diffuse;
    };
    GfxMaterial m;
    m.diffuse = {1, 1, 1, 1};
    device->setMaterial(&m);
    GfxLight light;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, 0, 1};
    device->setLight(0, &light);
    device->lightEnable(0, true);
    device->setVertexShader(GFXFVF_XYZ | GFXFVF_NORMAL | GFXFVF_DIFFUSE);
    V v[4] = {{-2, 2, 5, 0, 0, -1, 0xFF00FF00}, {2, 2, 5, 0, 0, -1, 0xFF00FF00},
              {-2, -2, 5, 0, 0, -1, 0xFF00FF00}, {2, -2, 5, 0, 0, -1, 0xFF00FF00}};
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, v, sizeof(V));
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0x00FF00u);  // diffuse from colour 1
    device->setRenderState(GFXRS_DIFFUSEMATERIALSOURCE, GFXMCS_MATERIAL);
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, v, sizeof(V));
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFFFFFFu);
}

TEST_F(GfxPipelineTest, LinearFogMixesByViewDepth) {
    unlit();
    device->setRenderState(GFXRS_FOGENABLE, 1);
    device->setRenderState(GFXRS_FOGTABLEMODE, GFXFOG_LINEAR);
    device->setRenderState(GFXRS_FOGSTART, gfxFloatBits(10));
    device->setRenderState(GFXRS_FOGEND, gfxFloatBits(20));
    device->setRenderState(GFXRS_FOGCOLOR, 0xFF0000FF);
    // The view moves the quads 5 units away: fog reads camera space.
    Matrix view = matrixTranslation(0, 0, 5);
    device->setTransform(GFXTS_VIEW, &view);
    // Untextured, and with a white texture (the distance then travels with
    // the texture coordinates).
    GfxTexture* white = solidTexture(GFXFMT_A8R8G8B8, 1, 1, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    for (GfxTexture* texture : {static_cast<GfxTexture*>(nullptr), white}) {
        device->setTexture(0, texture);
        device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        drawQuad(-3.5f, -1, -2.5f, 1, 0);  // depth 5: clear
        drawQuad(-1, -1, 1, 1, 10);        // depth 15: half way
        drawQuad(2.5f, -1, 3.5f, 1, 25);   // depth 30: fog colour
        auto image = device->readRenderTarget();
        EXPECT_EQ(pixel(image, px(-3), py(0)), 0xFFFFFFu);
        EXPECT_TRUE(near(pixel(image, px(0), py(0)), 0x8080FFu));
        EXPECT_EQ(pixel(image, px(3), py(0)), 0x0000FFu);
    }
    device->setTexture(0, nullptr);
    white->release();
    // Fog on without a mode does nothing.
    device->setRenderState(GFXRS_FOGTABLEMODE, GFXFOG_NONE);
    drawQuad(-1, -1, 1, 1, 10);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFFFFFFu);
}

TEST_F(GfxPipelineTest, CullModesByScreenWinding) {
    unlit();
    // Top-left, top-right, bottom-left: clockwise as seen on screen.
    MeshVertexT clockwise[3] = {{-2, 2, 5, 0, 0, -1, 0, 0}, {2, 2, 5, 0, 0, -1, 0, 0}, {-2, -2, 5, 0, 0, -1, 0, 0}};
    MeshVertexT counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    ScreenVertexT screenCw[3] = {{10, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {30, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                 {10, 30, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    ScreenVertexT screenCcw[3] = {screenCw[0], screenCw[2], screenCw[1]};
    struct Case {
        uint32_t mode;
        bool cwVisible, ccwVisible;
    };
    const Case cases[] = {{GFXCULL_CCW, true, false}, {GFXCULL_CW, false, true}, {GFXCULL_NONE, true, true}};
    // Into the back buffer and into a render-target texture.
    GfxTexture* rt = nullptr;
    ASSERT_EQ(device->createTexture(kWidth, kHeight, 1, GFXUSAGE_RENDERTARGET, GFXFMT_X8R8G8B8, GFXPOOL_DEFAULT, &rt),
              RC_OK);
    GfxSurface *back = nullptr, *rtLevel = nullptr;
    device->getRenderTarget(&back);
    rt->getSurfaceLevel(0, &rtLevel);
    for (GfxSurface* target : {back, rtLevel}) {
        device->setRenderTarget(target, nullptr);
        device->setRenderState(GFXRS_ZENABLE, 0);
        for (const Case& c : cases) {
            device->setRenderState(GFXRS_CULLMODE, c.mode);
            auto drawn = [&](const void* tri, uint32_t fvf, uint32_t stride, uint32_t x, uint32_t y) {
                device->clear(0, nullptr, GFXCLEAR_TARGET, 0, 1.0f, 0);
                device->setVertexShader(fvf);
                device->drawPrimitiveUP(GFXPT_TRIANGLELIST, 1, tri, stride);
                return pixel(device->readRenderTarget(), x, y) != 0;
            };
            uint32_t x3 = px(-1.5f), y3 = py(1.5f);
            EXPECT_EQ(drawn(clockwise, kMeshFvf, sizeof(MeshVertexT), x3, y3), c.cwVisible) << c.mode;
            EXPECT_EQ(drawn(counter, kMeshFvf, sizeof(MeshVertexT), x3, y3), c.ccwVisible) << c.mode;
            EXPECT_EQ(drawn(screenCw, kScreenFvf, sizeof(ScreenVertexT), 12, 12), c.cwVisible) << c.mode;
            EXPECT_EQ(drawn(screenCcw, kScreenFvf, sizeof(ScreenVertexT), 12, 12), c.ccwVisible) << c.mode;
        }
    }
    device->setRenderTarget(back, nullptr);
    back->release();
    rtLevel->release();
    rt->release();
}

TEST_F(GfxPipelineTest, AlphaTestComparesTheByteWithTheReference) {
    device->setVertexShader(kScreenFvf);
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->setRenderState(GFXRS_ALPHATESTENABLE, 1);
    device->setRenderState(GFXRS_ALPHAREF, 0x80);
    struct Case {
        uint32_t func;
        bool drawn7f, drawn80;
    };
    const Case cases[] = {{GFXCMP_GREATEREQUAL, false, true}, {GFXCMP_LESS, true, false},
                          {GFXCMP_EQUAL, false, true}, {GFXCMP_NEVER, false, false}, {GFXCMP_ALWAYS, true, true}};
    for (const Case& c : cases) {
        device->setRenderState(GFXRS_ALPHAFUNC, c.func);
        device->clear(0, nullptr, GFXCLEAR_TARGET, 0, 1.0f, 0);
        ScreenVertexT a[4], b[4];
        screenQuad(a, 0, 0, 8, 8, 0x7FFFFFFF);
        screenQuad(b, 20, 0, 28, 8, 0x80FFFFFF);
        device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, a, sizeof(ScreenVertexT));
        device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, b, sizeof(ScreenVertexT));
        auto image = device->readRenderTarget();
        EXPECT_EQ(pixel(image, 4, 4) != 0, c.drawn7f) << c.func;
        EXPECT_EQ(pixel(image, 24, 4) != 0, c.drawn80) << c.func;
    }
}

TEST_F(GfxPipelineTest, BlendingAndColourWrites) {
    device->setVertexShader(kScreenFvf);
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    ScreenVertexT q[4];
    screenQuad(q, 0, 0, 8, 8, 0x80FF0000);
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT));
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCCOLOR);
    screenQuad(q, 20, 0, 28, 8, 0xFF404040);
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT));
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    device->setRenderState(GFXRS_COLORWRITEENABLE, GFXCOLORWRITEENABLE_GREEN);
    screenQuad(q, 40, 0, 48, 8, 0xFFFFFFFF);
    device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertexT));
    auto image = device->readRenderTarget();
    EXPECT_TRUE(near(pixel(image, 4, 4), 0x80007Fu));
    // ONE, INVSRCCOLOR: 0x40 + 0xFF * (1 - 0x40 / 255) in blue
    EXPECT_TRUE(near(pixel(image, 24, 4), 0x4040FFu)) << std::hex << pixel(image, 24, 4);
    EXPECT_EQ(pixel(image, 44, 4), 0x00FFFFu);
}

TEST_F(GfxPipelineTest, TwoComponentCoordinatesTakeTheThirdRowAsTranslation) {
    unlit();
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, ramp);
    device->setTexture(0, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    Matrix shift;
    shift.m[2][0] = 0.25f;  // one texel in u
    shift.m[2][1] = 0.5f;   // two texels in v
    device->setTransform(GFXTS_TEXTURE0, &shift);
    // A quad of 4 x 4 texels over 64 x 64 pixels.
    drawQuad(-2, -2, 2, 2, 5);
    auto plain = device->readRenderTarget();
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
    drawQuad(-2, -2, 2, 2, 5);
    auto moved = device->readRenderTarget();
    for (uint32_t ty = 0; ty < 4; ++ty)
        for (uint32_t tx = 0; tx < 4; ++tx) {
            float x = float(tx) - 1.5f, y = 1.5f - float(ty);
            EXPECT_EQ(pixel(plain, px(x), py(y)), ramp(tx, ty) & 0xFFFFFF);
            EXPECT_EQ(pixel(moved, px(x), py(y)), ramp((tx + 1) % 4, (ty + 2) % 4) & 0xFFFFFF) << tx << "," << ty;
        }
    device->setTexture(0, nullptr);
    tex->release();
}

// Four stages read the same coordinates: two through one transform, one
// through another, one through none. Each stage adds what it samples of a
// small ramp, so a stage that took another's coordinates shows in the sum.
TEST_F(GfxPipelineTest, StagesOnTheSameCoordinatesKeepTheirOwnTransforms) {
    unlit();
    auto smallRamp = [](uint32_t x, uint32_t y) { return 0xFF000000u | ((x * 0x10) << 8) | (y * 0x10); };
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, smallRamp);
    Matrix shiftU, shiftV;
    shiftU.m[2][0] = 0.25f;  // one texel in u
    shiftV.m[2][1] = 0.5f;   // two texels in v
    const Matrix* transforms[4] = {nullptr, &shiftU, &shiftV, &shiftU};
    for (uint32_t stage = 0; stage < 4; ++stage) {
        device->setTexture(stage, tex);
        device->setTextureStageState(stage, GFXTSS_TEXCOORDINDEX, 0);
        device->setTextureStageState(stage, GFXTSS_COLOROP, stage == 0 ? GFXTOP_SELECTARG1 : GFXTOP_ADD);
        device->setTextureStageState(stage, GFXTSS_COLORARG1, GFXTA_TEXTURE);
        device->setTextureStageState(stage, GFXTSS_COLORARG2, GFXTA_CURRENT);
        device->setTextureStageState(stage, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
        device->setTextureStageState(stage, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
        if (transforms[stage]) {
            device->setTransform(GfxTransformStateType(GFXTS_TEXTURE0 + stage), transforms[stage]);
            device->setTextureStageState(stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
        }
    }
    drawQuad(-2, -2, 2, 2, 5);
    auto image = device->readRenderTarget();
    for (uint32_t ty = 0; ty < 4; ++ty)
        for (uint32_t tx = 0; tx < 4; ++tx) {
            const uint32_t u = tx + 2 * ((tx + 1) % 4) + tx, v = ty + 2 * ty + (ty + 2) % 4;
            EXPECT_EQ(pixel(image, px(float(tx) - 1.5f), py(1.5f - float(ty))), ((u * 0x10) << 8) | (v * 0x10))
                << tx << "," << ty;
        }
    for (uint32_t stage = 0; stage < 4; ++stage) {
        device->setTexture(stage, nullptr);
        device->setTextureStageState(stage, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
        if (stage > 0) device->setTextureStageState(stage, GFXTSS_COLOROP, GFXTOP_DISABLE);
    }
    tex->release();
}

TEST_F(GfxPipelineTest, AddressModesOutsideTheUnitSquare) {
    unlit();
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, ramp);
    device->setTexture(0, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    // u over -1..2 across a quad of 12 texel widths; v fixed inside texel row 0 by the matrix.
    Matrix t;
    t.m[0][0] = 3;
    t.m[1][1] = 0;
    t.m[2][0] = -1;
    t.m[2][1] = 0.1f;
    device->setTransform(GFXTS_TEXTURE0, &t);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT2);
    struct Case {
        uint32_t mode;
        uint32_t texels[12];  // texel column seen in each twelfth of the quad
    };
    const Case cases[] = {
        {GFXTADDRESS_WRAP, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {GFXTADDRESS_MIRROR, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0}},
        {GFXTADDRESS_CLAMP, {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        device->setTextureStageState(0, GFXTSS_ADDRESSU, c.mode);
        drawQuad(-3, -1, 3, 1, 5);
        auto image = device->readRenderTarget();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(pixel(image, px(-3 + 0.5f * float(i) + 0.25f), py(0)), ramp(c.texels[i], 0) & 0xFFFFFF)
                << "mode " << c.mode << " at " << i;
    }
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxPipelineTest, RenderTargetSurfaceCopiesIntoATextureLevel) {
    unlit();
    GfxSurface *rt = nullptr, *back = nullptr, *depth = nullptr;
    ASSERT_EQ(device->createRenderTarget(16, 16, GFXFMT_X8R8G8B8, 0, false, &rt), RC_OK);
    GfxTexture* tex = nullptr;
    ASSERT_EQ(device->createTexture(16, 16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_X8R8G8B8, GFXPOOL_DEFAULT, &tex), RC_OK);
    device->getRenderTarget(&back);
    device->getDepthStencilSurface(&depth);
    device->setRenderTarget(rt, nullptr);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    GfxClearRect top{0, 0, 16, 4};
    device->clear(1, &top, GFXCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device->setRenderTarget(back, depth);
    GfxLockedRect lr;
    EXPECT_EQ(rt->lockRect(&lr, nullptr, 0), GFXERR_INVALIDCALL);  // made without lockable
    GfxSurface* level = nullptr;
    tex->getSurfaceLevel(0, &level);
    ASSERT_EQ(device->copyRects(rt, nullptr, 0, level, nullptr), RC_OK);
    ASSERT_EQ(tex->lockRect(0, &lr, nullptr, GFXLOCK_READONLY), RC_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[8 * 16] & 0xFFFFFF, 0x0000FFu);
    tex->unlockRect(0);
    GfxSurface* image = nullptr;
    device->createImageSurface(16, 16, GFXFMT_R5G6B5, &image);
    EXPECT_EQ(device->copyRects(rt, nullptr, 0, image, nullptr), GFXERR_INVALIDCALL);  // formats differ
    image->release();
    level->release();
    tex->release();
    rt->release();
    back->release();
    depth->release();
}

TEST_F(GfxPipelineTest, ProjectedCameraSpaceCoordinates) {
    unlit();
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, ramp);
    device->setTexture(0, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEPOSITION);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT3 | GFXTTFF_PROJECTED);
    // (x, y, z) -> (x / z, -y / z) + 0.5 offset carried by z: u = (x + 0.5 z) / z.
    Matrix t;
    t.m[0][0] = 1;
    t.m[1][1] = -1;
    t.m[2][0] = 0.5f;
    t.m[2][1] = 0.5f;
    t.m[2][2] = 1;
    t.m[3][3] = 0;
    device->setTransform(GFXTS_TEXTURE0, &t);
    drawQuad(-3.9f, -2.9f, 3.9f, 2.9f, 4);
    auto image = device->readRenderTarget();
    // u = x / 4 + 0.5, v = -y / 4 + 0.5
    struct P {
        float x, y;
    };
    for (P p : {P{-1.5f, 1.5f}, P{0.5f, -0.5f}, P{1.5f, 1.5f}, P{-0.5f, -1.5f}}) {
        uint32_t tx = uint32_t((p.x / 4 + 0.5f) * 4), ty = uint32_t((-p.y / 4 + 0.5f) * 4);
        EXPECT_EQ(pixel(image, px(p.x), py(p.y)), ramp(tx, ty) & 0xFFFFFF) << p.x << "," << p.y;
    }
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxPipelineTest, ClipPlaneZeroIsInWorldSpaceAndNeutralWhenOff) {
    unlit();
    const float keepRight[4] = {1, 0, 0, 0};
    device->setClipPlane(0, keepRight);
    device->setRenderState(GFXRS_CLIPPLANEENABLE, 1);
    drawQuad(-3, -1, 3, 1, 5);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, px(-1), py(0)), 0u);
    EXPECT_EQ(pixel(image, px(1), py(0)), 0xFFFFFFu);
    // Moved one unit right by the world transform: object x >= -1 stays.
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    Matrix world = matrixTranslation(1, 0, 0);
    device->setTransform(GFXTS_WORLD, &world);
    drawQuad(-3, -1, 3, 1, 5);
    image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, px(-0.5f), py(0)), 0u);
    EXPECT_EQ(pixel(image, px(0.5f), py(0)), 0xFFFFFFu);
    // Off again, with the plane still set: nothing is clipped.
    device->setRenderState(GFXRS_CLIPPLANEENABLE, 0);
    drawQuad(-3, -1, 3, 1, 5);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(-1.5f), py(0)), 0xFFFFFFu);
}

TEST_F(GfxPipelineTest, ViewportDepthRangeShiftsDepthEvenBelowZero) {
    unlit();
    device->setRenderState(GFXRS_ZFUNC, GFXCMP_LESS);
    drawQuad(-2, -2, 2, 2, 50);
    struct V {
        float x, y, z, nx, ny, nz, u, v;
    };
    // The same depth again fails LESS...
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG2);
    GfxMaterial m;
    device->setRenderState(GFXRS_LIGHTING, 1);
    m.emissive = {1, 0, 0, 1};
    device->setMaterial(&m);
    drawQuad(-2, -2, 2, 2, 50);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFFFFFFu);
    // ...and passes with the depth range moved toward the viewer, as a decal does.
    GfxViewport vp;
    device->getViewport(&vp);
    GfxViewport shifted = vp;
    shifted.minZ -= 0.001f;
    shifted.maxZ -= 0.001f;
    device->setViewport(&shifted);
    drawQuad(-2, -2, 2, 2, 50);
    device->setViewport(&vp);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFF0000u);
}

TEST_F(GfxPipelineTest, CubeFacesAreSampledInTheirOwnDirections) {
    GfxCubeTexture* cube = nullptr;
    ASSERT_EQ(device->createCubeTexture(16, 1, GFXUSAGE_RENDERTARGET, GFXFMT_X8R8G8B8, GFXPOOL_DEFAULT, &cube), RC_OK);
    GfxSurface *back = nullptr, *depth = nullptr;
    device->getRenderTarget(&back);
    device->getDepthStencilSurface(&depth);
    const Vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    const uint32_t base[6] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000, 0xFF600000};
    for (uint32_t f = 0; f < 6; ++f) {
        GfxSurface* face = nullptr;
        ASSERT_EQ(cube->getCubeMapSurface(GfxCubeMapFace(f), 0, &face), RC_OK);
        ASSERT_EQ(device->setRenderTarget(face, nullptr), RC_OK);
        device->clear(0, nullptr, GFXCLEAR_TARGET, base[f], 1.0f, 0);
        GfxClearRect topLeft{0, 0, 8, 8};
        device->clear(1, &topLeft, GFXCLEAR_TARGET, base[f] | 0xFF, 1.0f, 0);
        face->release();
    }
    device->setRenderTarget(back, depth);
    back->release();
    depth->release();

    struct V {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v, w;
    };
    device->setVertexShader(GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1 | gfxFvfTexCoordSize3(0));
    device->setRenderState(GFXRS_ZENABLE, 0);
    device->setTexture(0, cube);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    for (uint32_t f = 0; f < 6; ++f) {
        // A face's image has `up` at its top and cross(up, dir) to its right.
        Vec3 right = vec3Cross(ups[f], dirs[f]);
        auto sample = [&](float up, float r) {
            Vec3 d = dirs[f] + ups[f] * up + right * r;
            V q[4];
            for (int i = 0; i < 4; ++i) q[i] = {float(i & 1) * 4, float(i >> 1) * 4, 0.5f, 1, 0xFFFFFFFF, d.x, d.y, d.z};
            device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, q, sizeof(V));
            return pixel(device->readRenderTarget(), 1, 1);
        };
        EXPECT_EQ(sample(0.5f, -0.5f), (base[f] | 0xFF) & 0xFFFFFF) << "face " << f;
        EXPECT_EQ(sample(0.5f, 0.5f), base[f] & 0xFFFFFF) << "face " << f;
        EXPECT_EQ(sample(-0.5f, -0.5f), base[f] & 0xFFFFFF) << "face " << f;
    }
    device->setTexture(0, nullptr);
    cube->release();
}

TEST_F(GfxPipelineTest, BumpEnvMapMovesTheNextStagesCoordinates) {
    unlit();
    GfxTexture* bump = solidTexture(GFXFMT_V8U8, 4, 4, [](uint32_t, uint32_t) { return 64u; });  // du 64, dv 0
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, ramp);
    device->setTexture(0, bump);
    device->setTexture(1, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_BUMPENVMAP);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_CURRENT);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(1, GFXTSS_TEXCOORDINDEX, 0);
    for (float m00 : {0.0f, 0.5f}) {
        device->setTextureStageState(0, GFXTSS_BUMPENVMAT00, gfxFloatBits(m00));
        device->setTextureStageState(0, GFXTSS_BUMPENVMAT11, gfxFloatBits(1.0f));
        drawQuad(-2, -2, 2, 2, 5);
        auto image = device->readRenderTarget();
        // du = 64/127 scaled by 0.5: about one texel of four
        uint32_t shift = m00 > 0 ? 1 : 0;
        for (uint32_t tx = 0; tx < 4; ++tx)
            EXPECT_EQ(pixel(image, px(float(tx) - 1.5f), py(1.5f)), ramp((tx + shift) % 4, 0) & 0xFFFFFF) << m00 << " " << tx;
    }
    device->setTexture(0, nullptr);
    device->setTexture(1, nullptr);
    bump->release();
    tex->release();
}

TEST_F(GfxPipelineTest, AStageCanKeepItsResultInTemp) {
    // Stage 0 puts the ramp in temp, stage 1 a constant colour in current,
    // stage 2 mixes the two by the constant's alpha (temp weighted 1 - a):
    // the blend of two passes, in one.
    unlit();
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, ramp);
    device->setTexture(0, tex);
    device->setRenderState(GFXRS_TEXTUREFACTOR, 0x40FF0000);  // red, alpha 64/255
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_RESULTARG, GFXTA_TEMP);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(1, GFXTSS_COLORARG1, GFXTA_TFACTOR);
    device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(1, GFXTSS_ALPHAARG1, GFXTA_TFACTOR);
    device->setTextureStageState(2, GFXTSS_COLOROP, GFXTOP_BLENDCURRENTALPHA);
    device->setTextureStageState(2, GFXTSS_COLORARG1, GFXTA_CURRENT);
    device->setTextureStageState(2, GFXTSS_COLORARG2, GFXTA_TEMP);
    device->setTextureStageState(2, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(2, GFXTSS_ALPHAARG1, GFXTA_CURRENT);
    drawQuad(-2, -2, 2, 2, 5);
    auto image = device->readRenderTarget();
    const float a = 64.0f / 255.0f;
    for (uint32_t tx = 0; tx < 4; ++tx) {
        uint32_t t = ramp(tx, 0);
        float g = float((t >> 8) & 0xFF) / 255.0f, b = float(t & 0xFF) / 255.0f;
        uint32_t expected = rgb(a, g * (1 - a), b * (1 - a));
        uint32_t got = pixel(image, px(float(tx) - 1.5f), py(1.5f));
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((expected >> shift) & 0xFF), 1) << tx << " channel " << shift;
    }
    // Back to current: stage 1 alone decides the colour.
    device->setTextureStageState(0, GFXTSS_RESULTARG, GFXTA_CURRENT);
    device->setTextureStageState(2, GFXTSS_COLOROP, GFXTOP_DISABLE);
    drawQuad(-2, -2, 2, 2, 5);
    image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, px(0.5f), py(1.5f)), 0xFF0000u);
    for (uint32_t stage : {1u, 2u}) {
        device->setTextureStageState(stage, GFXTSS_COLOROP, GFXTOP_DISABLE);
        device->setTextureStageState(stage, GFXTSS_ALPHAOP, GFXTOP_DISABLE);
    }
    device->setTexture(0, nullptr);
    tex->release();
}

TEST_F(GfxPipelineTest, DecidedCorners) {
    unlit();
    // Clears stay inside the viewport.
    GfxViewport vp, part{8, 8, 16, 16, 0, 1};
    device->getViewport(&vp);
    device->setViewport(&part);
    device->clear(0, nullptr, GFXCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    GfxClearRect wide{0, 0, 100, 100};
    device->clear(1, &wide, GFXCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    device->setViewport(&vp);
    auto image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, 8, 8), 0x00FF00u);
    EXPECT_EQ(pixel(image, 23, 23), 0x00FF00u);
    EXPECT_EQ(pixel(image, 24, 24), 0u);
    EXPECT_EQ(pixel(image, 7, 10), 0u);

    // A coordinate set the vertices lack reads as (0, 0): texel (0, 0) everywhere.
    GfxTexture* tex = solidTexture(GFXFMT_A8R8G8B8, 4, 4, [](uint32_t x, uint32_t y) {
        return x == 0 && y == 0 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    device->setTexture(0, tex);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, 1);
    drawQuad(-2, -2, 2, 2, 5);
    image = device->readRenderTarget();
    EXPECT_EQ(pixel(image, px(1.5f), py(-1.5f)), 0xFF0000u);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, 0);
    device->setTexture(0, nullptr);
    tex->release();

    // Z-bias draws over the same depth toward the viewer.
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->setRenderState(GFXRS_ZFUNC, GFXCMP_LESS);
    drawQuad(-2, -2, 2, 2, 50);
    device->setRenderState(GFXRS_LIGHTING, 1);
    GfxMaterial m;
    m.emissive = {0, 1, 0, 1};
    device->setMaterial(&m);
    drawQuad(-2, -2, 2, 2, 50);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0xFFFFFFu);
    device->setRenderState(GFXRS_ZBIAS, 1);
    drawQuad(-2, -2, 2, 2, 50);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0x00FF00u);
    device->setRenderState(GFXRS_ZBIAS, 0);

    // A material power of 0 gives no highlight, whatever the specular colours.
    m = GfxMaterial{};
    m.specular = {1, 1, 1, 1};
    m.power = 0;
    device->setMaterial(&m);
    GfxLight light;
    light.specular = {1, 1, 1, 1};
    light.direction = {0, 0, 1};
    device->setLight(0, &light);
    device->lightEnable(0, true);
    device->setRenderState(GFXRS_SPECULARENABLE, 1);
    device->setRenderState(GFXRS_ZFUNC, GFXCMP_ALWAYS);
    drawQuad(-2, -2, 2, 2, 5);
    EXPECT_EQ(pixel(device->readRenderTarget(), px(0), py(0)), 0u);
}

TEST_F(GfxPipelineTest, ProgramsAreCachedByState) {
    unlit();
    drawQuad(-1, -1, 1, 1, 5);
    size_t after = device->programCount();
    drawQuad(-1, -1, 1, 1, 6);
    EXPECT_EQ(device->programCount(), after);
    device->setRenderState(GFXRS_FOGENABLE, 1);
    device->setRenderState(GFXRS_FOGTABLEMODE, GFXFOG_LINEAR);
    drawQuad(-1, -1, 1, 1, 5);
    EXPECT_EQ(device->programCount(), after + 1);
}

}  // namespace
