#pragma once
// The common base of the race modes: the fixed 20 ms physics step driven by
// the frame time, the 7000 ms countdown, input read once per frame and the
// bound actions turned into the four flight controls, the camera views and
// their zoom keys, and the wind, sound and landscape set-up of the race's
// physics scene. The modes add their aircraft, checkpoints and drawing.
//
// A screen made with `kNoDevice` loads no HUD resources and needs no
// graphics device: the frame loop, countdown, input mapping, views and zoom
// then run as they do in a race, which is how they are tested.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/InputSources.h"
#include "engine/system/GameSettings.h"
#include "engine/ui/Screen.h"
#include "game/race/RaceHud.h"
#include "platform/math/MathTypes.h"

class PhysicsScene;
class Aircraft;
class Texture;
class ScreenElement;
class Label;
class DialGauge;
class Mesh;
class SoundBuffer;
class MusicPlaylist;

class RaceScreen : public Screen {
public:
    enum DeviceUse { kWithDevice, kNoDevice };
    explicit RaceScreen(DeviceUse use = kWithDevice);
    ~RaceScreen() override;

    Result load() override;
    void release() override;
    int32_t run() override;
    void pollInput() override;
    // The debug keys; Escape's press is left in `escapePressed`.
    void handleInput() override;
    void update() override;

    // The modes' hooks around each step.
    virtual void onStep(float dt) { (void)dt; }
    virtual void onAfterStep() {}
    virtual void stepControls() {}
    virtual void stepCheckpoints() {}
    virtual void restart() {}

    // Loads the landscape into `scene`: 0, or D3DERR_NOTAVAILABLE when it
    // does not load or its course has more checkpoints than a lap holds.
    virtual Result setupScene();
    // What every mode's setupScene loads first: the course `landscape`,
    // `courseVariant` into `scene` as a physics scene of 1 to
    // RaceProgress::kMaxCheckpoints checkpoints. On failure `scene` is empty,
    // `why` names what failed and D3DERR_NOTAVAILABLE is returned.
    Result loadCourseScene(std::string& why);
    // What every mode does after setupScene: pilot 0's view and start
    // point, zoom distances and wind from the settings.
    void setupViewAndStart();
    // Pilot 0's start index for the Start Position setting: the setting when
    // 0 or less (-1 the scene's special start point), else 0.
    static int startIndexFor(int startPosition) { return startPosition <= 0 ? startPosition : 0; }

    // The countdown, before `update`: its clock and the HUD fade; then,
    // after `update`, its sounds and the intro camera.
    void advanceCountdown();
    void countdownSounds();
    // Back to the start of the countdown: no steps, the HUD hidden.
    void resetCountdown();

    bool isActionPressed(int action) const;
    bool isActionDown(int action) const;
    int32_t actionAxis(int action) const;
    void keyboardFlying(InputSource source);
    void mapControls();
    void mapControl(int32_t& out, int32_t keyboardValue, int first, int second, bool flip) const;

    void setView(int viewType, bool announce);
    void zoomIn(int pilot);
    void zoomOut(int pilot);
    void zoomInFirstPilot() { zoomIn(0); }
    void zoomOutFirstPilot() { zoomOut(0); }
    void cycleView();
    int viewType(int pilot) const;
    void setViewType(int pilot, int type);

    void applyWindSettings();
    void applySoundVolumes();
    void updateListener(int pilot, Aircraft& aircraft);
    void updatePrecipitation();
    // Windowed only: while a network race runs the window cannot be closed,
    // minimised, maximised or resized; unlock gives all four back.
    void lockWindow();
    void unlockWindow();

    // Message line: the restart prompt beats the frame-rate notice.
    void drawMessages();
    // Draws the flash overlay while a flash runs.
    void drawFlash();
    void resetBlink() { blink.reset(); }
    // The mouse pointer for the pause and results menus (full screen only).
    void showPointer();
    void hidePointer();
    void advanceBlink(int32_t ms) { blink.advance(ms); }

    // --- Head-up display (drawn by the modes; nothing without a device) ---
    // Colours and draws the time block and the checkpoint arrow.
    void setHudColours(int32_t alpha);
    // The horizon in the cockpit view, the speedometer and the course map.
    void drawHorizon(int32_t alpha, Aircraft& aircraft, int pilot);
    void drawMapBlip(uint32_t colour, Aircraft& aircraft);
    void updateCheckArrow(Vec3 eye, Vec3 front, Vec3 target);
    void drawMessageText();
    // The spinning cup for place 1..3, `ms` after the finish.
    void drawTrophy(int place, int32_t ms);
    // The aircraft's main part through `matrix` onto the screen in
    // fractions of the back buffer; -1 when it is not drawable.
    void worldToScreen(Vec2& out, Aircraft& aircraft, const Matrix& matrix);
    static float pitchDegrees(const Aircraft& aircraft);
    static float bankDegrees(const Aircraft& aircraft);
    float arrowHeading = 0;

