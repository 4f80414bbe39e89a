#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "platform/math/Maths.h"
#include "tests/graphics/GraphicsFixture.h"

namespace {

class RenderContextTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        openDevice();
        // Textures made in memory: the cache sees only names and paths.
        context->setTextureLoader([this](const std::string& path, GfxFormat format, Texture** out) {
            loads.push_back(path);
            if (path.find("missing") != std::string::npos) return RC_FAIL;
            GfxTexture* t = nullptr;
            Result r = device()->createTexture(1, 1, 1, 0, format, GFXPOOL_MANAGED, &t);
            if (failed(r)) return r;
            *out = new Texture(t, device());
            return RC_OK;
        });
    }

    uint32_t state(GfxRenderStateType s) {
        uint32_t v = 0;
        device()->getRenderState(s, &v);
        return v;
    }

    uint32_t stage(uint32_t st, GfxTextureStageStateType s) {
        uint32_t v = 0;
        device()->getTextureStageState(st, s, &v);
        return v;
    }

    std::vector<std::string> loads;
};

TEST_F(RenderContextTest, DefaultStates) {
    for (uint32_t s = 0; s < 8; ++s) {
        EXPECT_EQ(stage(s, GFXTSS_COLOROP), GFXTOP_MODULATE);
        EXPECT_EQ(stage(s, GFXTSS_COLORARG2), GFXTA_DIFFUSE);
        EXPECT_EQ(stage(s, GFXTSS_ALPHAOP), GFXTOP_MODULATE);
        EXPECT_EQ(stage(s, GFXTSS_TEXCOORDINDEX), 0u);
        EXPECT_EQ(stage(s, GFXTSS_MINFILTER), GFXTEXF_LINEAR);
        EXPECT_EQ(stage(s, GFXTSS_MIPFILTER), GFXTEXF_POINT);
    }
    EXPECT_EQ(state(GFXRS_SRCBLEND), GFXBLEND_SRCALPHA);
    EXPECT_EQ(state(GFXRS_DESTBLEND), GFXBLEND_INVSRCALPHA);
    EXPECT_EQ(state(GFXRS_CULLMODE), GFXCULL_CCW);
    EXPECT_EQ(state(GFXRS_AMBIENT), 0xFFFFFFFFu);
    EXPECT_EQ(state(GFXRS_LIGHTING), 1u);
    EXPECT_EQ(state(GFXRS_ZENABLE), GFXZB_TRUE);  // left as the device made it
    uint32_t fvf = 0;
    device()->getVertexShader(&fvf);
    EXPECT_EQ(fvf, 0x112u);
    GfxMaterial m;
    device()->getMaterial(&m);
    EXPECT_EQ(m.diffuse.r, 1.0f);
    EXPECT_EQ(m.specular.g, 1.0f);
    EXPECT_EQ(m.emissive.b, 0.0f);
    EXPECT_EQ(m.power, 0.0f);
    GfxLight light;
    device()->getLight(0, &light);
    EXPECT_EQ(light.type, GFXLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.direction.z, 1.0f);
    bool on = false;
    device()->getLightEnable(0, &on);
    EXPECT_TRUE(on);
    Matrix p;
    device()->getTransform(GFXTS_PROJECTION, &p);
    Matrix expected = matrixPerspectiveFovLH(0.7853982f, 160.0f / 120.0f, 0.25f, 50000.0f);
    EXPECT_FLOAT_EQ(p.m[0][0], expected.m[0][0]);
}

TEST(RenderContextAspect, EmptyClientAreaGivesAspectOne) {
    EXPECT_FLOAT_EQ(RenderContext::aspectOf(800, 600), 800.0f / 600.0f);
    EXPECT_EQ(RenderContext::aspectOf(800, 0), 1.0f);
    EXPECT_EQ(RenderContext::aspectOf(0, 0), 1.0f);
    EXPECT_EQ(RenderContext::aspectOf(-5, 10), 1.0f);
}

