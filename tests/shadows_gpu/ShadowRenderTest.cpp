// Shadows drawn on a device: the texture sets, a moving caster's real-time
// shadow on a plane below it, and a static box's baked shadow beside it.
#include <gtest/gtest.h>

#include "tests/shadows_gpu/GpuFixture.h"
#include "world/shadows/BakedShadows.h"
#include "world/shadows/ShadowReceiverBatch.h"
#include "world/shadows/ShadowSlots.h"
#include "world/shadows/ShadowTextureSet.h"

namespace {

// An object whose shadow slots forward to the shadow code, as every scene
// object's do.
class Shadowed : public SceneObject {
public:
    Shadowed(Mesh* mesh, ShadowReceiverBatch* batch) : SceneObject(mesh), batch_(batch) {}

    void renderShadowTexture(RenderContext& c) override { shadowslots::renderShadowTexture(*this, sets, c); }
    void receiveShadows(RenderContext& c) override { shadowslots::receiveShadows(*this, c, batch_, &setsOf); }
    void beginProjectedTexture(RenderContext& c, const Matrix& m, GfxBaseTexture* t) override {
        shadowslots::beginProjectedTexture(c, m, t);
    }
    void endProjectedTexture(RenderContext& c) override { shadowslots::endProjectedTexture(c); }
    // Terrain squares bake; casters do not.
    void drawBakedShadows(RenderContext& c) override {
        if (bakes) bakedshadows::draw(*this, sets, c);
    }
    void draw(RenderContext& c) override {
        if (!hidden) SceneObject::draw(c);
    }

    static ShadowSets* setsOf(SceneObject& o) {
        auto* s = dynamic_cast<Shadowed*>(&o);
        return s ? &s->sets : nullptr;
    }

    ShadowSets sets;
    bool hidden = false;
    bool bakes = false;

private:
    ShadowReceiverBatch* batch_;
};

class ShadowRender : public GpuScene {
protected:
    void TearDown() override {
        batch.free();
        GpuScene::TearDown();
    }

    void open() {
        openDevice();
        ASSERT_TRUE(batch.create(context->getDevice()));
        ground = add(flatMesh({{-20, -20, 20, 20}}, 0, ColorF{1, 1, 1, 1}), Vec3{});
        ground->setCastsShadows(false);
    }

    Shadowed* add(Mesh* mesh, Vec3 position, bool dynamic = false) {
        auto o = std::make_unique<Shadowed>(mesh, &batch);
        o->setPosition(position);
        o->setDynamic(dynamic);
        o->updateWorldMatrix();
        o->setScene(scene.get());
        return static_cast<Shadowed*>(scene->addObject(std::move(o)));
    }

    // From 30 m above the origin, +x to the right and +z up the picture.
    void renderFromAbove() { renderFrame(Vec3{0, 30, 0}, Vec3{0, 0, 0}, Vec3{0, 0, 1}); }

    // Red of the pixel showing the ground point (x, 0, z).
    int groundRed(float x, float z) {
        Matrix m = scene->viewMatrix() *
                   matrixPerspectiveFovLH(0.9f, float(kWidth) / kHeight, 0.5f, 1000);
        Vec3 p = vec3TransformCoord(Vec3{x, 0, z}, m);
        int px = static_cast<int>((p.x + 1) * 0.5f * kWidth);
        int py = static_cast<int>((1 - p.y) * 0.5f * kHeight);
        return redOf(frame[static_cast<size_t>(py * kWidth + px)]);
    }