    std::unique_ptr<Label> lapCounter, raceTimeValue, lapTimeValue, checkpointTimeValue, messageLabel,
        announcement;

    // --- State the modes read and write --------------------------------
    std::unique_ptr<PhysicsScene> scene;
    int32_t landscape = 0;
    int32_t courseVariant = 0;
    bool photoLandscape = false;
    float aspectRatio = 4.0f / 3.0f;
    Matrix projection;
    float fieldOfView = 0.7853982f;  // vertical, radians

    int32_t frameMs = 0, realFrameMs = 0;
    uint32_t lastClockMs = 0;
    int32_t stepAccumulatorMs = 0;
    int32_t stepsThisFrame = 0, steppedMs = 0;
    int32_t totalMs = 0, frameCount = 0, stepCount = 0;
    int32_t physicsMs = 0, renderMs = 0;
    int32_t countdownElapsedMs = 0, countdownLengthMs = 7000;
    bool raceRunning = false;
    int32_t hudAlpha = 0;
    int32_t checkpointMessageMs = 0, checkpointMessageLengthMs = 5000;
    int32_t restMs = 0, restLimitMs = 2000;
    int32_t zoomRepeatMs = 0, zoomRepeatPeriodMs = 40;
    int32_t announceMs = 3000;
    uint32_t announceAlpha = 0;
    std::string announcementText;
    hud::Blink blink;
    int32_t slowFrameMs = 0, slowFrameLimitMs = 5000;
    bool lowFrameRateNotice = false;
    int32_t keyAileron = 0, keyElevator = 0, keyRudder = 0, keyThrottle = 0;
    float keyRampRate = 4.5454545f;
    int32_t aileronOut = 0, elevatorOut = 0, rudderOut = 0, throttleOut = 0;
    float cupAngle = 0;
    std::string messageText;
    bool escapePressed = false;

    // "endscene.kww", "checkpointSound.wav", "starting.wav", "start.wav",
    // "winningSound1.wav", "winningSound2.wav"; loaded once, while sound is
    // on and there is a sound device, and deleted with the screen.
    // Made by the first load with sound on and kept over releases.
    std::unique_ptr<MusicPlaylist> music;
    SoundBuffer* endSound = nullptr;
    SoundBuffer* checkpointSound = nullptr;
    SoundBuffer* countdownBeep = nullptr;
    SoundBuffer* startSound = nullptr;
    SoundBuffer* winSound1 = nullptr;
    SoundBuffer* winSound2 = nullptr;

    // Sounds the countdown played (tests and tools read them).
    int32_t beepsPlayed = 0;
    int32_t startSoundsPlayed = 0;

protected:
    DeviceUse deviceUse_;
    // The HUD's plain cell textures and the cups of places 1..3 (null before
    // load, without a device, or for another place), for the modes' tables.
    Texture* blackTexture() const { return blackTexture_.get(); }
    Texture* redTexture() const { return redTexture_.get(); }
    Texture* cupTexture(int place) const { return place >= 1 && place <= 3 ? cupTextures_[place - 1].get() : nullptr; }

private:
    // The loading button on black, presented twice.
    void showLoading();
    Result loadHud();
    void releaseHud();

    std::unique_ptr<Texture> blackTexture_, redTexture_, cupTextures_[3], envTexture_, hBarTexture_, tapeTexture_,
        targetTexture_, speedoTexture_, needleTexture_, arrowTexture_, blipTexture_, courseMapTexture_;
    std::unique_ptr<Mesh> cupMesh_;
    std::unique_ptr<ScreenElement> fadeOverlay_, flashOverlay_, checkArrow_, horizonBar_, pitchTape_, gunTarget_,
        courseMap_, mapBlip_, timePanel_;
    std::unique_ptr<DialGauge> speedometer_;
    std::unique_ptr<Label> lapCaption_, raceTimeCaption_, lapTimeCaption_;

    // direction +1 zooms in: a narrower view or a nearer camera.
    void zoom(int pilot, int action, int direction);

    int lastBeepSecond_ = -1;
    bool startPlayed_ = false;
    int viewTypes_[8] = {3, 3, 3, 3, 3, 3, 3, 3};  // without a scene
};

// The view's name: language texts 345-348 for 0-3, "View Ahead" for 8.
std::string viewName(int viewType);