TEST_F(RenderContextTest, IndicesAreRangeChecked) {
    EXPECT_EQ(context->setViewport(4, 0, 0, 80, 60, 0, 1), RC_OK);
    EXPECT_EQ(context->getViewportSlot(4).width, 80u);
    EXPECT_EQ(context->setViewport(5, 0, 0, 10, 10, 0, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(context->setViewport(-1, 0, 0, 10, 10, 0, 1), GFXERR_INVALIDCALL);
    GfxViewport vp;
    device()->getViewport(&vp);
    EXPECT_EQ(vp.width, 80u);  // the refused calls changed nothing
    EXPECT_EQ(context->setDirectionalLight(8, 0, 0, 1, 1, 1, 1, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(context->setLightSpecular(8, 1, 1, 1, 1), GFXERR_INVALIDCALL);
    EXPECT_EQ(context->enableLight(8), GFXERR_INVALIDCALL);
    EXPECT_EQ(context->setTexture(8, nullptr), GFXERR_INVALIDCALL);
    EXPECT_EQ(context->setLightSpecular(0, 0.5f, 0.5f, 0.5f, 1), RC_OK);
    GfxLight light;
    device()->getLight(0, &light);
    EXPECT_EQ(light.specular.r, 0.5f);
    EXPECT_EQ(light.diffuse.r, 1.0f);  // only the specular colour changed
}

// The smallest mesh the drawing variants take.
struct TestMesh {
    struct Material {
        GfxMaterial material;
    };
    std::vector<Material> materials;
    std::vector<GfxTexture*> textures;
    GfxDevice* device = nullptr;
    struct Draw {
        int subset;
        GfxMaterial material;
        GfxBaseTexture* texture;
        uint32_t blend;
    };
    std::vector<Draw> draws;

    int getMaterialCount() const { return int(materials.size()); }
    const Material* getMaterials() const { return materials.data(); }
    GfxTexture* const* getTextures() const { return textures.data(); }
    void drawSubset(int i) {
        Draw d{i, {}, nullptr, 0};
        device->getMaterial(&d.material);
        device->getTexture(0, &d.texture);
        if (d.texture) d.texture->release();
        device->getRenderState(GFXRS_ALPHABLENDENABLE, &d.blend);
        draws.push_back(d);
    }
};

TEST_F(RenderContextTest, MeshVariantsSetWhatTheyNameSubsetBySubset) {
    GfxTexture* tex = nullptr;
    device()->createTexture(1, 1, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &tex);
    TestMesh mesh;
    mesh.device = device();
    TestMesh::Material red, blue;
    red.material.diffuse = {1, 0, 0, 1};
    red.material.ambient = {0.5f, 0, 0, 1};
    red.material.specular = {0.25f, 0.25f, 0.25f, 1};
    blue.material.diffuse = {0, 0, 1, 1};
    mesh.materials = {red, blue};
    mesh.textures = {tex, nullptr};

    context->drawMesh(mesh);
    ASSERT_EQ(mesh.draws.size(), 2u);
    EXPECT_EQ(mesh.draws[0].material.diffuse.r, 1.0f);
    EXPECT_EQ(mesh.draws[0].texture, tex);
    EXPECT_EQ(mesh.draws[1].material.diffuse.b, 1.0f);
    EXPECT_EQ(mesh.draws[1].texture, nullptr);  // none clears stage 0
    EXPECT_EQ(context->getMaterial().diffuse.g, 1.0f);  // the context's material is untouched

    mesh.draws.clear();
    context->setTexture(0, tex);
    context->drawMeshMaterialsOnly(mesh);
    EXPECT_EQ(mesh.draws[1].texture, tex);  // textures left alone
    EXPECT_EQ(mesh.draws[1].material.diffuse.b, 1.0f);

    mesh.draws.clear();
    context->setMaterialEmissive(0, 0, 0, 0);
    context->drawMeshTexturesOnly(mesh);
    EXPECT_EQ(mesh.draws[0].material.diffuse.b, 1.0f);  // still the last material set
    EXPECT_EQ(mesh.draws[1].texture, nullptr);

    mesh.draws.clear();
    context->setMaterialSpecular(0.75f, 0.75f, 0.75f, 1);
    context->drawMeshTranslucent(mesh, 0.5f);
    ASSERT_EQ(mesh.draws.size(), 2u);
    EXPECT_EQ(mesh.draws[0].blend, 1u);
    EXPECT_EQ(mesh.draws[0].material.diffuse.r, 1.0f);
    EXPECT_EQ(mesh.draws[0].material.diffuse.a, 0.5f);
    EXPECT_EQ(mesh.draws[0].material.ambient.r, 0.5f);
    EXPECT_EQ(mesh.draws[0].material.ambient.a, 0.5f);
    EXPECT_EQ(mesh.draws[0].material.specular.r, 0.75f);  // the context's, not the record's
    uint32_t blend = 1;
    device()->getRenderState(GFXRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
    EXPECT_EQ(context->getMaterial().diffuse.b, 1.0f);  // kept from the last subset
    EXPECT_EQ(context->getMaterial().diffuse.a, 0.5f);

    mesh.draws.clear();
    context->drawMeshGeometry(mesh);
    EXPECT_EQ(mesh.draws.size(), 2u);
    context->setTexture(0, nullptr);
    tex->release();
}

TEST_F(RenderContextTest, CacheSharesANameIgnoringCaseAndReleasesByCount) {
    GfxTexture* a = context->getTexture("models\\plane1\\Wing.JPG");
    ASSERT_TRUE(a);
    GfxTexture* again = context->getTexture("MODELS/plane1/wing.jpg");
    EXPECT_EQ(again, a);
    const TextureCache& cache = context->getTextureCache();
    EXPECT_EQ(cache.cachedTextureCount, 1);
    EXPECT_EQ(cache.textureRefCounts[0], 2);
    EXPECT_EQ(cache.textureNames[0], "models\\plane1\\Wing.JPG");
    EXPECT_EQ(loads.size(), 1u);
    // The same file name in another folder is another texture.
    GfxTexture* other = context->getTexture("models\\plane2\\wing.jpg");
    EXPECT_NE(other, a);
    EXPECT_EQ(cache.cachedTextureCount, 2);
    context->releaseTexture(a);
    EXPECT_EQ(cache.cachedTextureCount, 2);
    context->releaseTexture(a);
    EXPECT_EQ(cache.cachedTextureCount, 1);
    EXPECT_EQ(cache.cachedTextures[0]->getD3DTexture(), other);
    context->releaseTexture(other);
    EXPECT_EQ(cache.cachedTextureCount, 0);
}

TEST_F(RenderContextTest, CacheRefusesWhatItCannotLoadOrReach) {
    EXPECT_EQ(context->getTexture(nullptr), nullptr);
    EXPECT_EQ(context->getTexture(""), nullptr);
    EXPECT_EQ(context->getTexture("missing.jpg"), nullptr);
    EXPECT_EQ(context->getTexture("..\\..\\secret.jpg"), nullptr);
    EXPECT_EQ(context->getTexture("C:\\textures\\x.jpg"), nullptr);
    EXPECT_EQ(context->getTextureCache().cachedTextureCount, 0);
    EXPECT_EQ(loads.size(), 1u);  // only the missing file was tried
    // Releasing none or a texture the cache does not hold changes nothing.
    GfxTexture* held = context->getTexture("a.png");
    GfxTexture* loose = nullptr;
    device()->createTexture(1, 1, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED, &loose);
    context->releaseTexture(nullptr);
    context->releaseTexture(loose);
    EXPECT_EQ(context->getTextureCache().cachedTextureCount, 1);
    EXPECT_EQ(context->getTextureCache().textureRefCounts[0], 1);
    loose->release();
    context->releaseTexture(held);
}

TEST_F(RenderContextTest, AProgramFolderWithDotDotStillReachesItsTextures) {
    // Tools find the program folder as "<exe>/../../dist"; the texture of a
    // mesh in it is one texture, whichever way the folder is written.
    GfxTexture* a = context->getTexture("/opt/game/tools/view/../../dist/pics/a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(context->getTexture("/opt/game/dist/pics/a.png"), a);
    EXPECT_EQ(context->getTextureCache().cachedTextureCount, 1);
    context->releaseTexture(a);
    context->releaseTexture(a);
}

TEST_F(RenderContextTest, ReleasingMovesTheLastEntryIntoTheGap) {
    GfxTexture* first = context->getTexture("one.png");
    context->getTexture("two.png");
    GfxTexture* third = context->getTexture("three.png");
    context->releaseTexture(first);
    const TextureCache& cache = context->getTextureCache();
    ASSERT_EQ(cache.cachedTextureCount, 2);
    EXPECT_EQ(cache.cachedTextures[0]->getD3DTexture(), third);
    EXPECT_EQ(cache.textureNames[0], "three.png");
    EXPECT_EQ(cache.textureNames[1], "two.png");
    EXPECT_EQ(cache.cachedTextures[2], nullptr);
}

TEST_F(RenderContextTest, FullCacheStillAnswersForNamesItHolds) {
    GfxTexture* firstHeld = nullptr;
    for (int i = 0; i < kTextureCacheSize; ++i) {
        GfxTexture* t = context->getTexture(("t" + std::to_string(i) + ".png").c_str());
        ASSERT_TRUE(t) << i;
        if (i == 0) firstHeld = t;
    }
    EXPECT_EQ(context->getTexture("one-too-many.png"), nullptr);
    EXPECT_EQ(context->getTexture("T0.PNG"), firstHeld);
    EXPECT_EQ(context->getTextureCache().textureRefCounts[0], 2);
    // The context deletes every cached texture whatever its count.
    context.reset();
}

class FrustumTest : public RenderContextTest {};

TEST_F(FrustumTest, FarPlaneLiesTheDistanceBeyondTheNearPlane) {
    context->updateFrustumToDistance(500);
    const Plane* planes = context->getFrustumPlanes();
    // The default eye sits at z = 1 looking toward -z.
    auto value = [](const Plane& p, float x, float y, float z) { return p.a * x + p.b * y + p.c * z + p.d; };
    EXPECT_NEAR(value(planes[5], 0, 0, 1 - 500.25f), 0.0f, 1e-3f);
    EXPECT_NEAR(value(planes[4], 0, 0, 1 - 0.25f), 0.0f, 1e-4f);
    EXPECT_FALSE(context->isSphereOutsideFrustum(0, 0, -100, 1));
    EXPECT_TRUE(context->isSphereOutsideFrustum(0, 0, -600, 1));
    EXPECT_TRUE(context->isSphereOutsideFrustum(0, 0, 5, 1));  // behind the eye
    EXPECT_TRUE(context->isSphereInsideFrustum(0, 0, -100, 1));
}

TEST_F(FrustumTest, TestsAreStrictAtTheBoundary) {
    // An eye at the origin looking down +z, 90 degrees, square: the left plane
    // is x = -z through the origin.
    context->setViewTransform(matrixIdentity());
    context->setProjectionTransform(matrixPerspectiveFovLH(3.14159265f / 2, 1, 1, 100));
    context->updateFrustumToDistance(50);
    const Plane& left = context->getFrustumPlanes()[0];
    // A sphere centred exactly `radius` outside the left plane.
    float r = 2;
    float cx = -10 - r * std::sqrt(2.0f), cz = 10;
    float s = left.a * cx + left.b * 0 + left.c * cz + left.d;
    ASSERT_NEAR(s, -r, 1e-4f);
    EXPECT_FALSE(context->isSphereOutsideFrustum(-10 - r * std::sqrt(2.0f) + 1e-4f, 0, 10, r));
    EXPECT_FALSE(context->isSphereInsideFrustum(-10 - r * std::sqrt(2.0f), 0, 10, r));
    // A box with one corner on the near plane (z = 1) and the rest in front of the eye.
    const float lo[3] = {-0.5f, -0.5f, 0.0f}, hi[3] = {0.5f, 0.5f, 1.0f};
    EXPECT_FALSE(context->isBoxOutsideFrustum(lo, hi));
    const float behind[3] = {-0.5f, -0.5f, -2.0f}, behindHi[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(context->isBoxOutsideFrustum(behind, behindHi));
    const float far[3] = {-1, -1, 60}, farHi[3] = {1, 1, 70};
    EXPECT_TRUE(context->isBoxOutsideFrustum(far, farHi));
}

}  // namespace
