// Environment maps drawn on a device: each cube face shows the marker on its
// axis in the usual cube layout, sampling the cube along an axis finds that
// marker, the view map looks at its target, and a frame drawn afterwards is
// the frame drawn before.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "tests/shadows_gpu/GpuFixture.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/scene/EnvironmentMaps.h"

namespace {

const Vec3 kCentre{0, 5, 0};

struct Marker {
    Vec3 direction;
    ColorF colour;
    uint32_t rgb;
};
const Marker kMarkers[6] = {
    {{1, 0, 0}, {1, 0, 0, 1}, 0xff0000}, {{-1, 0, 0}, {0, 1, 0, 1}, 0x00ff00}, {{0, 1, 0}, {0, 0, 1, 1}, 0x0000ff},
    {{0, -1, 0}, {1, 1, 0, 1}, 0xffff00}, {{0, 0, 1}, {1, 0, 1, 1}, 0xff00ff}, {{0, 0, -1}, {0, 1, 1, 1}, 0x00ffff},
};

bool near(uint32_t pixel, uint32_t rgb) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xff) - static_cast<int>((rgb >> shift) & 0xff)) > 40)
            return false;
    return true;
}

class EnvMaps : public GpuScene {
protected:
    void TearDown() override {
        maps.reset();
        GpuScene::TearDown();
    }

    void open(int mode) {
        LandscapeLoadOptions options;
        options.envMapMode = mode;
        maps.reset();
        openDevice(options);
        maps = std::make_unique<EnvironmentMaps>(*scene, renderingEnvironment);
    }

    void marker(Vec3 at, float half, ColorF colour) {
        auto o = std::make_unique<SceneObject>(
            boxMesh(Vec3{-half, -half, -half}, Vec3{half, half, half}, colour));
        o->setPosition(at);
        o->updateWorldMatrix();
        scene->addObject(std::move(o));
    }

    void sixMarkers() {
        for (const Marker& m : kMarkers) marker(kCentre + m.direction * 10, 1, m.colour);
    }

    uint32_t facePixel(int face, int x, int y) {
        GfxCubeTexture* cube = maps->cubeTexture();
        GfxLockedRect rect;
        if (failed(cube->lockRect(static_cast<GfxCubeMapFace>(face), 0, &rect, nullptr, GFXLOCK_READONLY))) return 0;
        uint32_t p = static_cast<const uint32_t*>(rect.bits)[static_cast<size_t>(y) * (rect.pitch / 4) + x];
        cube->unlockRect(static_cast<GfxCubeMapFace>(face), 0);
        return p & 0xffffff;
    }

    bool renderingEnvironment = false;
    std::unique_ptr<EnvironmentMaps> maps;
};

TEST_F(EnvMaps, TargetsFollowTheMode) {
    open(0);
    EXPECT_FALSE(maps->createCubeTargets());
    EXPECT_FALSE(maps->createViewTargets());
    maps->renderCube(kCentre);  // nothing to draw into: nothing happens
    open(2);
    ASSERT_TRUE(maps->createCubeTargets());
    EXPECT_EQ(maps->cubeSize(), 128);
    EXPECT_FALSE(maps->createViewTargets());
}

TEST_F(EnvMaps, EachCubeFaceShowsTheMarkerOnItsAxis) {
    open(2);
    ASSERT_TRUE(maps->createCubeTargets());
    sixMarkers();
    // On +X: one marker above the axis, one towards -z.
    marker(kCentre + Vec3{10, 3, 0}, 0.5f, ColorF{1, 1, 1, 1});
    marker(kCentre + Vec3{10, 0, -3}, 0.5f, ColorF{0.5f, 0.5f, 0.5f, 1});
    maps->renderCube(kCentre);
    const int mid = maps->cubeSize() / 2, shift = maps->cubeSize() * 3 / 20;
    for (int face = 0; face < 6; ++face)
        EXPECT_TRUE(near(facePixel(face, mid, mid), kMarkers[face].rgb))
            << "face " << face << " shows " << std::hex << facePixel(face, mid, mid);
    EXPECT_TRUE(near(facePixel(GFXCUBEMAP_FACE_POSITIVE_X, mid, mid - shift), 0xffffff)) << "+y in the top half";
    EXPECT_TRUE(near(facePixel(GFXCUBEMAP_FACE_POSITIVE_X, mid + shift, mid), 0x808080)) << "-z in the right half";
    EXPECT_FALSE(renderingEnvironment);
}

