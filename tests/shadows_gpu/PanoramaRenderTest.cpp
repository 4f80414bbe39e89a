// The panorama drawn on a device: six coloured strips placed by heading,
// nothing without strip 0, and the panorama's part of a scene's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "tests/shadows_gpu/GpuFixture.h"
#include "world/scene/HorizonPanorama.h"

namespace {

const uint32_t kStripColours[6] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff, 0xff00ffff};

class PanoramaRender : public GpuScene {
protected:
    void TearDown() override {
        panorama.reset();
        GpuScene::TearDown();
    }

    void open(bool withStripZero = true) {
        openDevice();
        std::array<std::unique_ptr<Texture>, HorizonPanorama::kStripCount> textures;
        for (int k = 0; k < 6; ++k) {
            if (k == 0 && !withStripZero) continue;
            Image image(64, 64);
            for (uint32_t& p : image.pixels) p = kStripColours[k];
            Texture* t = nullptr;
            ASSERT_EQ(createTextureFromImage(context->getDevice(), image, GFXFMT_A8R8G8B8, 1, &t), RC_OK);
            textures[static_cast<size_t>(k)].reset(t);
        }
        panorama = std::make_unique<HorizonPanorama>();
        panorama->createStrips(std::move(textures), graphics.get());
    }

    std::vector<uint32_t> drawAt(float heading) {
        panorama->setHeading(heading);
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        panorama->draw(graphics.get());
        EXPECT_EQ(context->endScene(), RC_OK) << "the caller's scene stays begun";
        return pixels();
    }

    uint32_t at(const std::vector<uint32_t>& p, int x, int y) const {
        return p[static_cast<size_t>(y * kWidth + x)] & 0xffffff;
    }

    std::unique_ptr<HorizonPanorama> panorama;
};

TEST_F(PanoramaRender, StripsArePlacedByHeading) {
    open();
    std::vector<uint32_t> p = drawAt(0);
    // Strip 5 over the left half, strip 0 over the right.
    EXPECT_EQ(at(p, 20, 60), kStripColours[5] & 0xffffff);
    EXPECT_EQ(at(p, 78, 10), kStripColours[5] & 0xffffff);
    EXPECT_EQ(at(p, 82, 110), kStripColours[0] & 0xffffff);
    EXPECT_EQ(at(p, 150, 60), kStripColours[0] & 0xffffff);
    p = drawAt(30);
    for (int x : {1, 80, 158}) EXPECT_EQ(at(p, x, 60), kStripColours[0] & 0xffffff) << x;
    p = drawAt(150);
    EXPECT_EQ(at(p, 80, 60), kStripColours[2] & 0xffffff);
}

TEST_F(PanoramaRender, NothingIsDrawnWithoutStripZero) {
    open(false);
    std::vector<uint32_t> p = drawAt(90);
    for (int x : {1, 80, 158}) EXPECT_EQ(at(p, x, 60), 0u);
}

TEST_F(PanoramaRender, TheScenesStepTakesHeadingPitchAndTheFieldOfView) {
    open();
    SceneView view;
    context->beginScene();
    drawPanoramaStep(*panorama, *context, view, Vec3{0, 0, 0}, Vec3{-1, 0.2f, 0}, false);
    context->endScene();
    EXPECT_NEAR(panorama->heading(), 270, 1e-3f);
    EXPECT_NEAR(panorama->pitch(), std::atan(0.2f) * 57.29578f, 1e-3f);
    EXPECT_NEAR(view.fieldOfView, verticalFieldOfView(54, float(kWidth) / kHeight), 1e-6f);
    EXPECT_EQ(at(pixels(), 80, 60), kStripColours[4] & 0xffffff);
    uint32_t zWrite = 0;
    context->getDevice()->getRenderState(GFXRS_ZWRITEENABLE, &zWrite);
    EXPECT_EQ(zWrite, 1u);
}

}  // namespace
