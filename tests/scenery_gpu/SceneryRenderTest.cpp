// Sky, water and scenery drawn on the software renderer: pixel probes of the
// sky box faces, the dome's zenith, the sun's additive glare, the water
// reflection's orientation, the bump map, culling of narrow water, decals and
// gates. Textures are made in memory by name through the context's loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/gfx/Gfx.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "platform/system/TokenReader.h"
#include "tests/scene/SceneFixtures.h"
#include "tests/support/Offscreen.h"
#include "world/objects/Checkpoint.h"
#include "world/objects/WorldObjectMakers.h"
#include "world/objects/SceneryObjects.h"
#include "world/objects/Decal.h"
#include "world/objects/ReflectiveWater.h"
#include "world/objects/SkyBox.h"
#include "world/objects/SkyDome.h"
#include "world/objects/Sun.h"
#include "world/scene/LandscapeLoader.h"
#include "world/scene/Scene.h"
#include "world/scene/TerrainHeightGrid.h"
#include "world/scene/WaterReflection.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr uint32_t kBlack = 0xff000000, kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff,
                   kWhite = 0xffffffff;

Image filled(int side, uint32_t colour) {
    Image image(side, side);
    for (uint32_t& p : image.pixels) p = colour;
    return image;
}

class SceneryRender : public ::testing::Test {
protected:
    void SetUp() override {
        gfxTestHooks() = GfxTestHooks{};
        folder = std::filesystem::temp_directory_path() /
                 ("scenery-gpu-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        reflection.reset();
        scene.reset();
        meshes.clear();
        context.reset();
        graphics.reset();
        window.reset();
        gfxTestHooks() = GfxTestHooks{};
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void open(const LandscapeLoadOptions& options = {}) {
        window = openHiddenWindow(kWidth, kHeight, "scenery test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        context->setTextureLoader([this](const std::string& path, GfxFormat format, Texture** out) {
            auto it = images.find(std::filesystem::path(path).filename().string());
            if (it == images.end()) return RC_FAIL;
            return createTextureFromImage(graphics->getD3DDevice(), it->second, format, 1, out);
        });
        LandscapeLoadOptions o = options;
        o.cutOffRatio = 1e9f;
        scene = std::make_unique<Scene>(*context, o, folder.string());
        scene->light().ambientColour = kWhite;
        scene->light().sunDiffuse = Vec3{0, 0, 0};
        scene->light().sunSpecular = Vec3{0, 0, 0};
        scene->light().fogStart = 5000;
        scene->light().fogEnd = 9000;
    }

    template <class T>
    T& read(std::unique_ptr<T> object, const std::string& line) {
        TokenReader reader(line, "test.scn");
        EXPECT_TRUE(object->readSceneLine(reader, *scene)) << reader.error();
        return static_cast<T&>(*scene->addObject(std::move(object)));
    }

    Mesh* box(Vec3 lo, Vec3 hi, uint32_t colour) {
        std::unique_ptr<Mesh> mesh = makeBoxMesh(*context, lo, hi);
        MeshMaterial m;
        m.material.diffuse = ColorF{float((colour >> 16) & 0xff) / 255, float((colour >> 8) & 0xff) / 255,
                                    float(colour & 0xff) / 255, 1};
        mesh->setMaterials(&m, 1, *context);
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }
    SceneObject& addStandard(Mesh* mesh, ObjectType type = ObjectType::STANDARD) {
        return *scene->addObject(makeObject(mesh, type));
    }

    void begin(Vec3 eye, Vec3 target, Vec3 up, float fov = 1.0f, uint32_t clear = kBlack) {
        this->eye = eye;
        view = matrixLookAtLH(eye, target, up);
        projection = matrixPerspectiveFovLH(fov, float(kWidth) / kHeight, 0.5f, 5000);
        context->beginScene();
        graphics->clearTargetAndZBuffer(clear, 1.0f);
        context->setProjectionTransform(projection);
        scene->render(view, eye, target, up);
    }
    void end() { context->endScene(); }
    void frame(Vec3 eye, Vec3 target, Vec3 up, float fov = 1.0f, uint32_t clear = kBlack) {
        begin(eye, target, up, fov, clear);
        end();
    }

    uint32_t pixel(int x, int y) {
        std::vector<uint32_t> pixels = graphics->getD3DDevice()->readRenderTarget();
        return pixels[size_t(y) * kWidth + size_t(x)] | 0xff000000u;
    }
    uint32_t pixelAt(float fx, float fy) { return pixel(int(fx * kWidth), int(fy * kHeight)); }
    // The pixel a world point lands on with the frame's camera.
    uint32_t pixelOf(Vec3 p) {
        Vec4 clip = vec3Transform(p, view * projection);
        float x = (clip.x / clip.w * 0.5f + 0.5f) * kWidth, y = (0.5f - clip.y / clip.w * 0.5f) * kHeight;
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << p.x << " " << p.y << " " << p.z;
        return pixel(std::clamp(int(x), 0, kWidth - 1), std::clamp(int(y), 0, kHeight - 1));
    }

    std::filesystem::path folder;
    std::map<std::string, Image> images;
    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<WaterReflection> reflection;
    std::vector<std::unique_ptr<Mesh>> meshes;
    Vec3 eye;
    Matrix view, projection;
};

bool near(uint32_t a, uint32_t b, int tolerance = 24) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance) return false;
    return true;
}

