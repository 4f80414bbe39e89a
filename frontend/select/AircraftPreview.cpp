#include "frontend/select/AircraftPreview.h"

#include <cmath>
#include <iterator>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Globals.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/aircraft/AircraftLoader.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "world/scene/LandscapeLoadOptions.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The preview camera and its lens.
constexpr Vec3 kEye{0, 1.097f, 1.95f}, kTarget{0, 0.2f, 0}, kUp{0, 1, 0};
constexpr float kNear = 0.15f, kFar = 30;
// The main part's bounding sphere is drawn this large.
constexpr float kShownRadius = 1.25f;
constexpr uint32_t kClearColour = 0xFF717171;

// The states the scene's render may leave changed, put back afterwards so
// the screen's elements draw as before it.
constexpr GfxRenderStateType kKeptRenderStates[] = {
    GFXRS_ZENABLE,          GFXRS_ZWRITEENABLE,  GFXRS_ZFUNC,          GFXRS_ALPHATESTENABLE, GFXRS_ALPHAREF,
    GFXRS_ALPHAFUNC,        GFXRS_SRCBLEND,      GFXRS_DESTBLEND,      GFXRS_ALPHABLENDENABLE, GFXRS_CULLMODE,
    GFXRS_FOGENABLE,        GFXRS_LIGHTING,      GFXRS_NORMALIZENORMALS, GFXRS_TEXTUREFACTOR, GFXRS_ZBIAS,
    GFXRS_STENCILENABLE,    GFXRS_COLORWRITEENABLE, GFXRS_BLENDOP,     GFXRS_SPECULARENABLE,  GFXRS_COLORVERTEX,
    GFXRS_AMBIENT,          GFXRS_DIFFUSEMATERIALSOURCE, GFXRS_SPECULARMATERIALSOURCE, GFXRS_AMBIENTMATERIALSOURCE,
    GFXRS_EMISSIVEMATERIALSOURCE,
};
constexpr GfxTextureStageStateType kKeptStageStates[] = {
    GFXTSS_COLOROP,   GFXTSS_COLORARG1, GFXTSS_COLORARG2,     GFXTSS_ALPHAOP,  GFXTSS_ALPHAARG1,
    GFXTSS_ALPHAARG2, GFXTSS_TEXCOORDINDEX, GFXTSS_ADDRESSU, GFXTSS_ADDRESSV, GFXTSS_MAGFILTER,
    GFXTSS_MINFILTER, GFXTSS_MIPFILTER, GFXTSS_TEXTURETRANSFORMFLAGS,
};
constexpr uint32_t kKeptStages = 2;

class StateKeeper {
public:
    explicit StateKeeper(GfxDevice& device) : device_(device) {
        for (size_t i = 0; i < std::size(kKeptRenderStates); ++i) device_.getRenderState(kKeptRenderStates[i], &render_[i]);
        for (uint32_t s = 0; s < kKeptStages; ++s)
            for (size_t i = 0; i < std::size(kKeptStageStates); ++i)
                device_.getTextureStageState(s, kKeptStageStates[i], &stage_[s][i]);
    }
    ~StateKeeper() {
        for (size_t i = 0; i < std::size(kKeptRenderStates); ++i) device_.setRenderState(kKeptRenderStates[i], render_[i]);
        for (uint32_t s = 0; s < kKeptStages; ++s) {
            device_.setTexture(s, nullptr);
            for (size_t i = 0; i < std::size(kKeptStageStates); ++i)
                device_.setTextureStageState(s, kKeptStageStates[i], stage_[s][i]);
        }
    }
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;

private:
    GfxDevice& device_;
    uint32_t render_[std::size(kKeptRenderStates)] = {};
    uint32_t stage_[kKeptStages][std::size(kKeptStageStates)] = {};
};

}  // namespace

AircraftPreview::AircraftPreview() = default;

AircraftPreview::~AircraftPreview() { destroy(); }

int AircraftPreview::reflectionSize(int reflectionsSetting) {
    if (reflectionsSetting <= 0) return 0;
    if (reflectionsSetting == 1) return 128;
    if (reflectionsSetting == 2) return 256;
    return 512;
}

LandscapeLoadOptions AircraftPreview::options(int reflectionsSetting) {
    LandscapeLoadOptions o;
    o.envMapMode = 0;
    o.reflectionSize = reflectionSize(reflectionsSetting);
    o.wavyReflections = false;
    o.terrainBump = false;
    o.terrainDetail = false;
    o.shadowTextureSize = 0;
    o.scenery = false;
    o.particles = false;
    o.terrainExtent = false;
    o.cutOffRatio = 50000;
    o.numberedStrips = false;
    o.soundVolume = 0;
    o.engineVolume = 0;
    return o;
}

