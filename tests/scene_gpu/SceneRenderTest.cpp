// The scene's render on a device (offscreen): drawing order by back-buffer
// depth, the cut-off, translucent objects, and a reference image of the
// sceneview landscape. SD_UPDATE_REFERENCE=1 writes the reference anew; the
// picture drawn is always written beside the test for inspection.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "platform/gfx/Gfx.h"
#include "platform/image/ImageDecode.h"
#include "platform/math/Maths.h"
#include "platform/system/FileBytes.h"
#include "tests/support/Offscreen.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tools/sceneview/DemoScene.h"
#include "world/scene/Scene.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override { gfxTestHooks() = GfxTestHooks{}; }
    void TearDown() override {
        scene.reset();
        meshes.clear();
        context.reset();
        graphics.reset();
        window.reset();
        gfxTestHooks() = GfxTestHooks{};
    }

    // A windowed device; with `format` the desktop (and so the back buffer)
    // takes that format.
    void openDevice(GfxFormat format = GFXFMT_UNKNOWN) {
        if (format != GFXFMT_UNKNOWN) {
            GfxTestHooks& hooks = gfxTestHooks();
            hooks.useDesktopMode = true;
            hooks.desktopMode.width = 1024;
            hooks.desktopMode.height = 768;
            hooks.desktopMode.refreshRate = 60;
            hooks.desktopMode.format = format;
        }
        window = openHiddenWindow(kWidth, kHeight, "scene test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        LandscapeLoadOptions options;
        options.cutOffRatio = 1e6f;
        scene = std::make_unique<Scene>(*context, options);
        // Flat colours: full ambient light, no sun, no fog in range.
        scene->light().ambientColour = 0xffffffff;
        scene->light().sunDiffuse = Vec3{0, 0, 0};
        scene->light().sunSpecular = Vec3{0, 0, 0};
        scene->light().fogStart = 10000;
        scene->light().fogEnd = 20000;
    }

    Mesh* quad(float halfSize, ColorF colour) {
        // Facing -z (towards a camera on the -z side), clockwise from there.
        MeshVertex v[4] = {{-halfSize, -halfSize, 0, 0, 0, -1, 0, 1},
                           {-halfSize, halfSize, 0, 0, 0, -1, 0, 0},
                           {halfSize, -halfSize, 0, 0, 0, -1, 1, 1},
                           {halfSize, halfSize, 0, 0, 0, -1, 1, 0}};
        uint16_t i[6] = {0, 1, 2, 2, 1, 3};
        MeshMaterial m;
        m.material.diffuse = colour;
        Mesh* mesh = nullptr;
        EXPECT_EQ(Mesh::createFromArrays(*context, v, i, 4, 6, &m, 1, &mesh), RC_OK);
        meshes.emplace_back(mesh);
        return mesh;
    }

    void renderFrame() {
        Vec3 eye{0, 0, -10}, target{0, 0, 0}, up{0, 1, 0};
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000));
        scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
        context->endScene();
    }

    uint32_t centrePixel() {
        std::vector<uint32_t> pixels = graphics->getD3DDevice()->readRenderTarget();
        return pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::vector<std::unique_ptr<Mesh>> meshes;
};

// Notes the order its objects drew in.
class DrawRecorder : public SceneObject {
public:
    DrawRecorder(Mesh* mesh, std::vector<int>& order, int id) : SceneObject(mesh), order_(order), id_(id) {}
    void draw(RenderContext& context) override {
        order_.push_back(id_);
        SceneObject::draw(context);
    }

private:
    std::vector<int>& order_;
    int id_;
};

void addRecorders(Scene& scene, Mesh* mesh, std::vector<int>& order, bool blended) {
    // Ids 0, 1, 2 from near to far, added out of order.
    const float z[3] = {5, 30, 60};
    for (int id : {1, 2, 0}) {
        auto o = std::make_unique<DrawRecorder>(mesh, order, id + (blended ? 10 : 0));
        o->setPosition(Vec3{static_cast<float>(id) - 1, 0, z[id]});
        o->setAlphaBlend(blended);
        o->updateWorldMatrix();
        scene.addObject(std::move(o));
    }
}