::testing::AssertionResult looksLike(uint32_t actual, uint32_t expected, int tolerance = 24) {
    if (near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

TEST_F(SceneryRender, EachSkyBoxFaceShowsItsImageUnmirrored) {
    open();
    const uint32_t base[SkyBox::kFaces] = {0xff800000, 0xff008000, 0xff000080, 0xff808000, 0xff800080, 0xff008080};
    for (int f = 0; f < SkyBox::kFaces; ++f) {
        Image image = filled(16, base[f]);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) image.setPixel(x, y, kWhite);
        images[SkyBox::kFaceTextures[f]] = image;
    }
    read(std::make_unique<SkyBox>(), "SIZE 100");
    // Looking at each face from the centre; the ceiling and floor with the
    // heading facing -x.
    struct Case {
        int face;
        Vec3 forward, up;
    } cases[] = {{0, {0, 1, 0}, {1, 0, 0}},   {1, {0, -1, 0}, {-1, 0, 0}}, {2, {0, 0, 1}, {0, 1, 0}},
                 {3, {0, 0, -1}, {0, 1, 0}},  {4, {-1, 0, 0}, {0, 1, 0}},  {5, {1, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        frame(Vec3{}, c.forward, c.up);
        EXPECT_TRUE(looksLike(pixelAt(0.15f, 0.15f), kWhite)) << "face " << c.face;
        EXPECT_TRUE(looksLike(pixelAt(0.85f, 0.15f), base[c.face])) << "face " << c.face;
        EXPECT_TRUE(looksLike(pixelAt(0.15f, 0.85f), base[c.face])) << "face " << c.face;
        EXPECT_TRUE(looksLike(pixelAt(0.85f, 0.85f), base[c.face])) << "face " << c.face;
    }
}

TEST_F(SceneryRender, DomeShowsTheTextureCentreAtTheZenith) {
    open();
    Image dome = filled(32, kBlue);
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x) dome.setPixel(x, y, kRed);
    images[SkyDome::kTextureName] = dome;
    read(std::make_unique<SkyDome>(), "SIZE 1000 300 RES 8 33 TEX 1 0");
    frame(Vec3{0, 10, 0}, Vec3{0, 20, 0}, Vec3{-1, 0, 0});
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), kRed));
    frame(Vec3{0, 10, 0}, Vec3{0, 60, 500}, Vec3{0, 1, 0});
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), kBlue));
}

