#include "game/race/RaceScreen.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/input/BindingText.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialGauge.h"
#include "engine/sound/MusicPlaylist.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/ScreenHost.h"
#include "flight/aircraft/Aircraft.h"
#include "game/race/RaceProgress.h"
#include "game/raceutil/RaceUtilities.h"
#include "flight/physics/FlightSceneMakers.h"
#include "flight/physics/PhysicsScene.h"
#include "platform/math/Maths.h"
#include "platform/shell/WindowFrame.h"
#include "platform/window/Window.h"
#include "world/scene/LandscapeLoader.h"
#include "world/scene/Precipitation.h"

namespace {

constexpr int kStepMs = 20;
constexpr int kMaxFrameMs = 100;
constexpr float kPi = 3.14159265358979f;
constexpr int kEscapeScanCode = 1;

const InputBinding& binding(int action) {
    return theGameSettings.bindings[static_cast<size_t>(std::clamp(action, 0, kGameActionCount - 1))];
}

bool isAxisHalf(int action) { return binding(action).kind == InputBinding::ChannelHalf; }
bool isPositiveHalf(int action) { return (static_cast<uint32_t>(binding(action).code) & 0x10000u) != 0; }

// A held pair of keys moves an axis by rate; neither returns it toward 0.
void rampAxis(int32_t& axis, bool down, bool up, int32_t rate) {
    if (down) axis -= rate;
    if (up) axis += rate;
    if (!down && !up) {
        if (axis > rate) axis -= rate;
        else if (axis < -rate) axis += rate;
        else axis = 0;
    }
    axis = std::clamp(axis, -1000, 1000);
}

// The full-screen cursor through the program's graphics device.
class RaceCursorDevice final : public CursorDevice {
public:
    bool fullScreen() const override { return theGameSettings.windowed == 0; }
    void hideDeviceCursor() override {
        if (theGraphicsDevice && theGraphicsDevice->getD3DDevice()) theGraphicsDevice->getD3DDevice()->showCursor(false);
    }
    void showDeviceCursorFromIcon() override {
        if (theGraphicsDevice && theGraphicsDevice->getD3DDevice()) theGraphicsDevice->getD3DDevice()->showCursor(true);
    }
};

}  // namespace

std::string viewName(int viewType) {
    switch (viewType) {
        case 0: return languageTable.text(345);
        case 8: return "View Ahead";
        case 1: return languageTable.text(346);
        case 2: return languageTable.text(347);
        case 3: return languageTable.text(348);
        default: return "Unknown View";
    }
}

RaceScreen::RaceScreen(DeviceUse use) : deviceUse_(use) {}

RaceScreen::~RaceScreen() {
    RaceScreen::release();
    for (SoundBuffer** s : {&endSound, &checkpointSound, &countdownBeep, &startSound, &winSound1, &winSound2}) {
        delete *s;
        *s = nullptr;
    }
}

Result RaceScreen::load() {
    announceMs = 3000;
    stepCount = 0;
    if (theScreenHost) lastClockMs = theScreenHost->now();
    if (deviceUse_ == kWithDevice) {
        RaceCursorDevice cursor;
        hideCursor(cursor);
        Result r = Screen::load();
        if (r == RC_OK) showLoading();
        if (r == RC_OK) r = loadHud();
        if (r != RC_OK) return r;
        if (theGraphicsDevice && theGraphicsDevice->getBackBufferHeight() > 0)
            aspectRatio = static_cast<float>(theGraphicsDevice->getBackBufferWidth()) /
                          static_cast<float>(theGraphicsDevice->getBackBufferHeight());
        if (theGameSettings.soundOn && theSoundDevice) {
            // The playlist reads "music" below the current folder.
            if (!programFolder.empty() && ::chdir(programFolder.c_str()) != 0) return RC_FAIL;
            if (!music) {
                music = std::make_unique<MusicPlaylist>();
                music->load();
                music->setVolume(theGameSettings.musicVolume);
                music->startFade(65, theGameSettings.musicVolume, 2000);
            }
            loadSample(endSound, "endscene.kww");
            loadSample(checkpointSound, "checkpointSound.wav");
            loadSample(countdownBeep, "starting.wav");
            loadSample(startSound, "start.wav");
            loadSample(winSound1, "winningSound1.wav");
            loadSample(winSound2, "winningSound2.wav");
            if (endSound) endSound->setVolume(theGameSettings.musicVolume);
        }
        openControllerDevices();
    }
    return RC_OK;
}

