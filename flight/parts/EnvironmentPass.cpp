#include "flight/parts/EnvironmentPass.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "platform/gfx/Gfx.h"
#include "world/scene/EnvironmentMaps.h"

namespace {

// Half the field of view the view map is drawn with.
const float kViewMapHalfFovTan = std::tan(0.5f * EnvironmentMaps::kViewFovDegrees * 0.017453292f);

constexpr std::array<GfxRenderStateType, 6> kRenderStates = {
    GFXRS_ALPHABLENDENABLE, GFXRS_SRCBLEND, GFXRS_DESTBLEND, GFXRS_ZWRITEENABLE, GFXRS_ZFUNC, GFXRS_LIGHTING};

constexpr std::array<GfxTextureStageStateType, 8> kStage0States = {
    GFXTSS_COLOROP,       GFXTSS_COLORARG1,     GFXTSS_ALPHAOP,  GFXTSS_ALPHAARG1,
    GFXTSS_TEXCOORDINDEX, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTSS_ADDRESSU, GFXTSS_ADDRESSV};

constexpr std::array<GfxTextureStageStateType, 2> kStage1States = {GFXTSS_COLOROP, GFXTSS_ALPHAOP};

// What the passes change, read before and written back after.
class SavedStates {
public:
    explicit SavedStates(GfxDevice& device) : device_(device) {
        for (size_t i = 0; i < kRenderStates.size(); ++i) device_.getRenderState(kRenderStates[i], &render_[i]);
        for (size_t i = 0; i < kStage0States.size(); ++i)
            device_.getTextureStageState(0, kStage0States[i], &stage0_[i]);
        for (size_t i = 0; i < kStage1States.size(); ++i)
            device_.getTextureStageState(1, kStage1States[i], &stage1_[i]);
        device_.getTexture(0, &texture_);
        device_.getMaterial(&material_);
        device_.getTransform(GFXTS_WORLD, &world_);
        device_.getTransform(GFXTS_TEXTURE0, &textureMatrix_);
    }
    ~SavedStates() {
        for (size_t i = 0; i < kRenderStates.size(); ++i) device_.setRenderState(kRenderStates[i], render_[i]);
        for (size_t i = 0; i < kStage0States.size(); ++i)
            device_.setTextureStageState(0, kStage0States[i], stage0_[i]);
        for (size_t i = 0; i < kStage1States.size(); ++i)
            device_.setTextureStageState(1, kStage1States[i], stage1_[i]);
        device_.setTexture(0, texture_);
        if (texture_) texture_->release();
        device_.setMaterial(&material_);
        device_.setTransform(GFXTS_WORLD, &world_);
        device_.setTransform(GFXTS_TEXTURE0, &textureMatrix_);
    }
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

private:
    GfxDevice& device_;
    std::array<uint32_t, kRenderStates.size()> render_{};
    std::array<uint32_t, kStage0States.size()> stage0_{};
    std::array<uint32_t, kStage1States.size()> stage1_{};
    GfxBaseTexture* texture_ = nullptr;
    GfxMaterial material_;
    Matrix world_;
    Matrix textureMatrix_;
};

void drawPass(GfxDevice& device, Mesh& mesh, GfxBaseTexture* texture, const Matrix& textureMatrix, uint32_t flags) {
    device.setTexture(0, texture);
    device.setTransform(GFXTS_TEXTURE0, &textureMatrix);
    device.setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, flags);
    for (int i = 0; i < int(mesh.getMaterialCount()); ++i) mesh.drawSubset(i);
}

}  // namespace

Matrix cubeReflectionMatrix(const Matrix& view) {
    // The view's rotation transposed takes camera axes back to world axes.
    Matrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = view.m[c][r];
    return m;
}

Matrix viewReflectionMatrix() {
    // The map looks along camera -z with camera up, so its x is camera -x:
    // u = 0.5 + 0.5 x / (z t), v = 0.5 + 0.5 y / (z t) for a vector (x, y, z).
    const float s = 0.5f / kViewMapHalfFovTan;
    Matrix m;
    m.m[0][0] = s;
    m.m[1][1] = s;
    m.m[2][0] = 0.5f;
    m.m[2][1] = 0.5f;
    m.m[2][2] = 1.0f;
    m.m[3][3] = 0.0f;
    return m;
}

void drawEnvironmentPasses(RenderContext& context, Mesh& mesh, const Matrix& world, const EnvironmentMaps& maps,
                           float reflectivity) {
    GfxDevice* device = context.getDevice();
    GfxBaseTexture* cube = maps.cubeTexture();
    GfxBaseTexture* view = maps.viewTexture();
    if (!device || reflectivity <= 0 || (!cube && !view)) return;
    SavedStates saved(*device);

    device->setTransform(GFXTS_WORLD, &world);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    device->setRenderState(GFXRS_ZWRITEENABLE, 0);
    device->setRenderState(GFXRS_ZFUNC, GFXCMP_LESSEQUAL);
    // The lit material carries the reflectivity as its alpha.
    device->setRenderState(GFXRS_LIGHTING, 1);
    GfxMaterial material;
    material.diffuse = ColorF{1, 1, 1, reflectivity};
    material.ambient = ColorF{1, 1, 1, reflectivity};
    device->setMaterial(&material);
    device->setTextureStageState(0, GFXTSS_COLOROP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_COLORARG1, GFXTA_TEXTURE);
    device->setTextureStageState(0, GFXTSS_ALPHAOP, GFXTOP_SELECTARG1);
    device->setTextureStageState(0, GFXTSS_ALPHAARG1, GFXTA_DIFFUSE);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    device->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    device->setTextureStageState(1, GFXTSS_COLOROP, GFXTOP_DISABLE);
    device->setTextureStageState(1, GFXTSS_ALPHAOP, GFXTOP_DISABLE);

    if (cube) {
        Matrix viewMatrix;
        device->getTransform(GFXTS_VIEW, &viewMatrix);
        drawPass(*device, mesh, cube, cubeReflectionMatrix(viewMatrix), GFXTTFF_COUNT3);
    }
    if (view) drawPass(*device, mesh, view, viewReflectionMatrix(), GFXTTFF_COUNT3 | GFXTTFF_PROJECTED);
}