TEST_F(SceneryRender, SunAddsItsLightAndHidesBehindABoxOnceTheGlareIsGone) {
    open();
    images[Sun::kTextureName] = filled(16, kWhite);
    Sun& sun = read(std::make_unique<Sun>(), "SIZE 5 10 POS 0 0 100 SPD 0 COL1 1 0.5 0 COL2 0 0 0");
    frame(Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0}, 1.0f, 0xff404040);
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), 0xffff9f40, 12)) << "source plus what lies beneath it";

    addStandard(box(Vec3{-5, -5, 45}, Vec3{5, 5, 55}, kGreen));
    frame(Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0}, 1.0f, 0xff404040);
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), 0xffffff00, 12)) << "glaring over the box";
    sun.setInView(false);
    sun.update(0.1f);
    ASSERT_EQ(sun.glare(), 0);
    frame(Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0}, 1.0f, 0xff404040);
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), kGreen, 12)) << "without glare the box hides it";
}

class WaterRender : public SceneryRender {
protected:
    // A lake at level 0 with a pillar standing in it at x = 5: red below
    // y 5, green above; the reflected background is blue.
    void buildLake(bool wavy, const char* style = "STY 0 REFL 1 REFR 0 TRA 0 SPD 0.05") {
        LandscapeLoadOptions options;
        options.reflectionSize = 128;
        options.wavyReflections = wavy;
        open(options);
        images[ReflectiveWater::kTextureName] = filled(16, kWhite);
        scene->light().clearColour = kBlue;
        scene->light().clearReflectionWithColour = true;
        lake = &read(std::make_unique<ReflectiveWater>(),
                     std::string("DIM 400 400 POS 0 0 0 RES 9 9 BUMP 16 16 4 4 TEX 10 10 VEL 0 0 0 ") + style);
        addStandard(box(Vec3{3, 0, 28}, Vec3{7, 5, 32}, kRed));
        addStandard(box(Vec3{3, 5, 28}, Vec3{7, 10, 32}, kGreen));
        reflection = std::make_unique<WaterReflection>(*scene);
    }
    // A frame with the reflection drawn and the water drawn again over the
    // scene's own water draw.
    bool reflectedFrame(Vec3 at) {
        begin(at, Vec3{0, 0, 40}, Vec3{0, 1, 0});
        bool drawn = reflection->render();
        lake->render(*context);
        end();
        return drawn;
    }
    void expectPillarReflection();
    ReflectiveWater* lake = nullptr;
};

TEST_F(WaterRender, PillarReflectsInvertedAndOnItsOwnSide) {
    buildLake(false);
    ASSERT_TRUE(reflection->createTargets());
    ASSERT_TRUE(reflectedFrame(Vec3{0, 6, 0}));
    expectPillarReflection();
    // Loaded, the culling tree marks the static objects for the mirror.
    finishSceneLoad(*scene);
    ASSERT_TRUE(scene->cullingTree());
    ASSERT_TRUE(reflectedFrame(Vec3{0, 6, 0}));
    expectPillarReflection();
}

void WaterRender::expectPillarReflection() {
    EXPECT_EQ(lake->reflectionTexture(), reflection->texture());
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, 7.5f, 28}), kGreen));
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, 2.5f, 28}), kRed));
    // Below the water line the lower colour comes first.
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, -1.5f, 28}), kRed));
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, -8, 28}), kGreen));
    EXPECT_TRUE(looksLike(pixelOf(Vec3{-5, -2.5f, 28}), kBlue)) << "not swapped left to right";
}

TEST_F(WaterRender, TheScenesOwnFrameReflectsAndTheWaterShowsIt) {
    buildLake(false);
    ASSERT_TRUE(scene->reflection().available());
    frame(Vec3{0, 6, 0}, Vec3{0, 0, 40}, Vec3{0, 1, 0});
    EXPECT_EQ(lake->reflectionTexture(), scene->reflection().texture());
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, -1.5f, 28}), kRed));
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, -8, 28}), kGreen));
    EXPECT_TRUE(looksLike(pixelOf(Vec3{-5, -2.5f, 28}), kBlue));
    frame(Vec3{0, -1, 0}, Vec3{0, 0, 40}, Vec3{0, 1, 0});
    EXPECT_EQ(lake->reflectionTexture(), nullptr) << "none from below the water";
}

