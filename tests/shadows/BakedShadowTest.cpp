// What a terrain square bakes: the static casters over it and nothing that
// moves or is never drawn, and how each level is written for a blur bias.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/math/Maths.h"
#include "tests/scene/SceneFixtures.h"
#include "world/shadows/BakedShadows.h"
#include "world/shadows/ShadowGeometry.h"
#include "world/shadows/ShadowSlots.h"

namespace {

class Bake : public ::testing::Test {
protected:
    Bake() : context(nullptr), scene(context, LandscapeLoadOptions{}) {
        scene.light().sunPosition = Vec3{0, 10000, 0};
        groundMesh = makeTerrainMesh(context, 4, 0, 0, 100, [](float, float) { return 0.0f; });
        boxMesh = makeBoxMesh(context, Vec3{-3, 0, -3}, Vec3{3, 6, 3});
        square = add(groundMesh.get(), ObjectType::TER_SPLAT, Vec3{});
        square->setShadowRadius(square->radius());
    }

    SceneObject* add(Mesh* mesh, ObjectType type, Vec3 position, bool dynamic = false) {
        auto o = makeObject(mesh, type, position);
        o->setDynamic(dynamic);
        o->setScene(&scene);
        return scene.addObject(std::move(o));
    }

    // The mask texel under a world point.
    bool shadedAt(const ShadowRasterizer& r, Vec3 p) const {
        Matrix m = shadowTexelTransform(scene.light().sunPosition, square->shadowCentre(), square->shadowRadius(),
                                        kBakeFarPlane, r.size());
        Vec3 t = vec3TransformCoord(p, m);
        return r.bit(static_cast<int>(t.x + 0.5f), static_cast<int>(t.y + 0.5f));
    }

    RenderContext context;
    Scene scene;
    std::unique_ptr<Mesh> groundMesh, boxMesh;
    SceneObject* square = nullptr;
};

TEST_F(Bake, OnlyStaticDrawnCastersAreBaked) {
    add(boxMesh.get(), ObjectType::STANDARD, Vec3{25, 0, 25});
    add(boxMesh.get(), ObjectType::STANDARD, Vec3{75, 0, 75}, true);
    add(boxMesh.get(), ObjectType::CHKPNT, Vec3{75, 0, 25});
    ShadowRasterizer r(128);
    bakedshadows::bakeMask(*square, r);
    EXPECT_TRUE(shadedAt(r, Vec3{25, 0, 25}));
    EXPECT_FALSE(shadedAt(r, Vec3{75, 0, 75}));
    EXPECT_FALSE(shadedAt(r, Vec3{75, 0, 25}));
    EXPECT_FALSE(shadedAt(r, Vec3{25, 0, 75}));
    EXPECT_FALSE(shadedAt(r, Vec3{50, 0, 50}));
    // The shadow keeps the caster's side: +x of the square's centre is
    // right of the mask's middle.
    bool rightHalf = true;
    for (int y = 0; y < r.size(); ++y)
        for (int x = 0; x < r.size() / 2; ++x) rightHalf = rightHalf && !r.bit(x, y);
    EXPECT_FALSE(rightHalf);
    EXPECT_GT(r.setCount(), 0);
}

TEST_F(Bake, CastersOutsideTheSquaresReachAreLeftOut) {
    add(boxMesh.get(), ObjectType::STANDARD, Vec3{400, 0, 400});
    // Its column towards the sun passes beside the square.
    ShadowRasterizer r(64);
    bakedshadows::bakeMask(*square, r);
    EXPECT_EQ(r.setCount(), 0);
}

TEST_F(Bake, TreesCastInTheirPlacedOrientation) {
    SceneObject* tree = add(boxMesh.get(), ObjectType::TREE, Vec3{25, 0, 25});
    // Turned as if facing an eye: the shadow stays where the tree was placed.
    Matrix turned = tree->worldMatrix() * matrixTranslation(40, 0, 40);
    tree->setWorldMatrix(turned);
    ShadowRasterizer r(128);
    bakedshadows::bakeMask(*square, r);
    EXPECT_TRUE(shadedAt(r, Vec3{25, 0, 25}));
    EXPECT_FALSE(shadedAt(r, Vec3{65, 0, 65}));
}

TEST(BakedWrite, BlurBiasShiftsTheBlurAlongTheLevels) {
    struct Case {
        int bias;
        int level;
        std::optional<ShadowWrite> how;
    };
    const Case cases[] = {
        {0, 0, ShadowWrite::Blur5},  {0, 1, ShadowWrite::Blur3},  {0, 2, ShadowWrite::Copy},
        {0, 3, ShadowWrite::Copy},   {-1, 0, std::nullopt},       {-1, 1, ShadowWrite::Blur5},
        {-1, 2, ShadowWrite::Blur3}, {-1, 3, ShadowWrite::Copy},  {2, 0, ShadowWrite::Copy},
        {-4, 3, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(bakedshadows::bakedWrite(c.bias, c.level), c.how) << c.bias << " " << c.level;
}

TEST(ShadowCasters, BakeCastersAreStaticDrawnAndNotCheckpoints) {
    RenderContext context(nullptr);
    std::unique_ptr<Mesh> box = makeBoxMesh(context, Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    auto plain = makeObject(box.get());
    EXPECT_TRUE(shadowslots::isBakeCaster(*plain));
    plain->setDynamic(true);
    EXPECT_FALSE(shadowslots::isBakeCaster(*plain));
    EXPECT_FALSE(shadowslots::isBakeCaster(*makeObject(box.get(), ObjectType::CHKPNT)));
    EXPECT_FALSE(shadowslots::isBakeCaster(*makeObject(nullptr)));
    auto quiet = makeObject(box.get());
    quiet->setCastsShadows(false);
    EXPECT_FALSE(shadowslots::isBakeCaster(*quiet));
    // Scenery without a shadow radius casts over its bounding sphere.
    EXPECT_FLOAT_EQ(shadowslots::casterRadius(*plain), plain->radius());
    plain->setShadowRadius(4);
    EXPECT_FLOAT_EQ(shadowslots::casterRadius(*plain), 4);
}

TEST(ShadowSize, FileSizesAreHeldToTheirRange) {
    EXPECT_EQ(heldShadowSize(256), 256);
    EXPECT_EQ(heldShadowSize(8), 32);
    EXPECT_EQ(heldShadowSize(4096), 512);
    EXPECT_EQ(heldShadowSize(-1), 32);
}

TEST(ShadowSets, NoneWithoutADevice) {
    RenderContext context(nullptr);
    ShadowSets sets;
    EXPECT_FALSE(giveShadowSets(sets, context, 128, 96, true));
    EXPECT_FALSE(sets.rasterizers);
    EXPECT_FALSE(sets.textures);
    EXPECT_FALSE(createShadowTextureSet(context, 128));
}

}  // namespace
