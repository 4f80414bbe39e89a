// The race screen's head-up display on the device: its textures and
// elements, and the drawing helpers the modes call from their render.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/system/Globals.h"
#include "engine/ui/DialGauge.h"
#include "engine/ui/ScreenElement.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "game/race/RaceScreen.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"
#include "platform/system/Paths.h"
#include "world/scene/TerrainHeightGrid.h"

namespace {

constexpr float kPi = 3.14159265358979f;

Result loadInto(GfxDevice* device, const char* name, std::unique_ptr<Texture>& out) {
    if (out) return RC_OK;
    Texture* t = nullptr;
    Result r = loadTexture(device, name, &t);
    if (r != RC_OK) return r;
    out.reset(t);
    return RC_OK;
}

std::unique_ptr<Label> label(const char* text, float x, float y, float w, float h, float scale, int font = -1) {
    auto l = std::make_unique<Label>(text, x, y, w, h, theGraphicsDevice, nullptr);
    l->setTextAlignment(1, 0);
    l->setTextScale(scale);
    if (font >= 0) l->setFont(font);
    return l;
}

std::unique_ptr<ScreenElement> element(float x, float y, float w, float h, Texture* texture) {
    return std::make_unique<ScreenElement>(x, y, w, h, theGraphicsDevice, texture, nullptr);
}

uint32_t withAlpha(uint32_t rgb, int32_t alpha) { return static_cast<uint32_t>(alpha & 0xff) << 24 | (rgb & 0xffffffu); }

const Part* mainPart(const Aircraft& aircraft) { return aircraft.part(0); }

// The pitch ladder shows a window of its texture. Pitch runs 0..360, so the
// window lies between v 0.3 and 1.7; the texture's rows hold -180..180, so it
// repeats down the tape (v 1.5 is pitch 360, that is 0) where clamping would
// stretch its last row into a solid bar.
class TapeElement : public ScreenElement {
public:
    TapeElement(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, Texture* texture)
        : ScreenElement(x, y, width, height, graphicsDevice, texture, nullptr) {
        clampTexture = false;
    }
    void showWindow(float v0, float v1) {
        vertices[0].v = vertices[1].v = v0;
        vertices[2].v = vertices[3].v = v1;
    }
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override {
        if (GfxDevice* d = graphicsDevice ? graphicsDevice->getD3DDevice() : nullptr) {
            d->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
            d->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
        }
        return ScreenElement::draw(graphicsDevice, colour);
    }
};

hud::TerrainBounds terrainBounds(const Scene& scene) {
    if (const TerrainHeightGrid* grid = scene.terrainGrid())
        return hud::TerrainBounds{grid->minX(), grid->minZ(), grid->maxX(), grid->maxZ()};
    const SceneBounds& b = scene.bounds();
    return hud::TerrainBounds{b.boxMin.x, b.boxMin.z, b.boxMin.x + b.boxSize.x, b.boxMin.z + b.boxSize.z};
}

}  // namespace

