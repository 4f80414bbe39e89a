// An aircraft part drawn in front of a scene whose environment map is one
// known colour: the reflection tints the part by its reflectivity, a ghost
// or a part of reflectivity 0 shows none, and the device states after the
// draw are those the plain draw leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/EnvironmentPass.h"
#include "flight/parts/Part.h"
#include "flight/physics/OdeWorld.h"
#include "platform/gfx/Gfx.h"
#include "platform/math/Maths.h"
#include "platform/mesh/MeshGeometry.h"
#include "tests/support/Offscreen.h"
#include "world/scene/EnvironmentMaps.h"
#include "world/scene/Scene.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kEnvironment = 0xff0000ff;  // pure blue

struct Snapshot {
    std::vector<uint32_t> renderStates, stageStates;
    std::vector<float> matrices;
    GfxBaseTexture* textures[2] = {};
    GfxMaterial material;
};

class PartReflection : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        gfxTestHooks() = GfxTestHooks{};
        window = openHiddenWindow(kWidth, kHeight, "part reflection test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        LandscapeLoadOptions options;
        options.envMapMode = GetParam();
        scene = std::make_unique<Scene>(*context, options);
        std::string error;
        world = OdeWorld::create(error);
        ASSERT_TRUE(world) << error;
        aircraft = std::make_unique<Aircraft>();
        part = std::make_unique<Part>(*world);
        part->setOwnedMesh(whiteBox());
        part->setAircraft(aircraft.get());
        part->setScene(scene.get());
        paintEnvironment();
    }
    void TearDown() override {
        part.reset();
        aircraft.reset();
        world.reset();
        scene.reset();
        context.reset();
        graphics.reset();
        window.reset();
    }

    std::unique_ptr<Mesh> whiteBox() {
        std::vector<MeshVertex> v;
        for (int k = 0; k < 8; ++k)
            v.push_back(MeshVertex{(k & 1) ? 1.f : -1.f, (k & 2) ? 1.f : -1.f, (k & 4) ? 1.f : -1.f, 0, 0, 0, 0, 0});
        std::vector<uint16_t> i = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        computeVertexNormals(v, i);
        MeshMaterial m;
        m.material.diffuse = ColorF{1, 1, 1, 1};
        m.material.ambient = ColorF{1, 1, 1, 1};
        Mesh* mesh = nullptr;
        EXPECT_EQ(Mesh::createFromArrays(*context, v.data(), i.data(), static_cast<int32_t>(v.size()),
                                         static_cast<int32_t>(i.size()), &m, 1, &mesh),
                  RC_OK);
        return std::unique_ptr<Mesh>(mesh);
    }

    // Every surface of the scene's map cleared to the known colour.
    void paintEnvironment() {
        GfxDevice& device = *context->getDevice();
        GfxSurface* back = nullptr;
        GfxSurface* depth = nullptr;
        device.getRenderTarget(&back);
        device.getDepthStencilSurface(&depth);
        std::vector<GfxSurface*> surfaces;
        EnvironmentMaps& maps = scene->environmentMaps();
        if (GfxCubeTexture* cube = maps.cubeTexture())
            for (int f = 0; f < 6; ++f) {
                GfxSurface* s = nullptr;
                if (!failed(cube->getCubeMapSurface(static_cast<GfxCubeMapFace>(f), 0, &s))) surfaces.push_back(s);
            }
        if (GfxTexture* view = maps.viewTexture()) {
            GfxSurface* s = nullptr;
            if (!failed(view->getSurfaceLevel(0, &s))) surfaces.push_back(s);
        }
        ASSERT_FALSE(surfaces.empty());
        for (GfxSurface* s : surfaces) {
            device.setRenderTarget(s, nullptr);
            device.clear(0, nullptr, GFXCLEAR_TARGET, kEnvironment, 1.0f, 0);
            s->release();
        }
        device.setRenderTarget(back, depth);
        if (back) back->release();
        if (depth) depth->release();
    }

    // The part drawn at the origin, seen from z = -5; the centre pixel.
    uint32_t drawCentre() {
        context->setDefaultStates();
        const Vec3 eye{0, 0, -5}, target{0, 0, 0}, up{0, 1, 0};
        context->setViewTransform(matrixLookAtLH(eye, target, up));
        context->setProjectionTransform(matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 100));
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        part->draw(*context);
        context->endScene();
        std::vector<uint32_t> p = graphics->getD3DDevice()->readRenderTarget();
        return p[static_cast<size_t>(kHeight / 2 * kWidth + kWidth / 2)];
    }

    Snapshot snapshot() {
        GfxDevice& device = *context->getDevice();
        Snapshot s;
        for (uint32_t r = 0; r < kGfxRenderStateCount; ++r) {
            uint32_t value = 0;
            device.getRenderState(static_cast<GfxRenderStateType>(r), &value);
            s.renderStates.push_back(value);
        }
        for (uint32_t stage = 0; stage < 2; ++stage)
            for (uint32_t t = 0; t < kGfxStageStateCount; ++t) {
                uint32_t value = 0;
                device.getTextureStageState(stage, static_cast<GfxTextureStageStateType>(t), &value);
                s.stageStates.push_back(value);
            }
        for (GfxTransformStateType t : {GFXTS_WORLD, GFXTS_VIEW, GFXTS_PROJECTION, GFXTS_TEXTURE0}) {
            Matrix m;
            device.getTransform(t, &m);
            for (auto& row : m.m) s.matrices.insert(s.matrices.end(), row, row + 4);
        }
        for (uint32_t stage = 0; stage < 2; ++stage) {
            device.getTexture(stage, &s.textures[stage]);
            if (s.textures[stage]) s.textures[stage]->release();
        }
        device.getMaterial(&s.material);
        return s;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<OdeWorld> world;
    std::unique_ptr<Aircraft> aircraft;
    std::unique_ptr<Part> part;
};