void RaceScreen::showLoading() {
    if (!theGraphicsDevice || !theRenderContext || !theScreenHost) return;
    Button loading(languageTable.text(234).c_str(), 0.4f, 0.45f, 0.2f, 0.075f, theGraphicsDevice, buttonTexture,
                   nullptr);
    loading.setTextScale(1.3f);
    // Twice, so both buffers of a flipping chain show it.
    for (int i = 0; i < 2; ++i) {
        theRenderContext->beginScene();
        theGraphicsDevice->clearTargetAndZBuffer(0xff000000u, 1.0f);
        drawButton(&loading);
        theRenderContext->endScene();
        theGraphicsDevice->present();
    }
}

void RaceScreen::showPointer() {
    RaceCursorDevice cursor;
    showCursor(cursor);
}

void RaceScreen::hidePointer() {
    RaceCursorDevice cursor;
    hideCursor(cursor);
}

void RaceScreen::release() {
    scene.reset();
    releaseHud();
    if (deviceUse_ == kWithDevice) {
        Screen::release();
        RaceCursorDevice cursor;
        showCursor(cursor);
    }
}

int32_t RaceScreen::run() {
    int32_t r = Screen::run();
    // No key edge of the race leaks into the next screen.
    pollInput();
    pollInput();
    if (deviceUse_ == kWithDevice && theGraphicsDevice && theGraphicsDevice->getD3DDevice()) {
        GfxDevice* device = theGraphicsDevice->getD3DDevice();
        device->setTextureStageState(0, GFXTSS_MAGFILTER, GFXTEXF_LINEAR);
        device->setTextureStageState(0, GFXTSS_MINFILTER, GFXTEXF_LINEAR);
    }
    return r;
}

void RaceScreen::pollInput() {
    if (theInputManager) updateInputFrame(static_cast<uint32_t>(frameMs));
    mapControls();
}

void RaceScreen::handleInput() {
    checkDebugKeys();
    escapePressed = theInputManager && theInputManager->wasKeyPressed(kEscapeScanCode);
}

void RaceScreen::update() {
    uint32_t clock = theScreenHost ? theScreenHost->now() : lastClockMs;
    if (paused) {
        lastClockMs = clock;
        ++frameCount;
        return;
    }
    // Unsigned difference: a clock that wraps still gives the right delta.
    auto delta = static_cast<int32_t>(clock - lastClockMs);
    frameMs = realFrameMs = delta;
    zoomRepeatMs += delta;
    lastClockMs = clock;
    frameMs = std::min(frameMs, kMaxFrameMs);
    if (raceRunning) stepAccumulatorMs += frameMs;
    totalMs += frameMs;
    zoomRepeatMs = std::min(zoomRepeatMs, zoomRepeatPeriodMs);

    stepsThisFrame = stepAccumulatorMs / kStepMs;
    steppedMs = stepsThisFrame * kStepMs;
    if (raceRunning) {
        for (int i = 0; i < stepsThisFrame; ++i) {
            stepControls();
            onStep(0.02f);
            if (scene) {
                scene->step(0.02f);
                scene->updateCameras();
            }
            stepAccumulatorMs -= kStepMs;
            stepCheckpoints();
            ++stepCount;
            onAfterStep();
        }
    }
    if (scene) scene->updateObjects(static_cast<float>(stepsThisFrame) * 0.02f);

    announceMs += frameMs;
    announceAlpha = static_cast<uint32_t>(hud::announceAlpha(announceMs)) << 24;
    ++frameCount;
    cupAngle += static_cast<float>(frameMs) * 45 * 0.001f;
}

void RaceScreen::advanceCountdown() {
    if (paused) return;
    countdownElapsedMs += frameMs;
    if (countdownElapsedMs >= countdownLengthMs) raceRunning = true;
    hudAlpha = hud::fadeAlpha(countdownElapsedMs);
}

