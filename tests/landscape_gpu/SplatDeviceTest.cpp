// Splat terrain on a device: the detail texture's fade through its mip
// levels, a generated landscape's layers loaded, used and drawn, and the
// merged pass and coarser levels drawing what the passes apart draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "tests/support/Offscreen.h"
#include "world/objects/TerrainSplatSet.h"
#include "world/objects/TerrainSplatSquare.h"
#include "world/objects/WorldObjectMakers.h"
#include "world/scene/LandscapeLoader.h"
#include "world/scene/Scene.h"

namespace {

class SplatDevice : public ::testing::Test {
protected:
    void SetUp() override {
        window = openHiddenWindow(320, 240, "splat test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
    }
    void TearDown() override {
        context.reset();
        graphics.reset();
        window.reset();
    }

    // Loads a generated landscape's course with or without terrain detail
    // (and bump mapping with it); false when the content was not made.
    bool loadGenerated(const char* landscape, int course, bool detail, std::unique_ptr<Scene>& scene) {
        const std::string file = std::string(SD_DIST_DIR) + "/landscapes/3d/" + landscape + "/" + landscape +
                                 std::to_string(course + 1) + ".scn";
        if (!std::filesystem::exists(file)) return false;
        std::string error;
        LandscapeLoadOptions options;
        options.terrainDetail = detail;
        options.terrainBump = detail;
        const bool loaded =
            loadLandscape(*context, SD_DIST_DIR, landscape, course, false, options, nullptr, worldSceneMakers(), scene,
                          error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }
    void drawView(Scene& scene, const Vec3& eye, const Vec3& target) {
        context->beginScene();
        graphics->clearTargetAndZBuffer(scene.light().clearColour, 1.0f);
        context->setProjectionTransform(
            matrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, scene.view().nearPlane, scene.view().farPlane));
        scene.render(matrixLookAtLH(eye, target, Vec3{0, 1, 0}), eye, target, Vec3{0, 1, 0});
        context->endScene();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
};

uint8_t alphaAt(Texture& texture, int level) {
    EXPECT_EQ(texture.lockLevel(level), RC_OK);
    uint8_t a = static_cast<const uint8_t*>(texture.getBits())[3];
    texture.unlockLevel(level);
    return a;
}

}  // namespace

TEST_F(SplatDevice, DetailFadesFromItsFadeLevelOn) {
    Image image(16, 16);
    for (uint32_t& p : image.pixels) p = 0xff808080;
    Texture* made = nullptr;
    ASSERT_EQ(createTextureFromImage(graphics->getD3DDevice(), image, GFXFMT_A8R8G8B8, 0, &made), RC_OK);
    std::unique_ptr<Texture> texture(made);
    Texture* detail = texture.get();
    ASSERT_EQ(detail->getLevelCount(), 5);
    TerrainSplatSet set;
    set.setDetailTexture(std::move(texture));
    set.setDetailFadeLevel(1);
    set.prepareDetailTexture();
    EXPECT_EQ(alphaAt(*detail, 0), 255);
    for (int level = 1; level < 5; ++level) EXPECT_EQ(alphaAt(*detail, level), 0) << level;
}

TEST_F(SplatDevice, GeneratedLayersAreLoadedUsedAndDrawn) {
    std::unique_ptr<Scene> scene;
    if (!loadGenerated("Siberia", 1, true, scene)) GTEST_SKIP() << "no generated landscapes";
    ASSERT_TRUE(scene);
    TerrainSplatSet& set = scene->splatSet();
    ASSERT_EQ(set.layerCount(), 2);
    ASSERT_NE(set.baseTexture(), nullptr);
    ASSERT_NE(set.detailTexture(), nullptr);
    ASSERT_NE(set.shadowMap(), nullptr);
    int used[2] = {}, meshes[2] = {}, shaded = 0;
    for (int j = 0; j < 2; ++j) {
        ASSERT_NE(set.coverageMap(j), nullptr) << set.layerName(j);
        ASSERT_NE(set.layerTexture(j), nullptr) << set.layerName(j);
        for (int s = 0; s < set.squareCount(); ++s) {
            used[j] += !set.square(s)->layerUnused(j);
            meshes[j] += set.square(s)->layerMesh(j) != nullptr;
        }
        EXPECT_GT(used[j], 0) << set.layerName(j);
        EXPECT_EQ(meshes[j], used[j]) << set.layerName(j);
    }
    for (int s = 0; s < set.squareCount(); ++s) shaded += set.square(s)->shadowLayerUsed();
    // The shade lies where hills face away from the sun, not everywhere.
    EXPECT_GT(shaded, 0);
    EXPECT_LT(shaded, set.squareCount());

    const StartPoint start = scene->defaultStartPoint();
    Vec3 eye = start.position + Vec3{0, 60, 0};
    Vec3 target = eye + Vec3{0, -0.3f, 1};
    drawView(*scene, eye, target);
    EXPECT_GT(set.layerDrawCount(), 0);
    EXPECT_GT(scene->drawnCount(), 0);
    EXPECT_LT(scene->drawnCount(), scene->objectCount());
}

TEST_F(SplatDevice, MergedPassAndLevelsDrawWhatThePassesDraw) {
    // The same view with every pass apart and every square whole, and with
    // the merged pass and the coarser levels: the pictures differ only by
    // rounding and by distant ridges moved by a pixel or so.
    std::unique_ptr<Scene> scene;
    if (!loadGenerated("Wales", 1, true, scene)) GTEST_SKIP() << "no generated landscapes";
    ASSERT_TRUE(scene);
    TerrainSplatSet& set = scene->splatSet();
    const StartPoint start = scene->defaultStartPoint();
    const Vec3 eye = start.position + Vec3{0, 40, 0};
    const Vec3 target = eye + Vec3{0.3f, -0.15f, 1};
    auto draw = [&](bool merged) {
        set.levelsOn = merged;
        drawView(*scene, eye, target);
        return graphics->getD3DDevice()->readRenderTarget();
    };
    const std::vector<uint32_t> apart = draw(false);
    const int apartLayers = set.layerDrawCount();
    const std::vector<uint32_t> merged = draw(true);
    EXPECT_EQ(set.layerDrawCount(), apartLayers) << "the same layers over the same squares";
    ASSERT_EQ(apart.size(), merged.size());
    size_t far = 0;
    for (size_t i = 0; i < apart.size(); ++i) {
        int worst = 0;
        for (int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(int((apart[i] >> shift) & 0xFF) - int((merged[i] >> shift) & 0xFF)));
        if (worst > 8) ++far;
    }
    EXPECT_LT(far, apart.size() / 200) << far << " of " << apart.size() << " pixels differ by more than 8";
}

TEST_F(SplatDevice, TerrainDetailOffTakesTheCombinedBaseAndNoLayers) {
    std::unique_ptr<Scene> scene;
    if (!loadGenerated("Wales", 0, false, scene)) GTEST_SKIP() << "no generated landscapes";
    ASSERT_TRUE(scene);
    TerrainSplatSet& set = scene->splatSet();
    EXPECT_NE(set.baseTexture(), nullptr);
    EXPECT_EQ(scene->terrainShadowMap(), nullptr);
    EXPECT_EQ(set.detailTexture(), nullptr);
    ASSERT_GT(set.layerCount(), 0);
    for (int j = 0; j < set.layerCount(); ++j) {
        EXPECT_FALSE(set.layerName(j).empty());
        EXPECT_EQ(set.layerTexture(j), nullptr);
        EXPECT_EQ(set.coverageMap(j), nullptr);
        for (int s = 0; s < set.squareCount(); ++s) EXPECT_EQ(set.square(s)->layerMesh(j), nullptr);
    }
}
