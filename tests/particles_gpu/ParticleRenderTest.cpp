// Particles and snow on a device (offscreen): a particle faces the camera
// from either side and fades; precipitation draws round the eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Random.h"
#include "platform/gfx/Gfx.h"
#include "platform/math/Maths.h"
#include "tests/support/Offscreen.h"
#include "world/objects/Particle.h"
#include "world/objects/ParticleEmitter.h"
#include "world/scene/Precipitation.h"
#include "world/scene/Scene.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

class ParticleRender : public ::testing::Test {
protected:
    void SetUp() override {
        window = openHiddenWindow(kWidth, kHeight, "particle test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        LandscapeLoadOptions options;
        options.cutOffRatio = 1e6f;
        scene = std::make_unique<Scene>(*context, options);
        scene->light().ambientColour = 0xff000000;
        scene->light().sunDiffuse = Vec3{0, 0, 0};
        scene->light().sunSpecular = Vec3{0, 0, 0};
        scene->light().fogStart = 10000;
        scene->light().fogEnd = 20000;
    }
    void TearDown() override {
        rain.reset();
        emitter.reset();
        scene.reset();
        context.reset();
        graphics.reset();
        window.reset();
    }

    void renderFrame(const Vec3& eye) {
        Vec3 target{0, 0, 0}, up{0, 1, 0};
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000));
        scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
        if (rain) rain->draw(*context, eye);
        context->endScene();
    }

    uint32_t centrePixel() {
        std::vector<uint32_t> pixels = graphics->getD3DDevice()->readRenderTarget();
        return pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
    }

    int litPixels() {
        int n = 0;
        for (uint32_t p : graphics->getD3DDevice()->readRenderTarget())
            if ((p & 0xffffff) != 0) ++n;
        return n;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ParticleEmitter> emitter;
    std::unique_ptr<Precipitation> rain;
};

TEST_F(ParticleRender, AParticleFacesTheCameraFromEitherSideAndFades) {
    emitter = std::make_unique<ParticleEmitter>();
    emitter->setScene(scene.get());
    emitter->createQuad(*context, "");
    emitter->setGravity(Vec3{});
    emitter->setSpeedRange(0, 0);
    emitter->setLifeRange(10, 10);
    emitter->setFadeFraction(0.5f);
    emitter->setSizes(1, 1, 1, 1);
    emitter->setPeriod(0);
    emitter->emit();
    ASSERT_EQ(scene->objectCount(), 1);
    auto* particle = static_cast<Particle*>(scene->object(0));
    scene->step(0.02f);

    // Unlit but for the white ambient light the particle sets for itself.
    for (const Vec3& eye : {Vec3{0, 0, -10}, Vec3{0, 0, 10}, Vec3{7, 3, 7}}) {
        renderFrame(eye);
        uint32_t c = centrePixel();
        EXPECT_GT(c & 0xff, 0xf0u) << "eye " << eye.x << ' ' << eye.y << ' ' << eye.z;
        EXPECT_GT((c >> 16) & 0xff, 0xf0u);
    }
    scene->step(7.48f);  // age 7.5 of 10, fading from 5: alpha 0.5
    ASSERT_NEAR(particle->alpha(), 0.5f, 1e-3f);
    renderFrame(Vec3{0, 0, 10});
    EXPECT_NEAR(double(centrePixel() & 0xff), 128, 12);
}

TEST_F(ParticleRender, SnowIsDrawnRoundTheEye) {
    rain = std::make_unique<Precipitation>(nullptr);
    std::string error;
    seedRandom(21);
    ASSERT_TRUE(rain->create(*context, 20, 400, Vec3{0, -2, 0}, error)) << error;
    ASSERT_TRUE(rain->hasBuffers());
    rain->update(0.1f);
    // Far from the origin: the box travels with the eye.
    Vec3 eye{5000, 50, -7000};
    Vec3 target = eye + Vec3{0, 0, 1}, up{0, 1, 0};
    context->beginScene();
    graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
    context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000));
    scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
    rain->draw(*context, eye);
    context->endScene();
    EXPECT_GT(rain->drawnCount(), 0);
    EXPECT_LT(rain->drawnCount(), 400) << "the quads behind the eye are skipped";
    // Small quads (a few pixels at this size), but many of them.
    EXPECT_GT(litPixels(), 10);
}

TEST_F(ParticleRender, TheScenesFrameMovesAndDrawsItsOwnSnow) {
    auto snow = std::make_unique<Precipitation>(nullptr);
    std::string error;
    seedRandom(21);
    ASSERT_TRUE(snow->create(*context, 20, 400, Vec3{0, -2, 0}, error)) << error;
    Precipitation* held = snow.get();
    scene->setPrecipitation(std::move(snow));
    Vec3 before = held->field().position(0);
    scene->updateWeather(0.1f);
    EXPECT_NE(held->field().position(0).y, before.y) << "moved by the frame's update";
    renderFrame(Vec3{0, 50, -10});
    EXPECT_GT(held->drawnCount(), 0);
    EXPECT_GT(litPixels(), 10);
}

}  // namespace