bool AircraftPreview::createScene(int reflectionsSetting, std::string& error) {
    if (scene_) return true;
    if (!theRenderContext) {
        error = "no render context";
        return false;
    }
    scene_ = PhysicsScene::create(*theRenderContext, options(reflectionsSetting), programFolder + "/models", error);
    if (!scene_) return false;
    SceneBounds& b = scene_->bounds();
    b.boxMin = Vec3{-500, -50, -500};
    b.boxSize = Vec3{1000, 550, 1000};
    b.gridMinX = -500;
    b.gridMinZ = -500;
    b.gridSizeX = 1000;
    b.gridSizeZ = 1000;
    b.gridColumns = 10;
    b.gridRows = 10;
    SceneView& v = scene_->view();
    v.nearPlane = 0.1f;
    v.farPlane = 500;
    v.drawDistance = 500;
    SceneLight& l = scene_->light();
    l.fogColour = 0xFF000000;
    l.fogStart = 500;
    l.fogEnd = 500;
    l.clearColour = kClearColour;
    l.sunPosition = Vec3{0, 100, 250};
    l.sunDiffuse = Vec3{0.6f, 0.6f, 0.6f};
    l.ambientColour = 0xFFFFFFFF;
    finishSceneLoad(*scene_);
    return true;
}

bool AircraftPreview::loadAircraft(const std::string& name, std::string& why) {
    removeAircraft();
    if (!scene_) {
        why = "no preview scene";
        return false;
    }
    AircraftFolders folders;
    folders.programFolder = programFolder;
    folders.context = theRenderContext;
    std::unique_ptr<Aircraft> aircraft = loadFreeAircraft(scene_->odeWorld(), name, folders, why);
    if (!aircraft || aircraft->partCount() == 0) {
        if (why.empty()) why = "the aircraft has no parts";
        return false;
    }
    aircraft->setPosition(Vec3{0, 0, 0});
    aircraft->updateJoints(0.02f, false);
    aircraft->updatePartMatrices();
    lowest_ = aircraft->lowestPoint();
    aircraft->computeBounds();
    if (!aircraft->addToScene(*scene_)) {
        why = "the preview scene refused the aircraft";
        return false;
    }
    Part* main = aircraft->part(0);
    scale_ = main->radius() > 0 ? kShownRadius / main->radius() : 1.0f;
    centre_ = main->centre();
    partMatrices_.clear();
    for (int i = 0; i < aircraft->partCount(); ++i) {
        Part* p = aircraft->part(i);
        partMatrices_.push_back(p->worldMatrix());
        // Drawn scaled, so each part carries the scale: its normals are then
        // normalised and its sphere has the drawn size. The world matrix this
        // computes is replaced by the turned one before every draw.
        p->setScale(Vec3{scale_, scale_, scale_});
        p->updateWorldMatrix();
    }
    aircraft_ = std::move(aircraft);
    return true;
}

void AircraftPreview::removeAircraft() {
    aircraft_.reset();
    partMatrices_.clear();
}

void AircraftPreview::destroy() {
    removeAircraft();
    scene_.reset();
}

void AircraftPreview::render(float angle, float x, float y, float width, float height) {
    GraphicsDevice* gd = theGraphicsDevice;
    RenderContext* rc = theRenderContext;
    if (!gd || !rc || !scene_ || !aircraft_) return;
    GfxDevice* device = gd->getD3DDevice();
    if (!device) return;
    const float bw = static_cast<float>(gd->getBackBufferWidth()), bh = static_cast<float>(gd->getBackBufferHeight());
    GfxViewport full;
    device->getViewport(&full);
    GfxViewport port;
    port.x = static_cast<uint32_t>(x * bw);
    port.y = static_cast<uint32_t>(y * bh);
    port.width = static_cast<uint32_t>(width * bw);
    port.height = static_cast<uint32_t>(height * bh);
    port.minZ = 0;
    port.maxZ = 1;
    if (port.width == 0 || port.height == 0) return;
    device->setViewport(&port);

    const Matrix turn = matrixTranslation(-centre_.x, -lowest_, -centre_.z) * matrixScaling(scale_, scale_, scale_) *
                        matrixRotationY(angle);
    for (int i = 0; i < aircraft_->partCount() && i < static_cast<int>(partMatrices_.size()); ++i)
        aircraft_->part(i)->setWorldMatrix(partMatrices_[static_cast<size_t>(i)] * turn);

    StateKeeper kept(*device);
    rc->setTexture(0, nullptr);
    device->clear(0, nullptr, GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
    rc->setZEnable(1);
    rc->setProjectionTransform(matrixPerspectiveFovLH(kPi / 4, static_cast<float>(port.width) / port.height, kNear, kFar));
    scene_->render(matrixLookAtLH(kEye, kTarget, kUp), kEye, kTarget, kUp);
    device->setViewport(&full);
}