    ShadowReceiverBatch batch;
    Shadowed* ground = nullptr;
    std::vector<uint32_t> frame;
};

TEST_F(ShadowRender, TextureSetsAreA8L8OfHalvingSizes) {
    openDevice();
    ASSERT_TRUE(shadowTexturesAccepted(*context));
    const int sides[4] = {256, 128, 64, 32};
    auto set = createShadowTextureSet(*context, 256);
    ASSERT_TRUE(set);
    for (int lod = 0; lod < 4; ++lod) {
        EXPECT_EQ(set->texture(lod).getWidth(), sides[lod]);
        EXPECT_EQ(set->texture(lod).getHeight(), sides[lod]);
        EXPECT_EQ(set->texture(lod).getFormat(), GFXFMT_A8L8);
    }
    auto small = createShadowTextureSet(*context, 64);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->texture(1).getWidth(), 32);
    EXPECT_EQ(small->texture(3).getWidth(), 32);
    EXPECT_FALSE(createShadowTextureSet(*context, 0));
}

TEST_F(ShadowRender, AnLShapedCastersShadowKeepsItsArmsAndFollowsIt) {
    open();
    scene->light().sunPosition = Vec3{0, 10000, 200};
    // An arm along +x and a shorter one along +z, 5 m above the ground.
    Mesh* l = flatMesh({{-1, -1, 9, 1}, {-1, 1, 1, 6}}, 0, ColorF{0, 0, 1, 1});
    Shadowed* caster = add(l, Vec3{0, 5, 0}, true);
    caster->hidden = true;
    caster->setReceivesShadows(false);
    caster->setShadowRadius(10);
    ASSERT_TRUE(giveShadowSets(caster->sets, *context, 128, 96, shadowTexturesAccepted(*context)));

    renderFromAbove();
    frame = pixels();
    EXPECT_EQ(caster->lod(), 0);
    EXPECT_NEAR(groundRed(6, 0), 255 - 96, 4) << "the +x arm";
    EXPECT_NEAR(groundRed(0, 4), 255 - 96, 4) << "the +z arm";
    EXPECT_EQ(groundRed(-6, 0), 255);
    EXPECT_EQ(groundRed(0, -4), 255);
    EXPECT_EQ(groundRed(6, 4), 255);

    caster->setPosition(Vec3{0, 5, -9});
    caster->updateWorldMatrix();
    caster->sets.rasterizers->clearCurrent();
    renderFromAbove();
    frame = pixels();
    EXPECT_NEAR(groundRed(6, -9), 255 - 96, 4);
    EXPECT_EQ(groundRed(6, 0), 255);
}

TEST_F(ShadowRender, ACasterThatCastsNothingLeavesNoShadow) {
    open();
    scene->light().sunPosition = Vec3{0, 10000, 0};
    Shadowed* caster = add(flatMesh({{-3, -3, 3, 3}}, 0, ColorF{0, 0, 1, 1}), Vec3{0, 5, 0}, true);
    caster->hidden = true;
    caster->setReceivesShadows(false);
    caster->setShadowRadius(4);
    ASSERT_TRUE(giveShadowSets(caster->sets, *context, 128, 96, true));
    caster->setCastsShadows(false);
    renderFromAbove();
    frame = pixels();
    EXPECT_EQ(groundRed(0, 0), 255);
}

TEST_F(ShadowRender, AStaticBoxBakesItsShadowOntoTheSquare) {
    open();
    scene->light().sunPosition = Vec3{10000, 10000, 0};
    auto box = std::make_unique<SceneObject>(boxMesh(Vec3{-1, 0, -1}, Vec3{1, 4, 1}, ColorF{0, 1, 0, 1}));
    box->updateWorldMatrix();
    box->setScene(scene.get());
    scene->addObject(std::move(box));
    ASSERT_TRUE(giveShadowSets(ground->sets, *context, 256, 96, true));
    ground->setShadowRadius(ground->radius());
    ground->bakes = true;

    renderFromAbove();
    frame = pixels();
    // The sun stands over +x: the shadow reaches 4 m towards -x.
    EXPECT_NEAR(groundRed(-3, 0), 255 - 96, 4);
    EXPECT_EQ(groundRed(3, 0), 255);
    EXPECT_EQ(groundRed(-3, 3), 255);
    for (int level = 0; level < 4; ++level) EXPECT_TRUE(ground->sets.rasterizers->current(level));
}

}  // namespace
