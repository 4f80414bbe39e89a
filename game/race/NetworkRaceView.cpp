// The network race's elements and drawing: the scene from the intro, pilot
// or orbit camera, name tags, chat log, standings, exit menu, results and the
// debug overlay.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/ElementMath.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/parts/Part.h"
#include "flight/physics/PhysicsScene.h"
#include "flight/pilot/RaceGeometry.h"
#include "game/race/NetworkRace.h"
#include "game/raceutil/RaceUtilities.h"
#include "platform/math/Maths.h"

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t withAlpha(uint32_t rgb, float alpha) {
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f));
    return (rgb & 0xffffffu) | (a << 24);
}

std::unique_ptr<Texture> loadPicture(const std::string& name) {
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return nullptr;
    Texture* t = nullptr;
    const std::string file = programFolder + "/pics/" + name;
    if (loadTexture(theGraphicsDevice->getD3DDevice(), file.c_str(), &t) != RC_OK) return nullptr;
    return std::unique_ptr<Texture>(t);
}

}  // namespace

void NetworkRace::loadElements() {
    GraphicsDevice* gd = theGraphicsDevice;
    if (deviceUse_ != kWithDevice || !gd) return;
    ElementInput* input = programInput();
    blackCellTexture_ = loadPicture("black.tga");
    redCellTexture_ = loadPicture("red.tga");
    cupTextures_[0] = loadPicture("cupgold.jpg");
    cupTextures_[1] = loadPicture("cupsilver.jpg");
    cupTextures_[2] = loadPicture("cupbronze.jpg");

    panel_ = std::make_unique<Button>("", 0, 0.95f, 1, 0.05f, gd, blackCellTexture_.get(), nullptr);
    nameTag_ = std::make_unique<Label>("0", 0, 0, 0.1f, 0.025f, gd, nullptr);
    for (int i = 0; i < NetChatLog::kLines; ++i) {
        auto label = std::make_unique<Label>(" ", 0.02f, 0.05f + 0.024f * static_cast<float>(i), 0.25f, 0.02f, gd,
                                             nullptr);
        label->setTextAlignment(kAlignCentre, kAlignStart);
        chatLabels_[static_cast<size_t>(i)] = std::move(label);
    }
    resumeButton_ = std::make_unique<Button>("Resume", 0.4f, 0.42f, 0.2f, 0.06f, gd, buttonTexture, input);
    retireButton_ = std::make_unique<Button>("Retire", 0.4f, 0.49f, 0.2f, 0.06f, gd, buttonTexture, input);

    standingsTable_ = std::make_unique<CellGrid>(kPilots, 3, gd);
    standingsBackground_ = std::make_unique<CellGrid>(kPilots, 3, gd);
    for (CellGrid* grid : {standingsTable_.get(), standingsBackground_.get()}) {
        grid->setOrigin(0.81f, 0.26f);
        grid->setCellSize(0.06f, 0.04f);
        grid->setColumnWidth(0.03f, 0);
        grid->setColumnWidth(0.04f, 1);
        grid->setColumnWidth(0.1f, 2);
        grid->layout();
    }
    for (int r = 0; r < kPilots; ++r) {
        Button* place = standingsTable_->cell(r, 0);
        if (r < 3) place->setTexture(cupTextures_[static_cast<size_t>(r)].get());
        else place->setText(std::to_string(r + 1).c_str());
        for (int c = 0; c < 3; ++c) {
            standingsTable_->cell(r, c)->setTextScale(1.25f);
            standingsBackground_->cell(r, c)->setTexture(blackCellTexture_.get());
        }
        standingsTable_->cell(r, 2)->setTextAlignment(kAlignCentre, kAlignStart);
    }

    lapTable_ = std::make_unique<CellGrid>(7, 3, gd);
    lapTable_->setOrigin(0.2f, 0.25f);
    lapTable_->setCellSize(0.15f, 0.07f);
    lapTable_->setColumnWidth(0.3f, 1);
    lapTable_->layout();
    const char* headers[3] = {"Lap", "Time", "Rank"};
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 3; ++c) {
            Button* cell = lapTable_->cell(r, c);
            cell->setTexture(blackCellTexture_.get());
            cell->setTextScale(1.5f);
            if (r == 0) cell->setText(headers[c]);
            else if (c == 0) cell->setText(r == 6 ? "Total" : std::to_string(r).c_str());
            else if (c == 1) cell->setText("09:59:999");
        }
    }
    const float debugY[3] = {0.32f, 0.39f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        debugLabels_[i] = std::make_unique<Label>("", 0.69f, debugY[i], 0.3f, 0.04f, gd, nullptr);
        debugLabels_[i]->setTextColours(0xffff0000u, 0);
    }
}

