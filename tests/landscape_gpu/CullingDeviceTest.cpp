// The culling tree in a rendered frame: objects of leaves wholly in view
// are drawn once however many leaves hold them, objects without a mesh stay
// hidden, whole groups out of view are skipped, and static objects added
// after the tree was built still cull themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "tests/support/Offscreen.h"
#include "world/scene/CullingNode.h"
#include "world/scene/Scene.h"

namespace {

class CullingDevice : public ::testing::Test {
protected:
    void SetUp() override {
        window = openHiddenWindow(320, 240, "culling test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        LandscapeLoadOptions options;
        options.cutOffRatio = 1e9f;
        scene = std::make_unique<Scene>(*context, options);
        scene->bounds().boxMin = Vec3{-500, -10, -500};
        scene->bounds().boxSize = Vec3{1000, 100, 1000};
        box = makeBox();
    }
    void TearDown() override {
        scene.reset();
        box.reset();
        context.reset();
        graphics.reset();
        window.reset();
    }

    std::unique_ptr<Mesh> makeBox() {
        std::vector<MeshVertex> v(8);
        for (int k = 0; k < 8; ++k) {
            v[static_cast<size_t>(k)].x = (k & 1) ? 0.5f : -0.5f;
            v[static_cast<size_t>(k)].y = (k & 2) ? 0.5f : -0.5f;
            v[static_cast<size_t>(k)].z = (k & 4) ? 0.5f : -0.5f;
        }
        std::vector<uint16_t> i = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        MeshMaterial material;
        material.material.diffuse = ColorF{1, 1, 1, 1};
        Mesh* mesh = nullptr;
        EXPECT_EQ(Mesh::createFromArrays(*context, v.data(), i.data(), 8, static_cast<int32_t>(i.size()), &material, 1,
                                         &mesh),
                  RC_OK);
        return std::unique_ptr<Mesh>(mesh);
    }

    SceneObject* add(Vec3 position, bool withMesh = true) {
        auto o = std::make_unique<SceneObject>(withMesh ? box.get() : nullptr);
        o->setPosition(position);
        o->setCollidable(false);
        o->updateWorldMatrix();
        return scene->addObject(std::move(o));
    }

    // Looking along +z from z = -60 over the objects near the origin.
    void renderFrame() {
        Vec3 eye{0, 2, -60}, target{0, 2, 0}, up{0, 1, 0};
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(1.0f, 4.0f / 3.0f, 0.5f, 3000));
        scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
        context->endScene();
    }

    int inDrawLists(const SceneObject* o) const {
        const auto& opaque = scene->opaqueList();
        return static_cast<int>(std::count(opaque.begin(), opaque.end(), o));
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Mesh> box;
};

}  // namespace

TEST_F(CullingDevice, VisibleLeavesDrawEachObjectOnceAndHiddenGroupsNone) {
    std::vector<SceneObject*> near, behind;
    for (int i = 0; i < 24; ++i) near.push_back(add(Vec3{static_cast<float>(i % 6) * 2 - 5, 0, static_cast<float>(i / 6) * 2}));
    for (int i = 0; i < 24; ++i) behind.push_back(add(Vec3{static_cast<float>(i % 6) * 2 - 5, 0, -300 - static_cast<float>(i / 6) * 2}));
    // On the root's split plane (x = 0): filed in both halves.
    near.push_back(add(Vec3{0, 0, 3}));
    SceneObject* meshless = add(Vec3{1, 0, 1}, false);
    finishSceneLoad(*scene);
    ASSERT_FALSE(scene->cullingTree()->isLeaf());
    ASSERT_EQ(scene->cullingTree()->splitAxis(), 0);
    ASSERT_EQ(scene->cullingTree()->child(0)->boxMax().x, 0);
    renderFrame();
    for (SceneObject* o : near) {
        EXPECT_TRUE(o->visible());
        EXPECT_EQ(inDrawLists(o), 1);
    }
    for (SceneObject* o : behind) EXPECT_FALSE(o->visible());
    EXPECT_FALSE(meshless->visible());
    EXPECT_EQ(scene->drawnCount(), 25);

    SceneObject* late = add(Vec3{0, 0, 5});
    SceneObject* lateBehind = add(Vec3{0, 0, -200});
    renderFrame();
    EXPECT_TRUE(late->visible());
    EXPECT_FALSE(lateBehind->visible());
    EXPECT_EQ(scene->drawnCount(), 26);
    // A removed object leaves the tree with it.
    scene->deleteObject(*near[0]);
    renderFrame();
    EXPECT_EQ(scene->drawnCount(), 25);
}