void RaceScreen::countdownSounds() {
    if (paused || countdownElapsedMs >= countdownLengthMs) return;
    if (countdownElapsedMs > countdownLengthMs - 100) {
        if (!startPlayed_) {
            startPlayed_ = true;
            ++startSoundsPlayed;
            playSample(startSound);
        }
    } else if (countdownElapsedMs % 1000 <= 100 && countdownElapsedMs >= 4000) {
        // One beep a second, however many frames fall in its first 100 ms.
        int second = countdownElapsedMs / 1000;
        if (second != lastBeepSecond_) {
            lastBeepSecond_ = second;
            ++beepsPlayed;
            playSample(countdownBeep);
        }
    }
}

void RaceScreen::resetCountdown() {
    countdownElapsedMs = 0;
    raceRunning = false;
    hudAlpha = 0;
    stepAccumulatorMs = 0;
    lastBeepSecond_ = -1;
    startPlayed_ = false;
}

bool RaceScreen::isActionPressed(int action) const { return wasBindingPressed(binding(action)); }

bool RaceScreen::isActionDown(int action) const { return isBindingDown(binding(action)); }

int32_t RaceScreen::actionAxis(int action) const {
    if (!isAxisHalf(action)) return 0;
    return static_cast<int32_t>(bindingValue(binding(action)));
}

void RaceScreen::keyboardFlying(InputSource source) {
    auto rate = static_cast<int32_t>(static_cast<float>(steppedMs) * keyRampRate);
    rampAxis(keyElevator, isActionDown(kActionElevatorMinus), isActionDown(kActionElevatorPlus), rate);
    rampAxis(keyAileron, isActionDown(kActionAileronMinus), isActionDown(kActionAileronPlus), rate);
    rampAxis(keyRudder, isActionDown(kActionRudderMinus), isActionDown(kActionRudderPlus), rate);
    if (isActionDown(kActionThrottleUp)) keyThrottle += rate / 2;
    if (isActionDown(kActionThrottleDown)) keyThrottle -= rate / 2;
    keyThrottle = std::clamp(keyThrottle, -1000, 1000);

    ChannelCalibration& keyboard = theGameSettings.calibrations[kSourceKeyboard];
    if (source <= kSourceKeyboard) {
        keyboard.setControlValue(3, static_cast<float>(keyElevator));
        keyboard.setControlValue(4, static_cast<float>(keyAileron));
        keyboard.setControlValue(2, static_cast<float>(keyRudder));
        keyboard.setControlValue(1, static_cast<float>(keyThrottle));
    } else if (source >= kSourceFirstController && source < kInputSourceCount && theInputManager &&
               theInputManager->controllerAxisCount(source - kSourceFirstController) <= 2) {
        theGameSettings.calibrations[static_cast<size_t>(source)].setControlValue(1, static_cast<float>(keyThrottle));
    }
}

void RaceScreen::mapControls() {
    mapControl(throttleOut, keyThrottle, kActionThrottleUp, kActionThrottleDown, true);
    mapControl(elevatorOut, -keyElevator, kActionElevatorMinus, kActionElevatorPlus, true);
    mapControl(aileronOut, -keyAileron, kActionAileronPlus, kActionAileronMinus, false);
    mapControl(rudderOut, keyRudder, kActionRudderPlus, kActionRudderMinus, true);
}

void RaceScreen::mapControl(int32_t& out, int32_t keyboardValue, int first, int second, bool flip) const {
    if (isAxisHalf(first)) {
        int32_t v = actionAxis(first);
        out = (isPositiveHalf(first) == flip) ? v : -v;
    } else if (isAxisHalf(second)) {
        int32_t v = actionAxis(second);
        out = (isPositiveHalf(second) == flip) ? -v : v;
    } else {
        out = keyboardValue;
    }
}

int RaceScreen::viewType(int pilot) const {
    pilot = std::clamp(pilot, 0, 7);
    return scene ? scene->camera(pilot).viewType : viewTypes_[pilot];
}

void RaceScreen::setViewType(int pilot, int type) {
    pilot = std::clamp(pilot, 0, 7);
    if (scene) scene->camera(pilot).viewType = type;
    viewTypes_[pilot] = type;
}