Result RaceScreen::loadHud() {
    GfxDevice* device = theGraphicsDevice->getD3DDevice();
    // Screen::load has made the pictures folder the current one.
    const struct {
        const char* name;
        std::unique_ptr<Texture>* slot;
    } textures[] = {
        {".\\black.tga", &blackTexture_},       {".\\red.tga", &redTexture_},
        {".\\cupbronze.jpg", &cupTextures_[2]}, {".\\cupsilver.jpg", &cupTextures_[1]},
        {".\\cupgold.jpg", &cupTextures_[0]},   {".\\envmap.jpg", &envTexture_},
        {".\\hBar.tga", &hBarTexture_},         {".\\tape.tga", &tapeTexture_},
        {".\\target.tga", &targetTexture_},     {".\\speedo.tga", &speedoTexture_},
        {".\\needle.tga", &needleTexture_},     {".\\checkArrow.tga", &arrowTexture_},
        {".\\blip.tga", &blipTexture_},
    };
    for (const auto& t : textures) {
        Result r = loadInto(device, t.name, *t.slot);
        if (r != RC_OK) {
            std::fprintf(stderr, "race screen: cannot load pics/%s\n", t.name + 2);
            return r;
        }
    }
    if (!cupMesh_ && theRenderContext) {
        Mesh* mesh = nullptr;
        Result r = Mesh::load(*theRenderContext, "cup.x", &mesh, programFolder + "/pics");
        if (r != RC_OK) {
            std::fprintf(stderr, "race screen: cannot load pics/cup.x\n");
            return r;
        }
        cupMesh_.reset(mesh);
    }
    // The course map may be missing.
    courseMapTexture_.reset();
    char mapName[512];
    std::snprintf(mapName, sizeof mapName, "%s/landscapes/3d/%s/course%d.tga", programFolder.c_str(),
                  courseName(landscape).c_str(), courseVariant + 1);
    Texture* map = nullptr;
    if (loadTexture(device, paths::resolve(mapName).c_str(), &map) == RC_OK) courseMapTexture_.reset(map);

    fadeOverlay_ = element(0, 0, 1, 1, blackTexture_.get());
    flashOverlay_ = element(0, 0, 1, 1, nullptr);
    checkArrow_ = element(0.47f, 0.25f, 0.06f, 0.08f, arrowTexture_.get());
    horizonBar_ = element(0.3f, 0.498f, 0.4f, 0.004f, hBarTexture_.get());
    pitchTape_ = std::make_unique<TapeElement>(0.7f, 0.25f, 0.032f, 0.5f, theGraphicsDevice, tapeTexture_.get());
    gunTarget_ = element(0.455f, 0.44f, 0.09f, 0.12f, targetTexture_.get());
    speedometer_ = std::make_unique<DialGauge>(0.8f, 0.734f, 0.2f, 0.266f, theGraphicsDevice, speedoTexture_.get(),
                                               needleTexture_.get());
    speedometer_->setAngleRange(-157.5f, 157.5f);
    speedometer_->setValueRange(0, 240);
    courseMap_ = element(0.01f, 0.71f, 0.21f, 0.28f, courseMapTexture_.get());
    mapBlip_ = element(0.01f, 0.79f, 0.012f, 0.016f, blipTexture_.get());
    timePanel_ = element(0.81f, 0.005f, 0.185f, 0.25f, blackTexture_.get());
    lapCaption_ = label("Lap", 0.83f, 0.02f, 0.2f, 0.05f, 1.8f);
    lapCounter = label("1/3", 0.91f, 0.02f, 0.2f, 0.05f, 1.8f);
    raceTimeCaption_ = label("Race Time", 0.83f, 0.07f, 0.08f, 0.05f, 1.2f);
    raceTimeValue = label("", 0.83f, 0.1f, 0.06f, 0.05f, 0.65f, 1);
    lapTimeCaption_ = label("Lap Time", 0.83f, 0.16f, 0.08f, 0.05f, 1.2f);
    lapTimeValue = label("", 0.83f, 0.19f, 0.08f, 0.05f, 0.65f, 1);
    checkpointTimeValue = label("", 0.83f, 0.19f, 0.08f, 0.05f, 0.65f, 1);
    messageLabel = label("", 0.4f, 0.1f, 0.2f, 0.04f, 1.4f);
    messageLabel->setTextColours(0xffff0000u, 0xff000000u);
    announcement = label("", 0, 0.95f, 1, 0.05f, 1);
    return RC_OK;
}

void RaceScreen::releaseHud() {
    for (auto* e : {&fadeOverlay_, &flashOverlay_, &checkArrow_, &horizonBar_, &pitchTape_, &gunTarget_, &courseMap_,
                    &mapBlip_, &timePanel_})
        e->reset();
    speedometer_.reset();
    for (auto* l : {&lapCaption_, &raceTimeCaption_, &lapTimeCaption_, &lapCounter, &raceTimeValue, &lapTimeValue,
                    &checkpointTimeValue, &messageLabel, &announcement})
        l->reset();
    cupMesh_.reset();
    for (auto* t : {&redTexture_, &cupTextures_[0], &cupTextures_[1], &cupTextures_[2], &envTexture_, &hBarTexture_,
                    &tapeTexture_, &targetTexture_, &speedoTexture_, &needleTexture_, &arrowTexture_, &blipTexture_,
                    &courseMapTexture_})
        t->reset();
}

