#include "world/shadows/BakedShadows.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneObject.h"
#include "world/shadows/ShadowGeometry.h"
#include "world/shadows/ShadowSlots.h"

namespace bakedshadows {

namespace {

// Trees turn to the eye as they are drawn; their shadow keeps the placed
// orientation.
Matrix castingMatrix(const SceneObject& caster) {
    if (caster.type() != ObjectType::TREE) return caster.worldMatrix();
    const Vec3& s = caster.scale();
    return matrixScaling(s.x, s.y, s.z) * caster.unscaledMatrix();
}

}  // namespace

bool prepare(SceneObject& square, ShadowSets& sets) {
    Scene* scene = square.scene();
    if (!scene || !square.receivesShadows() || !scene->shadowsPossible() || !shadowslots::isShadowed(square))
        return false;
    const SceneShadowSettings& settings = scene->shadows();
    if (!giveShadowSets(sets, scene->context(), heldShadowSize(settings.size), settings.darkness, true)) return false;
    square.setShadowRadius(square.radius());
    return true;
}

void bakeMask(const SceneObject& square, ShadowRasterizer& r) {
    r.clear();
    Scene* scene = square.scene();
    if (!scene) return;
    const Vec3 sun = scene->light().sunPosition;
    const Vec3 d = vec3Normalize(sun);
    const Matrix toTexels =
        shadowTexelTransform(sun, square.shadowCentre(), square.shadowRadius(), kBakeFarPlane, r.size());
    for (int i = 0; i < scene->objectCount(); ++i) {
        const SceneObject& caster = *scene->object(i);
        if (&caster == &square || !shadowslots::isBakeCaster(caster)) continue;
        float radius = shadowslots::casterRadius(caster);
        Plane cap = planeNormalize(planeFromPointNormal(caster.shadowCentre() + d * radius, d));
        if (planeDotCoord(cap, square.centre()) > square.radius()) continue;
        if (!shadowPrismTouchesSphere(cap, caster.shadowCentre(), radius, square.centre(), square.radius())) continue;
        r.rasterizeMesh(caster.mesh()->getGeometry(), castingMatrix(caster) * toTexels, caster.twoSided());
    }
}

std::optional<ShadowWrite> bakedWrite(int bias, int level) {
    int k = bias + level;
    if (k < 0) return std::nullopt;
    return k == 0 ? ShadowWrite::Blur5 : k == 1 ? ShadowWrite::Blur3 : ShadowWrite::Copy;
}

void bake(SceneObject& square, ShadowSets& sets) {
    Scene* scene = square.scene();
    if (!sets.ready() || !scene) return;
    for (int level = 0; level < ShadowRasterizerSet::kLevels; ++level) {
        if (sets.rasterizers->current(level)) continue;
        ShadowRasterizer& r = sets.rasterizers->rasterizer(level);
        bakeMask(square, r);
        sets.rasterizers->setCurrent(level, true);
        if (std::optional<ShadowWrite> how = bakedWrite(scene->shadows().bakedBlurBias, level))
            writeShadowTexture(r, sets.textures->texture(level), *how);
    }
}

void draw(SceneObject& square, ShadowSets& sets, RenderContext& context) {
    bake(square, sets);
    Scene* scene = square.scene();
    GfxDevice* device = context.getDevice();
    int lod = square.lod();
    if (!square.receivesShadows() || !sets.ready() || !scene || !square.mesh() || !device || lod < 0 || lod > 2)
        return;
    context.disableLight(0);
    uint32_t savedAmbient = 0;
    device->getRenderState(GFXRS_AMBIENT, &savedAmbient);
    context.setAmbientLight(0xffffffff);
    context.enableAlphaBlend();
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    context.setZWriteEnable(0);
    context.setZBias(1);
    context.setWorldTransform(square.worldMatrix());
    context.setMaterialDiffuse(1, 1, 1, 1);
    context.setMaterialAmbient(1, 1, 1, 1);
    Texture& texture = sets.textures->texture(lod);
    Matrix textureMatrix = shadowTextureMatrix(scene->viewMatrix(), scene->light().sunPosition, square.shadowCentre(),
                                               square.shadowRadius(), texture.getWidth());
    shadowslots::beginProjectedTexture(context, textureMatrix, texture.getD3DTexture());
    context.drawMeshGeometry(*square.drawnGeometry());
    context.setZWriteEnable(1);
    context.setZBias(0);
    shadowslots::endProjectedTexture(context);
    context.disableAlphaBlend();
    context.setAmbientLight(savedAmbient);
    context.enableLight(0);
}

}  // namespace bakedshadows
