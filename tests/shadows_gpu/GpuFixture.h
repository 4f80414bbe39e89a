#pragma once
// A hidden window, a device and a scene with flat colours (full ambient, no
// sun light, fog out of range), coloured meshes from arrays and pixel reads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/gfx/Gfx.h"
#include "platform/image/Image.h"
#include "platform/math/Maths.h"
#include "tests/support/Offscreen.h"
#include "world/scene/Scene.h"

class GpuScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override { gfxTestHooks() = GfxTestHooks{}; }
    void TearDown() override { close(); }

    void close() {
        scene.reset();
        meshes.clear();
        context.reset();
        graphics.reset();
        window.reset();
    }

    void openDevice(LandscapeLoadOptions options = {}) {
        close();
        window = openHiddenWindow(kWidth, kHeight, "shadow test");
        ASSERT_TRUE(window);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
        options.cutOffRatio = 1e6f;
        scene = std::make_unique<Scene>(*context, options);
        scene->light().ambientColour = 0xffffffff;
        scene->light().sunDiffuse = Vec3{0, 0, 0};
        scene->light().sunSpecular = Vec3{0, 0, 0};
        scene->light().fogStart = 10000;
        scene->light().fogEnd = 20000;
    }

    // Quads at height y, clockwise seen from above, as one mesh.
    struct Rect {
        float x0, z0, x1, z1;
    };
    Mesh* flatMesh(const std::vector<Rect>& rects, float y, ColorF colour) {
        std::vector<MeshVertex> v;
        std::vector<uint16_t> i;
        for (const Rect& r : rects) {
            uint16_t b = static_cast<uint16_t>(v.size());
            for (Vec3 p : {Vec3{r.x0, y, r.z0}, Vec3{r.x0, y, r.z1}, Vec3{r.x1, y, r.z0}, Vec3{r.x1, y, r.z1}})
                v.push_back(MeshVertex{p.x, p.y, p.z, 0, 1, 0, 0, 0});
            i.insert(i.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)});
        }
        return meshOf(v, i, colour);
    }

    // A closed box, faces clockwise seen from outside.
    Mesh* boxMesh(Vec3 lo, Vec3 hi, ColorF colour) {
        std::vector<MeshVertex> v;
        for (int k = 0; k < 8; ++k)
            v.push_back(MeshVertex{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z, 0, 0, 0, 0, 0});
        std::vector<uint16_t> i = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return meshOf(v, i, colour);
    }

    Mesh* meshOf(std::vector<MeshVertex>& v, const std::vector<uint16_t>& i, ColorF colour) {
        computeVertexNormals(v, i);
        MeshMaterial m;
        m.material.diffuse = colour;
        Mesh* mesh = nullptr;
        EXPECT_EQ(Mesh::createFromArrays(*context, v.data(), i.data(), static_cast<int32_t>(v.size()),
                                         static_cast<int32_t>(i.size()), &m, 1, &mesh),
                  RC_OK);
        meshes.emplace_back(mesh);
        return mesh;
    }

    void renderFrame(Vec3 eye, Vec3 target, Vec3 up, float fov = 0.9f) {
        context->beginScene();
        graphics->clearTargetAndZBuffer(0xff000000, 1.0f);
        context->setProjectionTransform(matrixPerspectiveFovLH(fov, float(kWidth) / kHeight, 0.5f, 1000));
        scene->render(matrixLookAtLH(eye, target, up), eye, target, up);
        context->endScene();
    }

    std::vector<uint32_t> pixels() const { return graphics->getD3DDevice()->readRenderTarget(); }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Scene> scene;
    std::vector<std::unique_ptr<Mesh>> meshes;
};