void NetworkRace::releaseElements() {
    panel_.reset();
    resumeButton_.reset();
    retireButton_.reset();
    nameTag_.reset();
    for (std::unique_ptr<Label>& l : chatLabels_) l.reset();
    for (std::unique_ptr<Label>& l : debugLabels_) l.reset();
    standingsTable_.reset();
    standingsBackground_.reset();
    lapTable_.reset();
    blackCellTexture_.reset();
    redCellTexture_.reset();
    for (std::unique_ptr<Texture>& t : cupTextures_) t.reset();
}

void NetworkRace::render() {
    if (paused || !theGraphicsDevice || !theRenderContext || !scene) return;
    Aircraft* own = aircraft[static_cast<size_t>(ownIndex)];
    if (!own) return;
    GraphicsDevice& gd = *theGraphicsDevice;
    RenderContext& context = *theRenderContext;
    applyDisplayMatrices();
    context.beginScene();
    scene->renderEnvironmentMap(context, 0);
    gd.clearTargetAndZBuffer(scene->light().clearColour, 1.0f);
    context.setProjectionTransform(projection);
    Vec3 eye, target, up{0, 1, 0};
    if (countdownElapsedMs < countdownLengthMs) {
        eye = introEye_;
        target = introEye_ + introDirection_;
        up = introUp_;
    } else if (finished) {
        const Vec3 centre = own->part(0) ? own->part(0)->bodyPosition() : own->position();
        const float angle = static_cast<float>(resultsMs) * 0.02f * kPi / 180;
        eye = centre + Vec3{-8 * std::sin(angle), 0, -8 * std::cos(angle)};
        target = centre;
    } else {
        const int pilot = std::clamp(cameraPilot, 0, kPilots - 1);
        const PilotCameraView& v = scene->camera(pilot).views[static_cast<size_t>(std::clamp(viewType(pilot), 0, 3))];
        eye = v.eye;
        target = v.target;
        up = v.up;
    }
    const Matrix view = matrixLookAtLH(eye, target, up);
    context.setViewTransform(view);
    scene->render(view, eye, target, up);
    restorePhysicsMatrices();

    if (finished) {
        if (trophyStage) drawTrophy(racePlace[static_cast<size_t>(ownIndex)], resultsMs);
        else if (lapStage) drawLapTable();
    } else {
        const auto a = static_cast<int32_t>(hudAlpha);
        drawNameTags(view);
        drawChatLog();
        drawMessageText();
        drawHorizon(a, *own, ownIndex);
        for (int i = 0; i < pilotCount; ++i)
            if (aircraft[static_cast<size_t>(i)] && i != ownIndex)
                drawMapBlip(0x0000ffu | static_cast<uint32_t>(a) << 24, *aircraft[static_cast<size_t>(i)]);
        drawMapBlip(0xff0000u | static_cast<uint32_t>(a) << 24, *own);
        setHudColours(a);
        drawStandings();
        drawFlash();
        if (raceRunning && announceAlpha != 0 && announcement) {
            announcement->setText(announcementText.c_str());
            announcement->draw(&gd, 0x00ffffffu | announceAlpha);
        }
        if (exitMenuShown && panel_) {
            panel_->setPosition(0.25f, 0.35f);
            panel_->setSize(0.5f, 0.3f);
            panel_->draw(&gd, 0xaaffffffu);
            drawButton(resumeButton_.get());
            drawButton(retireButton_.get());
        }
        if (debugDisplayOn) drawDebug();
    }
    context.endScene();
}