int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

TEST_P(PartReflection, TheMapTintsThePartByItsReflectivity) {
    part->record().reflectivity = 0.35f;
    uint32_t tinted = drawCentre();
    EXPECT_NEAR(channel(tinted, 16), 166, 4);
    EXPECT_NEAR(channel(tinted, 8), 166, 4);
    EXPECT_EQ(channel(tinted, 0), 255);
}

TEST_P(PartReflection, AGhostOrAPartOfReflectivityZeroShowsNoReflection) {
    part->record().reflectivity = 0;
    EXPECT_EQ(drawCentre() & 0xffffff, 0xffffffu);
    part->record().reflectivity = 0.35f;
    aircraft->setGhost(true);
    EXPECT_EQ(drawCentre() & 0xffffff, 0xffffffu);
    aircraft->setGhost(false);
    part->setAircraft(nullptr);  // a free body of the scene reflects nothing either
    EXPECT_EQ(drawCentre() & 0xffffff, 0xffffffu);
}

TEST_P(PartReflection, TheDrawLeavesTheStatesThePlainDrawLeaves) {
    // Stage 0 set off its defaults where the passes change it.
    auto prepare = [&] {
        GfxDevice& device = *context->getDevice();
        device.setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_MIRROR);
        device.setTextureStageState(0, GFXTSS_TEXCOORDINDEX, 1);
        device.setRenderState(GFXRS_ZFUNC, GFXCMP_LESS);
        Matrix m = matrixTranslation(0.25f, 0.5f, 0);
        device.setTransform(GFXTS_TEXTURE0, &m);
    };
    part->record().reflectivity = 0;
    drawCentre();
    prepare();
    part->draw(*context);
    Snapshot plain = snapshot();
    part->record().reflectivity = 0.35f;
    drawCentre();
    prepare();
    part->draw(*context);
    Snapshot reflected = snapshot();
    EXPECT_EQ(reflected.renderStates, plain.renderStates);
    EXPECT_EQ(reflected.stageStates, plain.stageStates);
    EXPECT_EQ(reflected.matrices, plain.matrices);
    EXPECT_EQ(reflected.textures[0], plain.textures[0]);
    EXPECT_EQ(reflected.textures[1], plain.textures[1]);
    EXPECT_EQ(std::memcmp(&reflected.material, &plain.material, sizeof(GfxMaterial)), 0);
}

// Mode 1 holds the single view map, mode 2 the cube.
INSTANTIATE_TEST_SUITE_P(Modes, PartReflection, ::testing::Values(1, 2));

// The view map's lookup: a vector back at the eye finds the map's centre,
// one to the camera's right lands left of it (the map looks back at the
// eye), and the cube's takes camera axes back to world axes.
TEST(EnvironmentLookup, MatricesFollowTheMapsViews) {
    auto viewUv = [](Vec3 r) {
        Matrix m = viewReflectionMatrix();
        float a = r.x * m.m[0][0] + r.y * m.m[1][0] + r.z * m.m[2][0] + m.m[3][0];
        float b = r.x * m.m[0][1] + r.y * m.m[1][1] + r.z * m.m[2][1] + m.m[3][1];
        float c = r.x * m.m[0][2] + r.y * m.m[1][2] + r.z * m.m[2][2] + m.m[3][2];
        return std::pair<float, float>{a / c, b / c};
    };
    auto centre = viewUv(Vec3{0, 0, -1});
    EXPECT_NEAR(centre.first, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.second, 0.5f, 1e-6f);
    EXPECT_LT(viewUv(Vec3{0.3f, 0, -1}).first, 0.5f);
    EXPECT_LT(viewUv(Vec3{0, 0.3f, -1}).second, 0.5f);  // up: rows are top first
    // At the map's 60 degree edge the lookup reaches the texture's edge.
    EXPECT_NEAR(viewUv(Vec3{std::tan(1.0471976f), 0, -1}).first, 0.0f, 1e-5f);

    Matrix view = matrixLookAtLH(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0});
    Vec3 camera = vec3TransformNormal(Vec3{1, 0, 0}, view);  // world +x in camera axes
    EXPECT_NEAR(camera.z, 1, 1e-6f);
    Vec3 back = vec3TransformNormal(camera, cubeReflectionMatrix(view));
    EXPECT_NEAR(back.x, 1, 1e-6f);
    EXPECT_NEAR(back.y, 0, 1e-6f);
    EXPECT_NEAR(back.z, 0, 1e-6f);
}

}  // namespace
