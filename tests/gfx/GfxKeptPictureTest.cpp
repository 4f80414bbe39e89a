// A draw that covers its whole target with opaque plain writes, drawn again
// and again (the picture behind a menu): from its third time the device
// copies the picture it kept. The result must be what drawing gives, and any
// change to the draw, its states or its texture must draw afresh.
#include <functional>

#include "tests/gfx/GfxFixture.h"

namespace {

class GfxKeptPictureTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        device->setVertexShader(kScreenFvf);
        device->setRenderState(GFXRS_LIGHTING, 0);
        device->setRenderState(GFXRS_ZENABLE, 0);
        device->setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
        device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
        device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
        device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
        device->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(0, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
        ASSERT_EQ(device->createTexture(4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &texture), RC_OK);
        paint(0xFF0000FFu, 0xFFFFFF00u);
        device->setTexture(0, texture);
    }

    void TearDown() override {
        if (texture) {
            device->setTexture(0, nullptr);
            texture->release();
        }
        GfxFixture::TearDown();
    }

    // Left half one colour, right half the other: the scaled picture blends them.
    void paint(uint32_t left, uint32_t right) {
        GfxLockedRect lr;
        ASSERT_EQ(texture->lockRect(0, &lr, nullptr, 0), RC_OK);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch)[x] =
                    x < 2 ? left : right;
        texture->unlockRect(0);
    }

    // One frame: the target cleared to `under`, the quad, a small square on top.
    std::vector<uint32_t> frame(uint32_t under, const ScreenVertexT* quad, GfxPrimitiveType type = GFXPT_TRIANGLEFAN) {
        device->clear(0, nullptr, GFXCLEAR_TARGET, under, 1.0f, 0);
        EXPECT_EQ(device->drawPrimitiveUP(type, 2, quad, sizeof(ScreenVertexT)), RC_OK);
        ScreenVertexT square[4];
        screenQuad(square, 10, 10, 20, 20, 0xFF00FF00u);
        device->setTexture(0, nullptr);
        EXPECT_EQ(device->drawPrimitiveUP(GFXPT_TRIANGLESTRIP, 2, square, sizeof(ScreenVertexT)), RC_OK);
        device->setTexture(0, texture);
        return device->readRenderTarget();
    }

    // The menu's full-window quad, corners clockwise from the top left.
    void windowQuad(ScreenVertexT q[4], uint32_t colour = 0xFFFFFFFFu) {
        q[0] = {0, 0, 0, 1, colour, 0, 0};
        q[1] = {float(kWidth), 0, 0, 1, colour, 1, 0};
        q[2] = {float(kWidth), float(kHeight), 0, 1, colour, 1, 1};
        q[3] = {0, float(kHeight), 0, 1, colour, 0, 1};
    }

    uint64_t kept() const { return device->counters().keptPictures; }

    GfxTexture* texture = nullptr;
};

TEST_F(GfxKeptPictureTest, TheThirdDrawCopiesWhatDrawingGave) {
    ScreenVertexT q[4];
    windowQuad(q);
    const std::vector<uint32_t> drawn = frame(0xFF000000u, q);
    EXPECT_EQ(frame(0xFF000000u, q), drawn);
    EXPECT_EQ(kept(), 0u);
    // Copied now, whatever the target held before.
    EXPECT_EQ(frame(0xFFFF00FFu, q), drawn);
    EXPECT_EQ(frame(0xFF808080u, q), drawn);
    EXPECT_EQ(kept(), 2u);
    EXPECT_EQ(device->counters().draws, 8u);
}

TEST_F(GfxKeptPictureTest, AnyChangeToTheDrawDrawsAfresh) {
    ScreenVertexT q[4];
    windowQuad(q);
    frame(0xFF000000u, q);
    frame(0xFF000000u, q);
    const std::vector<uint32_t> first = frame(0xFF000000u, q);
    ASSERT_EQ(kept(), 1u);

    struct Change {
        const char* what;
        std::function<void(ScreenVertexT*)> apply;
    };
    const Change changes[] = {
        {"texels", [this](ScreenVertexT*) { paint(0xFFFF0000u, 0xFF00FFFFu); }},
        {"filter", [this](ScreenVertexT*) {
             device->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_POINT);
         }},
        {"vertex colour", [](ScreenVertexT* v) { v[0].colour = 0xFF808080u; }},
        {"texture coordinates", [](ScreenVertexT* v) { v[1].u = 0.5f; }},
        {"texture factor", [this](ScreenVertexT*) {
             device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
             device->setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_TFACTOR);
             device->setRenderState(GFXRS_TEXTUREFACTOR, 0xFF4080C0u);
         }},
    };
    std::vector<uint32_t> previous = first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(q);
        const uint64_t before = kept();
        const std::vector<uint32_t> changed = frame(0xFF000000u, q);
        EXPECT_EQ(kept(), before);
        EXPECT_NE(changed, previous);
        // The changed draw is kept in its turn and copied as drawn.
        EXPECT_EQ(frame(0xFF000000u, q), changed);
        EXPECT_EQ(frame(0xFF00FF00u, q), changed);
        EXPECT_EQ(kept(), before + 1);
        previous = changed;
    }
}

TEST_F(GfxKeptPictureTest, DrawsThatDependOnTheTargetAreNeverCopied) {
    ScreenVertexT translucent[4];
    windowQuad(translucent, 0x80FFFFFFu);
    ScreenVertexT shortOfTheTop[4];
    windowQuad(shortOfTheTop);
    for (ScreenVertexT& v : shortOfTheTop) v.y = std::max(v.y, 1.0f);
    // The corners in an order whose two triangles leave half the window.
    ScreenVertexT crossed[4];
    windowQuad(crossed);
    std::swap(crossed[2], crossed[3]);
    struct Case {
        const char* what;
        const ScreenVertexT* quad;
        uint32_t alphaOp;
    };
    for (const Case& c : {Case{"blended over the target", translucent, GFXTOP_MODULATE},
                          Case{"a row left uncovered", shortOfTheTop, GFXTOP_SELECTARG1},
                          Case{"half the window left uncovered", crossed, GFXTOP_SELECTARG1}}) {
        SCOPED_TRACE(c.what);
        device->setTextureStageState(0, GFXTSS_ALPHAOP, c.alphaOp);
        device->setTextureStageState(0, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
        frame(0xFF000000u, c.quad);
        frame(0xFF000000u, c.quad);
        const std::vector<uint32_t> onRed = frame(0xFFFF0000u, c.quad);
        const std::vector<uint32_t> onBlue = frame(0xFF0000FFu, c.quad);
        EXPECT_NE(onRed, onBlue);
        EXPECT_EQ(kept(), 0u);
    }
}

}  // namespace