void RaceScreen::setHudColours(int32_t a) {
    if (!timePanel_) return;
    GraphicsDevice* gd = theGraphicsDevice;
    const uint32_t red = withAlpha(0xff0000, a), shadow = withAlpha(0, a), white = withAlpha(0xffffff, a);
    raceTimeValue->setTextColours(red, shadow);
    lapCounter->setTextColours(red, shadow);
    for (Label* l : {lapCaption_.get(), raceTimeCaption_.get(), lapTimeCaption_.get()}) l->setTextColours(white, shadow);
    timePanel_->draw(gd, withAlpha(0xffffff, a * 153 / 255));
    raceTimeValue->draw(gd, red);
    lapCounter->draw(gd, red);
    raceTimeCaption_->draw(gd, white);
    lapTimeCaption_->draw(gd, white);
    lapCaption_->draw(gd, white);
    checkArrow_->draw(gd, white);
    if (checkpointMessageMs > 0) {
        checkpointTimeValue->setTextColours(withAlpha(0x00ff00, a), shadow);
        checkpointTimeValue->draw(gd, withAlpha(0x00ff00, a));
    } else {
        lapTimeValue->setTextColours(red, shadow);
        lapTimeValue->draw(gd, red);
    }
}

float RaceScreen::pitchDegrees(const Aircraft& aircraft) {
    const Part* p = mainPart(aircraft);
    return p ? hud::pitchDegrees(p->rotationMatrix()) : 0;
}

float RaceScreen::bankDegrees(const Aircraft& aircraft) {
    const Part* p = mainPart(aircraft);
    return p ? hud::bankDegrees(p->rotationMatrix()) : 0;
}

void RaceScreen::drawHorizon(int32_t a, Aircraft& aircraft, int pilot) {
    if (!speedometer_) return;
    GraphicsDevice* gd = theGraphicsDevice;
    const uint32_t white = withAlpha(0xffffff, a);
    if (viewType(pilot) == kViewCockpit) {
        horizonBar_->rotate(-bankDegrees(aircraft) * kPi / 180);
        horizonBar_->draw(gd, white);
        float p = pitchDegrees(aircraft) / 360 + 0.5f;
        static_cast<TapeElement*>(pitchTape_.get())->showWindow(p - 0.2f, p + 0.2f);
        pitchTape_->draw(gd, white);
        gunTarget_->draw(gd, white);
    }
    Vec3 v = aircraft.velocity();
    speedometer_->setValue(hud::speedometerValue(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)));
    speedometer_->draw(gd, white);
    if (courseMapTexture_) courseMap_->draw(gd, white);
}

void RaceScreen::drawMapBlip(uint32_t colour, Aircraft& aircraft) {
    if (!mapBlip_ || !scene) return;
    const hud::TerrainBounds bounds = terrainBounds(*scene);
    hud::Rect map{courseMap_->getX(), courseMap_->getY(), courseMap_->getWidth(), courseMap_->getHeight()};
    Vec2 at = hud::blipPosition(map, Vec2{mapBlip_->getWidth(), mapBlip_->getHeight()}, bounds, aircraft.position());
    mapBlip_->setPosition(at.x, at.y);
    mapBlip_->draw(theGraphicsDevice, colour);
}

void RaceScreen::updateCheckArrow(Vec3 eye, Vec3 front, Vec3 target) {
    arrowHeading = hud::checkArrowHeading(eye, front, target);
    if (checkArrow_) checkArrow_->rotateAbout(arrowHeading * kPi / 180, 0.5f, 0.5f);
}