void NetworkRace::drawNameTags(const Matrix& view) {
    (void)view;
    if (!nameTag_ || !theGraphicsDevice) return;
    const auto alpha = static_cast<uint32_t>(hudAlpha) << 24;
    for (int i = 0; i < pilotCount; ++i) {
        Aircraft* a = aircraft[static_cast<size_t>(i)];
        if (!a || i == ownIndex) continue;
        Vec2 at;
        worldToScreen(at, *a, displayMatrix[static_cast<size_t>(i)]);
        if (at.x < 0 || at.y < 0) continue;
        nameTag_->setText(pilotNames[static_cast<size_t>(i)].c_str());
        nameTag_->setTextColours(kPilotColours[i] | alpha, 0x333333u | alpha);
        nameTag_->setPosition(at.x - nameTag_->getWidth() / 2, at.y - 0.082f);
        nameTag_->draw(theGraphicsDevice, kPilotColours[i] | alpha);
    }
}

void NetworkRace::drawChatLog() {
    if (!theGraphicsDevice) return;
    for (int i = 0; i < chatLog.count(); ++i)
        if (Label* l = chatLabels_[static_cast<size_t>(i)].get()) l->draw(theGraphicsDevice, chatLog.line(i).colour);
}

void NetworkRace::drawStandings() {
    if (!standingsTable_ || !standingsBackground_) return;
    const float a = static_cast<float>(hudAlpha) / 255;
    const uint32_t placeColours[3] = {0xffd025u, 0x777a84u, 0xb07030u};
    for (int i = 0; i < pilotCount; ++i) {
        const int row = std::clamp(rankOf(i) - 1, 0, kPilots - 1);
        standingsTable_->cell(row, 1)->setTexture(thumbnails_[static_cast<size_t>(i)].get());
        standingsTable_->cell(row, 2)->setText(pilotNames[static_cast<size_t>(i)].c_str());
        for (int c = 0; c < 3; ++c) {
            Button* back = standingsBackground_->cell(row, c);
            back->setTexture(i == ownIndex ? redCellTexture_.get() : blackCellTexture_.get());
            back->setVertexColour(withAlpha(0xffffffu, a * (row % 2 == 0 ? 153.0f : 119.0f)));
            const uint32_t text = row < 3 ? placeColours[row] : 0xffffffu;
            standingsTable_->cell(row, c)->setTextColours(withAlpha(text, a * 255), withAlpha(0x333333u, a * 255));
            standingsTable_->cell(row, c)->setVertexColour(withAlpha(0xffffffu, a * 255));
        }
    }
    standingsBackground_->draw();
    standingsTable_->draw();
}

void NetworkRace::drawLapTable() {
    if (!lapTable_) return;
    const int own = ownIndex;
    const int laps = progress.lapCount();
    const bool blinkOn = (lapStageMs / 250) % 2 == 0;
    const int bestLap = progress.bestLap(own);
    const int L = std::clamp(landscape, 0, 3), C = std::clamp(courseVariant, 0, 3);
    const int bestLapMs = progress.lapTimeMs(own, bestLap);
    for (int r = 0; r < 7; ++r) {
        const float t = std::clamp((static_cast<float>(lapStageMs) - 400.0f * static_cast<float>(r)) * 0.001f, 0.0f,
                                   1.0f);
        for (int c = 0; c < 3; ++c) {
            Button* cell = lapTable_->cell(r, c);
            if (r >= 1 && r <= 5 && c > 0) {
                const int lap = r - 1;
                if (lap < laps) {
                    cell->setText(c == 1 ? formatRaceTime(progress.lapTimeMs(own, lap)).c_str()
                                         : placeText(progress.lapPlace(own, lap)).c_str());
                    cell->setFont(c == 1 ? kFontSlotTime : kFontSlotPosition);
                    cell->setTextScale(0.65f);
                } else {
                    cell->setText("-");
                    cell->setFont(kFontSlotNormal);
                    cell->setTextScale(1.5f);
                }
            } else if (r == 6 && c > 0) {
                cell->setText(c == 1 ? formatRaceTime(progress.finishMs(own)).c_str()
                                     : placeText(racePlace[static_cast<size_t>(own)]).c_str());
            }
            uint32_t text = 0xffffffu;
            const bool record = (r == bestLap + 1 && theGameSettings.bestLapMs[L][C] >= bestLapMs) ||
                                (r == 6 && theGameSettings.bestCourseMs[L][C] >= progress.finishMs(own));
            if (record && blinkOn && c > 0) text = 0xff0000u;
            cell->setVertexColour(withAlpha(0xffffffu, t * ((r + c) % 2 == 0 ? 153.0f : 119.0f)));
            cell->setTextColours(withAlpha(text, t * 255), withAlpha(0, t * 255));
        }
    }
    lapTable_->draw();
}