void RaceScreen::setView(int type, bool announce) {
    fieldOfView = kPi / 4;
    if (type == 0 || type == 8) fieldOfView = kPi / (static_cast<float>(theGameSettings.fieldOfView) * 0.1f);
    announcementText = viewName(type);
    float nearPlane = scene ? scene->view().nearPlane : 0.2f, farPlane = scene ? scene->view().farPlane : 10000;
    projection = matrixPerspectiveFovLH(fieldOfView, aspectRatio, nearPlane, farPlane);
    if (theRenderContext && deviceUse_ == kWithDevice) theRenderContext->setProjectionTransform(projection);
    if (scene) {
        scene->view().fieldOfView = fieldOfView;
    }
    if (announce) {
        if (announcement) announcement->setText(announcementText.c_str());
        announceMs = 0;
    }
}

void RaceScreen::zoom(int pilot, int action, int direction) {
    if (!isActionDown(action)) return;
    const int type = viewType(pilot);
    if (type == 3) return;
    char text[128];
    if (type == 0 || type == 8) {
        if (zoomRepeatMs >= zoomRepeatPeriodMs / 2) {
            theGameSettings.fieldOfView = std::clamp(theGameSettings.fieldOfView + direction, 20, 150);
            zoomRepeatMs = 0;
            setView(type, false);
        }
        std::snprintf(text, sizeof text, "%s %d %%", languageTable.text(350).c_str(),
                      static_cast<int>(static_cast<float>(theGameSettings.fieldOfView) * 2.5f));
    } else if (type == 1 || type == 2) {
        float& distance = type == 1 ? theGameSettings.standZoom : theGameSettings.chaseDistance;
        if (zoomRepeatMs >= zoomRepeatPeriodMs) {
            distance = std::clamp(distance - static_cast<float>(direction), 5.0f, 100.0f);
            zoomRepeatMs = 0;
        }
        std::snprintf(text, sizeof text, "%s %.0f metres", languageTable.text(type == 1 ? 351 : 352).c_str(),
                      static_cast<double>(distance));
    } else {
        std::snprintf(text, sizeof text, "Unknown View");
    }
    if (scene) {
        scene->setFollowDistance(theGameSettings.standZoom);
        scene->setChaseDistanceSquared(theGameSettings.chaseDistance * theGameSettings.chaseDistance);
    }
    if (zoomRepeatMs == 0) {
        announcementText = text;
        announceMs = 0;
    }
}

void RaceScreen::zoomIn(int pilot) { zoom(pilot, kActionZoomIn, +1); }

void RaceScreen::zoomOut(int pilot) { zoom(pilot, kActionZoomOut, -1); }

void RaceScreen::cycleView() {
    if (!isActionPressed(kActionChangeView)) return;
    int type;
    if (scene) {
        type = scene->nextCameraView(0);
    } else {
        int now = viewTypes_[0];
        type = now >= 3 ? 2 : now + 1;
        viewTypes_[0] = type;
    }
    setView(type, true);
    theGameSettings.viewSettings.view = type;
}

Result RaceScreen::setupScene() { return GFXERR_NOTAVAILABLE; }

Result RaceScreen::loadCourseScene(std::string& why) {
    scene.reset();
    if (landscape < 0 || landscape >= kCourseCount) {
        why = "no landscape number " + std::to_string(landscape);
        return GFXERR_NOTAVAILABLE;
    }
    if (!theRenderContext) {
        why = "no render context";
        return GFXERR_NOTAVAILABLE;
    }
    std::unique_ptr<Scene> loaded;
    if (!loadLandscape(*theRenderContext, programFolder, courseName(landscape), courseVariant, false,
                       landscapeLoadOptions(theGameSettings, false), theSoundDevice, flightSceneMakers(), loaded,
                       why)) {
        why = "the landscape " + courseName(landscape) + " does not load: " + why;
        return GFXERR_NOTAVAILABLE;
    }
    auto* physics = dynamic_cast<PhysicsScene*>(loaded.get());
    if (!physics) {
        why = "the landscape did not load into a physics scene";
        return GFXERR_NOTAVAILABLE;
    }
    loaded.release();
    scene.reset(physics);
    const int checkpoints = scene->checkpointCount();
    if (checkpoints == 0 || checkpoints > RaceProgress::kMaxCheckpoints) {
        char text[256];
        std::snprintf(text, sizeof text, "%s course %d has %d checkpoints; a race takes 1 to %d",
                      courseName(landscape).c_str(), courseVariant + 1, checkpoints, RaceProgress::kMaxCheckpoints);
        why = text;
        scene.reset();
        return GFXERR_NOTAVAILABLE;
    }
    return RC_OK;
}