TEST_F(WaterRender, NoReflectionFromAtOrBelowTheWater) {
    buildLake(false);
    ASSERT_TRUE(reflection->createTargets());
    EXPECT_FALSE(reflectedFrame(Vec3{0, 0, 0}));
    EXPECT_EQ(lake->reflectionTexture(), nullptr);
}

TEST_F(WaterRender, RefusedDepthFormatLeavesNoReflection) {
    buildLake(false);
    gfxTestHooks().refuseD24S8 = true;
    EXPECT_FALSE(reflection->createTargets());
    EXPECT_FALSE(reflection->available());
    EXPECT_FALSE(reflectedFrame(Vec3{0, 6, 0}));
    EXPECT_EQ(lake->reflectionTexture(), nullptr);
}

TEST_F(WaterRender, BumpMapWithoutDistortionLooksLikeNone) {
    std::vector<uint32_t> plain, bumped;
    for (bool wavy : {false, true}) {
        buildLake(wavy);
        EXPECT_EQ(lake->hasBumpMap(), wavy);
        ASSERT_TRUE(reflection->createTargets());
        ASSERT_TRUE(reflectedFrame(Vec3{0, 6, 0}));
        (wavy ? bumped : plain) = graphics->getD3DDevice()->readRenderTarget();
        TearDown();
        SetUp();
    }
    ASSERT_EQ(plain.size(), bumped.size());
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += near(plain[i], bumped[i], 40) ? 0 : 1;
    EXPECT_LT(differing, int(plain.size() / 400)) << "pixels of " << plain.size();
}

TEST_F(WaterRender, DistortionMovesTheReflectionAndRipplesRun) {
    std::vector<uint32_t> plain, bumped;
    for (const char* style : {"STY 0 REFL 1 REFR 0 TRA 0 SPD 0.05", "STY 0 REFL 1 REFR 0.3 TRA 0 SPD 0.05"}) {
        buildLake(true, style);
        ASSERT_TRUE(lake->hasBumpMap());
        ASSERT_TRUE(reflection->createTargets());
        scene->updateObjects(1);
        ASSERT_TRUE(reflectedFrame(Vec3{0, 6, 0}));
        (plain.empty() ? plain : bumped) = graphics->getD3DDevice()->readRenderTarget();
        TearDown();
        SetUp();
    }
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += near(plain[i], bumped[i], 40) ? 0 : 1;
    EXPECT_GT(differing, int(plain.size() / 50)) << "pixels of " << plain.size();

    buildLake(true, "STY 1 REFL 1 REFR 0.05 TRA 0.5 SPD 0");
    ASSERT_TRUE(lake->hasBumpMap());
    ASSERT_TRUE(reflection->createTargets());
    for (int f = 0; f < 10; ++f) {
        scene->updateObjects(0.05f);
        ASSERT_TRUE(reflectedFrame(Vec3{0, 6, 0}));
    }
    EXPECT_TRUE(looksLike(pixelOf(Vec3{5, 7.5f, 28}), kGreen)) << "the pillar itself is not distorted";
}

TEST_F(WaterRender, NarrowWaterSeenAlongItsLengthIsDrawn) {
    open();
    images[ReflectiveWater::kTextureName] = filled(16, kWhite);
    read(std::make_unique<ReflectiveWater>(),
         "DIM 6 400 POS 0 0 0 RES 2 2 BUMP 1 1 1 1 TEX 1 1 VEL 0 0 0 STY 0 REFL 0 REFR 0 TRA 1 SPD 0");
    frame(Vec3{0, 3, 100}, Vec3{0, 0, 140}, Vec3{0, 1, 0});
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.9f), kWhite));
}