void NetworkRace::drawDebug() {
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd || !scene) return;
    char text[256];
    auto line = [&](int y, uint32_t colour) { gd->drawText(text, 10, y, colour); };
    auto fps = [](int ms) { return 1000.0 / std::max(1, ms); };
    const uint32_t green = 0xff00ff00u, yellow = 0xffffff00u;
    for (int p = 0; p < 2 && p < pilotCount; ++p) {
        const Aircraft* a = aircraft[static_cast<size_t>(p)];
        const Vec3 v = a && a->part(0) ? a->part(0)->bodyPosition() : Vec3{};
        std::snprintf(text, sizeof text, "P%d: %.2f %.2f %.2f", p + 1, static_cast<double>(v.x),
                      static_cast<double>(v.y), static_cast<double>(v.z));
        line(210 + 15 * p, green);
    }
    std::snprintf(text, sizeof text, "Pos Gaps (-/+): %.d ms", sendClock.posPeriodMs);
    line(245, green);
    std::snprintf(text, sizeof text, "Update: %d", scene->stepCounter());
    line(265, green);
    std::snprintf(text, sizeof text, "Last Update: %d", scene->lastPositionStep());
    line(280, green);
    std::snprintf(text, sizeof text, "Frame Time: %d ms  FPS %.1f  (Real: %d ms  FPS %.1f)", frameMs, fps(frameMs),
                  realFrameMs, fps(realFrameMs));
    line(300, green);
    std::snprintf(text, sizeof text, "Physics Time: %d ms  FPS %.1f", physicsMs, fps(physicsMs));
    line(315, green);
    std::snprintf(text, sizeof text, "Render Time: %d ms  FPS %.1f", renderMs, fps(renderMs));
    line(330, green);
    std::snprintf(text, sizeof text, "Net Time: %d ms  FPS %.1f", netMs, fps(netMs));
    line(345, green);
    std::snprintf(text, sizeof text, "Net Stats (KB/s): Sent %.2f (max: %.2f)  Received: %.2f (max: %.2f)",
                  traffic.sentAverage / 1024, traffic.sentHighest / 1024, traffic.receivedAverage / 1024,
                  traffic.receivedHighest / 1024);
    line(365, green);
    std::snprintf(text, sizeof text, "Position Error: %.3f (max %.3f - Q to reset)", static_cast<double>(positionError),
                  static_cast<double>(maxPositionError));
    line(380, green);
    Aircraft* own = aircraft[static_cast<size_t>(ownIndex)];
    std::snprintf(text, sizeof text, "Edge Distance: %.1f",
                  own ? static_cast<double>(distanceToAreaEdge(*own, *scene)) : 0.0);
    line(400, yellow);
    std::snprintf(text, sizeof text, "LAG steps: %d", lagSteps);
    line(420, yellow);
    const std::string* texts[3] = {&inputDebugText, &posDebugText, &netDebugText};
    for (int i = 0; i < 3; ++i) {
        if (!debugLabels_[i]) continue;
        debugLabels_[i]->setText(texts[i]->c_str());
        debugLabels_[i]->draw(gd, 0xffff0000u);
    }
}