void RaceScreen::drawMessageText() {
    if (!messageLabel || messageText.empty()) return;
    messageLabel->setText(messageText.c_str());
    messageLabel->draw(theGraphicsDevice, 0xffffffffu);
}

void RaceScreen::drawFlash() {
    if (flashOverlay_ && blink.colour() != 0) flashOverlay_->draw(theGraphicsDevice, blink.colour());
}

void RaceScreen::worldToScreen(Vec2& out, Aircraft& aircraft, const Matrix& matrix) {
    out = Vec2{-1, -1};
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd || !gd->getD3DDevice()) return;
    GfxDevice* device = gd->getD3DDevice();
    Matrix view, proj;
    GfxViewport vp;
    device->getTransform(GFXTS_VIEW, &view);
    device->getTransform(GFXTS_PROJECTION, &proj);
    device->getViewport(&vp);
    const Part* p = mainPart(aircraft);
    Vec3 centre = vec3TransformCoord(p ? p->centre() : aircraft.position(), matrix);
    hud::Viewport viewport{static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width),
                           static_cast<float>(vp.height), vp.minZ, vp.maxZ};
    hud::projectToScreen(centre, view, proj, viewport, static_cast<float>(gd->getBackBufferWidth()),
                         static_cast<float>(gd->getBackBufferHeight()), out);
}

void RaceScreen::drawTrophy(int place, int32_t ms) {
    if (!cupMesh_ || !theRenderContext || place < 1 || place > 3) return;
    GfxDevice* device = theGraphicsDevice->getD3DDevice();
    RenderContext& context = *theRenderContext;
    device->clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1, 0);
    const float scale = hud::trophyScale(ms);
    Matrix view;
    device->getTransform(GFXTS_VIEW, &view);
    Matrix inverseView;
    if (!matrixInverse(inverseView, nullptr, view)) return;
    // In front of the camera, turned about the vertical.
    Matrix world = matrixScaling(scale, scale, scale) * matrixRotationY(cupAngle * kPi / 180) *
                   matrixTranslation(0, 0, 3) * inverseView;
    context.setWorldTransform(world);
    Texture* texture = cupTextures_[place - 1].get();
    device->setTexture(0, texture ? texture->getD3DTexture() : nullptr);
    context.drawMeshGeometry(*cupMesh_);

    uint32_t blend = 0, coords = 0, flags = 0, source = 0, dest = 0;
    device->getRenderState(GFXRS_ALPHABLENDENABLE, &blend);
    device->getRenderState(GFXRS_SRCBLEND, &source);
    device->getRenderState(GFXRS_DESTBLEND, &dest);
    device->getTextureStageState(0, GFXTSS_TEXCOORDINDEX, &coords);
    device->getTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, &flags);
    Matrix shimmer = matrixRotationY(std::sin(cupAngle * 0.25f * kPi / 180)) *
                     matrixRotationX(std::cos(cupAngle * 0.35f * kPi / 180) * 0.5f);
    device->setTransform(GFXTS_TEXTURE0, &shimmer);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    device->setRenderState(GFXRS_SRCBLEND, GFXBLEND_ONE);
    device->setRenderState(GFXRS_DESTBLEND, GFXBLEND_ONE);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, GFXTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, GFXTTFF_COUNT3);
    device->setTexture(0, envTexture_ ? envTexture_->getD3DTexture() : nullptr);
    context.drawMeshGeometry(*cupMesh_);
    device->setTextureStageState(0, GFXTSS_TEXTURETRANSFORMFLAGS, flags);
    device->setTextureStageState(0, GFXTSS_TEXCOORDINDEX, coords);
    device->setRenderState(GFXRS_ALPHABLENDENABLE, blend);
    device->setRenderState(GFXRS_SRCBLEND, source);
    device->setRenderState(GFXRS_DESTBLEND, dest);
    Matrix identity;
    device->setTransform(GFXTS_TEXTURE0, &identity);
    device->setTexture(0, nullptr);
}
