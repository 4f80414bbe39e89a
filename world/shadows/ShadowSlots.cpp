#include "world/shadows/ShadowSlots.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/math/Maths.h"
#include "world/scene/Scene.h"
#include "world/scene/SceneObject.h"
#include "world/shadows/ShadowGeometry.h"
#include "world/shadows/ShadowReceiverBatch.h"

namespace shadowslots {

namespace {

ShadowFaceQuery faceQuery(const SceneObject& receiver, const MeshSpaceTransform& space, const Vec3& sunPosition,
                          const Vec3& casterCentre, const ShadowPrism& meshPrism) {
    const MeshGeometry& geometry = receiver.drawnGeometry()->getGeometry();
    ShadowFaceQuery q;
    q.vertices = geometry.vertexData();
    q.indices = geometry.indexData();
    q.faceCount = static_cast<int>(geometry.getNumFaces());
    q.lightDirection = vec3TransformNormal(sunPosition, space.inverseWorld);
    q.casterCentre = vec3TransformCoord(casterCentre, space.inverseWorld);
    q.prism = &meshPrism;
    q.clip = !receiver.scaled();
    return q;
}

// The receiver lies wholly on the sun's side of the caster's cap, or its
// sphere misses the prism.
bool outOfReach(const ShadowPrism& prism, const Vec3& casterCentre, float casterRadius, const SceneObject& receiver) {
    if (planeDotCoord(prism[0], receiver.centre()) > receiver.radius()) return true;
    return !shadowPrismTouchesSphere(prism[0], casterCentre, casterRadius, receiver.centre(), receiver.radius());
}

void setStates(GfxDevice& device, uint32_t& savedAmbient, RenderContext& context, const Matrix& world) {
    context.disableLight(0);
    device.getRenderState(GFXRS_AMBIENT, &savedAmbient);
    context.setAmbientLight(0xffffffff);
    context.enableAlphaBlend();
    device.setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device.setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    context.setZWriteEnable(0);
    context.setZBias(1);
    context.setWorldTransform(world);
}

}  // namespace

bool createSceneShadowBatch(ShadowReceiverBatch& batch, RenderContext& context) {
    batch.create(context.getDevice());
    return shadowTexturesAccepted(context);
}

bool isBakeCaster(const SceneObject& o) {
    return o.castsShadows() && !o.dynamic() && o.mesh() && o.type() != ObjectType::CHKPNT;
}

float casterRadius(const SceneObject& caster) {
    return caster.shadowRadius() > 0 ? caster.shadowRadius() : caster.radius();
}

void renderShadowTexture(SceneObject& caster, ShadowSets& sets, RenderContext& context) {
    (void)context;
    int lod = caster.lod();
    if (!sets.ready() || lod < 0 || lod >= ShadowRasterizerSet::kLevels || sets.rasterizers->current(lod)) return;
    Scene* scene = caster.scene();
    if (!scene || !caster.mesh()) return;
    ShadowRasterizer& r = sets.rasterizers->rasterizer(lod);
    Matrix transform = caster.worldMatrix() * shadowTexelTransform(scene->light().sunPosition, caster.shadowCentre(),
                                                                   casterRadius(caster), kShadowFarPlane, r.size());
    r.clear();
    r.rasterizeMesh(caster.mesh()->getGeometry(), transform, caster.twoSided());
    sets.rasterizers->setCurrent(lod, true);
    ShadowWrite how = lod == 0 ? ShadowWrite::Blur5 : lod == 1 ? ShadowWrite::Blur3 : ShadowWrite::Copy;
    writeShadowTexture(r, sets.textures->texture(lod), how);
}

void receiveShadows(SceneObject& receiver, RenderContext& context, ShadowReceiverBatch* batch, ShadowSetsOf setsOf) {
    Scene* scene = receiver.scene();
    GfxDevice* device = context.getDevice();
    if (!receiver.receivesShadows() || !scene || receiver.lod() < 0 || !receiver.mesh() || !batch ||
        !batch->created() || !setsOf || !device)
        return;
    MeshSpaceTransform space;
    if (!meshSpaceOf(receiver.worldMatrix(), space)) return;
    const Vec3 sun = scene->light().sunPosition;
    const SunFrame frame = sunFrame(sun);
    bool drawn = false;
    uint32_t savedAmbient = 0;
    for (int i = 0; i < scene->dynamicCount(); ++i) {
        SceneObject& caster = *scene->dynamicObject(i);
        ShadowSets* sets = setsOf(caster);
        if (!caster.castsShadows() || caster.lod() < 0 || !sets || !sets->ready()) continue;
        const Vec3& c = caster.centre();
        if (!caster.visible() && context.isSphereOutsideFrustum(c.x, c.y, c.z, caster.radius() * 2.5f)) continue;
        const float r = casterRadius(caster);
        ShadowPrism prism = shadowPrism(frame, caster.shadowCentre(), r);
        if (outOfReach(prism, caster.shadowCentre(), r, receiver)) continue;

        renderShadowTexture(caster, *sets, context);
        ShadowPrism meshPrism = prismToMeshSpace(prism, space);
        batch->addFaces(faceQuery(receiver, space, sun, caster.shadowCentre(), meshPrism));
        if (!batch->gathered()) continue;

        if (!drawn) setStates(*device, savedAmbient, context, receiver.worldMatrix());
        drawn = true;
        float alpha = shadowLodAlpha(caster.lod(), caster.distanceRatio());
        context.setMaterialDiffuse(1, 1, 1, alpha);
        context.setMaterialAmbient(1, 1, 1, alpha);
        int lod = caster.lod();
        int size = sets->rasterizers->rasterizer(lod).size();
        Matrix textureMatrix =
            shadowTextureMatrix(scene->viewMatrix(), sun, caster.shadowCentre(), r, size);
        beginProjectedTexture(context, textureMatrix, sets->textures->texture(lod).getD3DTexture());
        batch->draw(*device);
    }
    if (!drawn) return;
    context.setZWriteEnable(1);
    context.setZBias(0);
    endProjectedTexture(context);
    context.disableAlphaBlend();
    context.setAmbientLight(savedAmbient);
    context.enableLight(0);
}

void beginProjectedTexture(RenderContext& context, const Matrix& textureMatrix, GfxBaseTexture* texture) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT3);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEPOSITION);
    device->setTextureStageState(0, GFXTSS_MIPFILTER, GFXTEXF_NONE);
    device->setTextureStageState(0, GFXTSS_MAXMIPLEVEL, 0);
    device->setTexture(0, texture);
    device->setTransform(GFXTS_TEXTURE0, &textureMatrix);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_COLORARG2, GFXTA_DIFFUSE);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_MODULATE);
    device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_ALPHAARG2, GFXTA_DIFFUSE);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_MODULATE);
}