void RaceScreen::setupViewAndStart() {
    int type = photoLandscape ? 0 : theGameSettings.viewSettings.view % 4;
    setViewType(0, type);
    if (scene && !photoLandscape) {
        scene->setStartSlot(0, startIndexFor(theGameSettings.viewSettings.startPosition));
    }
    setView(type, false);
    if (scene) {
        scene->setFollowDistance(theGameSettings.standZoom);
        scene->setChaseDistanceSquared(theGameSettings.chaseDistance * theGameSettings.chaseDistance);
    }
    applyWindSettings();
}

void RaceScreen::applyWindSettings() {
    if (!scene) return;
    const GameSettings::WindSettings& w = theGameSettings.windSettings;
    WindModel& wind = scene->windModel();
    wind.reset();
    wind.setStrength(static_cast<float>(w.strength));
    wind.setDirection(static_cast<float>(w.direction));
    wind.setVariability(static_cast<float>(w.variability));
    wind.setTurbulence(static_cast<float>(w.turbulence));
    wind.setGradient(static_cast<float>(w.gradient));
    wind.setFalloff(static_cast<float>(w.falloff));
    wind.setPressure(static_cast<float>(w.pressure));
    wind.setThermalFactor(w.thermalStrength);
}

void RaceScreen::applySoundVolumes() {
    if (!scene) return;
    scene->setSoundVolumes();
}

void RaceScreen::updateListener(int pilot, Aircraft& aircraft) {
    if (!scene) return;
    const PilotCameraView& view = scene->camera(std::clamp(pilot, 0, 7)).views[static_cast<size_t>(
        std::clamp(viewType(pilot), 0, 3))];
    if (theSoundDevice && theSoundDevice->listener()) {
        SoundListener* listener = theSoundDevice->listener();
        Vec3 front = view.target - view.eye;
        float length = std::sqrt(front.x * front.x + front.y * front.y + front.z * front.z);
        if (length > 0) front = front * (1 / length);
        const Vec3 v = aircraft.velocity();
        listener->setPosition(Vector3(view.eye.x, view.eye.y, view.eye.z));
        listener->setOrientation(Vector3(front.x, front.y, front.z), Vector3(view.up.x, view.up.y, view.up.z));
        listener->setVelocity(Vector3(v.x, v.y, v.z));
    }
    scene->updatePartSounds();
    scene->updateSounds(view.eye, frameMs);
}

void RaceScreen::updatePrecipitation() {
    if (!scene || !scene->precipitation()) return;
    float dt = raceRunning ? static_cast<float>(stepsThisFrame) * 0.02f : static_cast<float>(frameMs) * 0.001f;
    scene->precipitation()->update(dt);
}

void RaceScreen::drawMessages() {
    messageText.clear();
    if (lowFrameRateNotice && slowFrameMs > slowFrameLimitMs)
        messageText = "Low Frame Rate:\nPlease reduce your graphical settings\nfrom the options->graphics menu";
    if (restMs > restLimitMs) {
        const InputBinding& reset = binding(kActionResetAircraft);
        char text[128];
        std::snprintf(text, sizeof text, "PRESS '%s' TO RESTART", bindingText(reset.kind, reset.code).c_str());
        messageText = text;
    }
}

namespace {
// The window styles of the locked and the normal windowed race: the second
// has the sizing frame.
constexpr uint32_t kLockedWindowStyle = 0x90cb0000u;
constexpr uint32_t kWindowedStyle = 0x90cf0000u;

Window* raceWindow() { return theGraphicsDevice ? theGraphicsDevice->getWindow() : nullptr; }
}  // namespace

void RaceScreen::lockWindow() {
    if (!theGameSettings.windowed) return;
    closeAllowed = minimiseAllowed = maximiseAllowed = resizeAllowed = 0;
    windowedStyle = kLockedWindowStyle;
    if (Window* w = raceWindow()) setResizable(*w, false);
}

void RaceScreen::unlockWindow() {
    if (!theGameSettings.windowed) return;
    windowedStyle = kWindowedStyle;
    closeAllowed = minimiseAllowed = maximiseAllowed = resizeAllowed = 1;
    if (Window* w = raceWindow()) setResizable(*w, true);
}