TEST_F(SceneRender, OpaqueNearFirstOn32BitTransparentFarFirst) {
    openDevice();
    GfxFormat format = graphics->getBackBufferFormat();
    ASSERT_TRUE(format == GFXFMT_X8R8G8B8 || format == GFXFMT_A8R8G8B8) << format;
    std::vector<int> order;
    Mesh* mesh = quad(0.5f, ColorF{1, 1, 1, 1});
    addRecorders(*scene, mesh, order, false);
    addRecorders(*scene, mesh, order, true);
    renderFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 12, 11, 10}));
    EXPECT_EQ(scene->drawnCount(), 6);
}

TEST_F(SceneRender, OpaqueFarFirstOn16Bit) {
    openDevice(GFXFMT_R5G6B5);
    ASSERT_EQ(graphics->getBackBufferFormat(), GFXFMT_R5G6B5);
    std::vector<int> order;
    addRecorders(*scene, quad(0.5f, ColorF{1, 1, 1, 1}), order, false);
    renderFrame();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST_F(SceneRender, CutOffAndFrustumHide) {
    openDevice();
    LandscapeLoadOptions options;
    options.cutOffRatio = 100;
    scene = std::make_unique<Scene>(*context, options);
    std::vector<int> order;
    Mesh* mesh = quad(0.5f, ColorF{1, 1, 1, 1});
    addRecorders(*scene, mesh, order, false);
    auto behind = std::make_unique<DrawRecorder>(mesh, order, 7);
    behind->setPosition(Vec3{0, 0, -30});
    behind->updateWorldMatrix();
    scene->addObject(std::move(behind));
    renderFrame();
    // Radius squared 0.5: the nearest object, 226 m squared away, lies 452
    // times that away; the others 3200 and 9802 times.
    EXPECT_EQ(order, (std::vector<int>{}));
    options.cutOffRatio = 5000;
    scene = std::make_unique<Scene>(*context, options);
    order.clear();
    addRecorders(*scene, mesh, order, false);
    renderFrame();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST_F(SceneRender, HalfOpacityDrawsThroughNearerObjects) {
    openDevice();
    auto wall = std::make_unique<SceneObject>(quad(3, ColorF{1, 0, 0, 1}));
    wall->setPosition(Vec3{0, 0, 0});
    wall->updateWorldMatrix();
    scene->addObject(std::move(wall));
    auto ghost = std::make_unique<SceneObject>(quad(3, ColorF{0, 1, 0, 1}));
    SceneObject* g = ghost.get();
    ghost->setPosition(Vec3{0, 0, 10});
    ghost->updateWorldMatrix();
    scene->addObject(std::move(ghost));

    renderFrame();
    uint32_t hidden = centrePixel();
    EXPECT_GT((hidden >> 16) & 0xff, 0xf0u);
    EXPECT_LT((hidden >> 8) & 0xff, 0x10u) << "the far opaque object stays behind the wall";

    g->setOpacity(0.5f);
    renderFrame();
    uint32_t mixed = centrePixel();
    EXPECT_NEAR(double((mixed >> 16) & 0xff), 128, 12);
    EXPECT_NEAR(double((mixed >> 8) & 0xff), 128, 12);
}

// The terrain shadow map is black with the shade in alpha: it darkens the
// ground by that alpha rather than painting it black.
TEST_F(SceneRender, TerrainShadowMapDarkensByItsAlpha) {
    openDevice();
    MeshVertex v[4] = {{-50, 0, -50, 0, 1, 0, 0, 0}, {-50, 0, 50, 0, 1, 0, 0, 1},
                       {50, 0, -50, 0, 1, 0, 1, 0}, {50, 0, 50, 0, 1, 0, 1, 1}};
    uint16_t i[6] = {0, 1, 2, 2, 1, 3};
    // Terrain squares are textured; a white texture beside the test.
    Image white(8, 8);
    for (uint32_t& p : white.pixels) p = 0xffffffffu;
    std::string error;
    ASSERT_EQ(writeFileReplacing("white_ground.png", encodePng(white), error), RC_OK);
    MeshMaterial m;
    m.material.diffuse = ColorF{1, 1, 1, 1};
    m.textureFileName = "white_ground.png";
    Mesh* mesh = nullptr;
    ASSERT_EQ(Mesh::createFromArrays(*context, v, i, 4, 6, &m, 1, &mesh), RC_OK);
    meshes.emplace_back(mesh);
    ASSERT_TRUE(mesh->getTextures()[0]);
    auto ground = std::make_unique<SceneObject>(mesh);
    ground->setType(ObjectType::TER_SQUARE);
    ground->updateWorldMatrix();
    scene->addObject(std::move(ground));
    finishSceneLoad(*scene);
    Image shade(8, 8);
    for (uint32_t& p : shade.pixels) p = 0x80000000u;
    Texture* map = nullptr;
    ASSERT_EQ(createTextureFromImage(graphics->getD3DDevice(), shade, GFXFMT_A8R8G8B8, 1, &map), RC_OK);
    scene->setTerrainShadowMap(std::unique_ptr<Texture>(map));

    Vec3 eye{0, 40, 0}, target{0, 0, 0}, up{0, 0, 1};
    context->beginScene();
    graphics->clearTargetAndZBuffer(0xff0000ff, 1.0f);
    context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000));
    scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
    context->endScene();
    uint32_t p = centrePixel();
    for (int shift : {0, 8, 16}) EXPECT_NEAR(double((p >> shift) & 0xff), 127, 10) << std::hex << p;
}