void endProjectedTexture(RenderContext& context) {
    GfxDevice* device = context.getDevice();
    if (!device) return;
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, 0);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_DISABLE);
    device->setTextureStageState(0, GFXTSS_MIPFILTER, GFXTEXF_POINT);
    device->setTextureStageState(0, GFXTSS_MAXMIPLEVEL, 0);
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
    device->setTexture(0, nullptr);
}

bool isShadowed(const SceneObject& object) {
    Scene* scene = object.scene();
    if (!scene || !scene->shadowsPossible() || !object.mesh()) return false;
    MeshSpaceTransform space;
    if (!meshSpaceOf(object.worldMatrix(), space)) return false;
    const Vec3 sun = scene->light().sunPosition;
    const SunFrame frame = sunFrame(sun);
    for (int i = 0; i < scene->objectCount(); ++i) {
        const SceneObject& caster = *scene->object(i);
        if (&caster == &object || !isBakeCaster(caster)) continue;
        float r = casterRadius(caster);
        ShadowPrism prism = shadowPrism(frame, caster.shadowCentre(), r);
        if (outOfReach(prism, caster.shadowCentre(), r, object)) continue;
        ShadowPrism meshPrism = prismToMeshSpace(prism, space);
        if (ShadowFaceGather::anyFace(faceQuery(object, space, sun, caster.shadowCentre(), meshPrism))) return true;
    }
    return false;
}

}  // namespace shadowslots