TEST_F(EnvMaps, SamplingTheCubeAlongAnAxisFindsItsMarker) {
    open(2);
    ASSERT_TRUE(maps->createCubeTargets());
    sixMarkers();
    maps->renderCube(kCentre);

    GfxDevice& device = *context->getDevice();
    struct Vertex {
        float x, y, z, rhw;
        float u, v, w;
    };
    context->beginScene();
    graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
    device.setTexture(0, maps->cubeTexture());
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device.setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device.setRenderState(GFXRS_ZENABLE, 0);
    device.setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    device.setVertexShader(GFXFVF_XYZRHW | GFXFVF_TEX1 | gfxFvfTexCoordSize3(0));
    for (int face = 0; face < 6; ++face) {
        const Vec3 d = kMarkers[face].direction;
        float x0 = 10.0f + 20.0f * static_cast<float>(face), x1 = x0 + 10;
        Vertex quad[4] = {{x0, 50, 0, 1, d.x, d.y, d.z}, {x1, 50, 0, 1, d.x, d.y, d.z},
                          {x1, 60, 0, 1, d.x, d.y, d.z}, {x0, 60, 0, 1, d.x, d.y, d.z}};
        device.drawPrimitiveUP(GFXPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    }
    context->endScene();
    device.setTexture(0, nullptr);
    device.setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device.setRenderState(GFXRS_ZENABLE, 1);
    device.setRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
    std::vector<uint32_t> p = pixels();
    for (int face = 0; face < 6; ++face) {
        uint32_t c = p[static_cast<size_t>(55 * kWidth + 15 + 20 * face)] & 0xffffff;
        EXPECT_TRUE(near(c, kMarkers[face].rgb)) << "axis " << face << " samples " << std::hex << c;
    }
}

TEST_F(EnvMaps, TheViewMapLooksAtItsTarget) {
    open(1);
    ASSERT_TRUE(maps->createViewTargets());
    EXPECT_EQ(maps->viewSize(), 256);
    marker(kCentre + Vec3{0, 0, 10}, 1, ColorF{1, 0, 0, 1});
    marker(kCentre + Vec3{0, 4, 10}, 1, ColorF{0, 1, 0, 1});
    maps->renderView(kCentre, kCentre + Vec3{0, 0, 10}, Vec3{0, 1, 0});
    GfxLockedRect rect;
    ASSERT_EQ(maps->viewTexture()->lockRect(0, &rect, nullptr, GFXLOCK_READONLY), RC_OK);
    auto at = [&](int x, int y) {
        return static_cast<const uint32_t*>(rect.bits)[static_cast<size_t>(y) * (rect.pitch / 4) + x] & 0xffffff;
    };
    const int mid = 128, up = static_cast<int>(128 * 4 / (10 * std::tan(1.0471976f)));
    EXPECT_TRUE(near(at(mid, mid), 0xff0000)) << std::hex << at(mid, mid);
    EXPECT_TRUE(near(at(mid, mid - up), 0x00ff00)) << std::hex << at(mid, mid - up);
    EXPECT_FALSE(near(at(mid, mid + up), 0x00ff00));
    maps->viewTexture()->unlockRect(0);
}

TEST_F(EnvMaps, APaintedViewMapStaysAsPainted) {
    open(1);
    ASSERT_TRUE(maps->createViewTargets());
    Image image(64, 64);
    for (uint32_t& p : image.pixels) p = 0xff2040c0;
    Texture* painted = nullptr;
    ASSERT_EQ(createTextureFromImage(context->getDevice(), image, GFXFMT_A8R8G8B8, 0, &painted), RC_OK);
    GfxTexture* device = painted->getD3DTexture();
    maps->adoptViewTexture(std::unique_ptr<Texture>(painted));
    EXPECT_EQ(maps->viewTexture(), device);
    EXPECT_EQ(maps->viewSize(), 64);
    marker(kCentre + Vec3{0, 0, 10}, 3, ColorF{1, 0, 0, 1});
    maps->renderView(kCentre, kCentre + Vec3{0, 0, 10}, Vec3{0, 1, 0});
    GfxLockedRect rect;
    ASSERT_EQ(device->lockRect(0, &rect, nullptr, GFXLOCK_READONLY), RC_OK);
    EXPECT_EQ(static_cast<const uint32_t*>(rect.bits)[32 * (rect.pitch / 4) + 32], 0xff2040c0u);
    device->unlockRect(0);
}

TEST_F(EnvMaps, AFrameDrawnAfterAMapIsTheFrameDrawnWithout) {
    open(2);
    ASSERT_TRUE(maps->createCubeTargets());
    sixMarkers();
    const Vec3 eye{0, 8, -25}, target{0, 5, 0}, up{0, 1, 0};
    renderFrame(eye, target, up);
    std::vector<uint32_t> before = pixels();

    GfxDevice& device = *context->getDevice();
    Matrix projection, after;
    GfxViewport viewport, afterViewport;
    device.getTransform(GFXTS_PROJECTION, &projection);
    device.getViewport(&viewport);
    const float drawDistance = scene->view().drawDistance;
    ASSERT_EQ(context->beginScene(), RC_OK);
    maps->renderCube(kCentre);
    // The caller's scene is still begun.
    EXPECT_EQ(context->endScene(), RC_OK);
    device.getTransform(GFXTS_PROJECTION, &after);
    device.getViewport(&afterViewport);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(after.m[r][c], projection.m[r][c]);
    EXPECT_EQ(afterViewport.width, viewport.width);
    EXPECT_EQ(afterViewport.height, viewport.height);
    EXPECT_EQ(scene->view().drawDistance, drawDistance);
    EXPECT_TRUE(scene->splatSet().layerPassOn);
    EXPECT_FALSE(renderingEnvironment);

    renderFrame(eye, target, up);
    EXPECT_EQ(pixels(), before);
}

}  // namespace