TEST_F(SceneRender, SceneviewLandscapeMatchesItsReference) {
    openDevice();
    scene.reset();
    std::string folder = (std::filesystem::temp_directory_path() / ("scene_gpu_" + std::to_string(::getpid()))).string();
    std::string error;
    scene = demo::buildDemoScene(*context, folder, error);
    ASSERT_TRUE(scene) << error;
    demo::Camera camera = demo::cameraAt(*scene, 0);
    context->beginScene();
    graphics->clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
    context->setProjectionTransform(matrixPerspectiveFovLH(scene->view().fieldOfView, float(kWidth) / kHeight,
                                                           scene->view().nearPlane, scene->view().farPlane));
    scene->render(matrixLookAtLH(camera.eye, camera.target, camera.up), camera.eye, camera.target, camera.up);
    context->endScene();
    EXPECT_GT(scene->opaqueList().size(), 10u);
    EXPECT_GT(scene->transparentList().size(), 0u);

    std::vector<uint32_t> pixels = graphics->getD3DDevice()->readRenderTarget();
    Image drawn(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) drawn.setPixel(x, y, 0xff000000u | pixels[size_t(y) * kWidth + x]);
    std::string reference = SD_TEST_DATA_DIR "/scene_gpu/sceneview.png";
    writeFileReplacing("sceneview_drawn.png", encodePng(drawn), error);
    if (std::getenv("SD_UPDATE_REFERENCE")) {
        ASSERT_EQ(writeFileReplacing(reference, encodePng(drawn), error), RC_OK);
    }
    std::filesystem::remove_all(folder);

    Image expected;
    ASSERT_EQ(loadImageFile(reference, expected), RC_OK);
    ASSERT_EQ(expected.width, kWidth);
    ASSERT_EQ(expected.height, kHeight);
    // Drivers differ in the last bits of a blend or a fog step: a pixel may
    // move a little, and a few pixels on edges more.
    long total = 0;
    int far = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) {
        uint32_t a = drawn.pixels[i], b = expected.pixels[i];
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 40) ++far;
    }
    EXPECT_LT(double(total) / double(drawn.pixels.size() * 3), 2.0);
    EXPECT_LT(far, kWidth * kHeight / 100);
}

}  // namespace