TEST_F(SceneryRender, DecalOnCoplanarGroundWinsEverywhere) {
    open();
    // The ground's triangles differ from the decal's, so their depths differ
    // by rounding wherever the two meet.
    std::unique_ptr<Mesh> ground = makeTerrainMesh(*context, 37, -200, -10, 410, [](float, float) { return 0.0f; });
    MeshMaterial red;
    red.material.diffuse = ColorF{1, 0, 0, 1};
    ground->setMaterials(&red, 1, *context);
    meshes.push_back(std::move(ground));
    addStandard(meshes.back().get(), ObjectType::TER_SQUARE);
    auto decal = std::make_unique<Decal>();
    decal->setMesh(box(Vec3{-20, -1, 0}, Vec3{20, 0, 390}, kWhite));
    decal->updateWorldMatrix();
    scene->addObject(std::move(decal));
    frame(Vec3{0, 4, -5}, Vec3{0, 0, 60}, Vec3{0, 1, 0});
    for (float z : {5.0f, 20.0f, 60.0f, 150.0f, 350.0f})
        for (float x : {-0.8f, 0.0f, 0.8f}) EXPECT_TRUE(looksLike(pixelOf(Vec3{x * z / 20, 0, z}), kWhite)) << z;
    EXPECT_TRUE(looksLike(pixelOf(Vec3{-40, 0, 60}), kRed));
}

TEST_F(SceneryRender, GateDrawsOnlyWhileHighlighted) {
    open();
    auto gate = std::make_unique<Checkpoint>();
    gate->setMesh(box(Vec3{-3, -3, 20}, Vec3{3, 3, 21}, kGreen));
    gate->updateWorldMatrix();
    Checkpoint& g = static_cast<Checkpoint&>(*scene->addObject(std::move(gate)));
    frame(Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), kBlack));
    scene->resetCheckpoints();
    ASSERT_TRUE(g.highlighted());
    frame(Vec3{}, Vec3{0, 0, 1}, Vec3{0, 1, 0});
    EXPECT_TRUE(looksLike(pixelAt(0.5f, 0.5f), kGreen));
}

// The lakes of a generated landscape: each level lies above the terrain
// inside it, and the reflection over splat terrain changes the lake.
TEST_F(SceneryRender, GeneratedLakesLieAboveTheirBasinsAndReflect) {
    const std::string name = "Siberia";
    if (!std::filesystem::exists(std::string(SD_DIST_DIR) + "/landscapes/3d/Siberia/Siberia2.scn"))
        GTEST_SKIP() << "no generated landscapes in " << SD_DIST_DIR;
    open();
    SceneMakers makers = worldSceneMakers();
    addSceneryMakers(makers);
    LandscapeLoadOptions options;
    options.reflectionSize = 256;
    options.wavyReflections = true;
    std::string error;
    scene.reset();
    ASSERT_TRUE(loadLandscape(*context, SD_DIST_DIR, name, 1, false, options, nullptr, makers, scene, error)) << error;
    ASSERT_GT(scene->waterCount(), 0);
    for (int w = 0; w < scene->waterCount(); ++w) {
        auto* lake = dynamic_cast<ReflectiveWater*>(scene->waterObject(w));
        ASSERT_TRUE(lake && lake->mesh());
        // The middle fifth of the rectangle is water; its banks may rise above it.
        float minX, minZ, maxX, maxZ;
        lake->rectangle(minX, minZ, maxX, maxZ);
        for (float fx : {0.4f, 0.5f, 0.6f})
            for (float fz : {0.4f, 0.5f, 0.6f}) {
                float x = minX + (maxX - minX) * fx, z = minZ + (maxZ - minZ) * fz;
                float ground = scene->terrainGrid()->heightAt(x, z);
                EXPECT_LT(ground, lake->level()) << "lake " << w << " at " << x << " " << z;
            }
    }
    auto* lake = dynamic_cast<ReflectiveWater*>(scene->waterObject(0));
    reflection = std::make_unique<WaterReflection>(*scene);
    ASSERT_TRUE(reflection->createTargets());
    Vec3 eye = lake->centre() + Vec3{0, 40, -lake->radius()};
    Vec3 target = lake->centre();
    begin(eye, target, Vec3{0, 1, 0});
    end();
    uint32_t without = pixelOf(target);
    begin(eye, target, Vec3{0, 1, 0});
    ASSERT_TRUE(reflection->render());
    EXPECT_GT(reflection->reflectedOpaque().size(), 0u);
    lake->render(*context);
    end();
    EXPECT_FALSE(near(pixelOf(target), without, 2)) << "the reflection shows on the lake";
}

}  // namespace
