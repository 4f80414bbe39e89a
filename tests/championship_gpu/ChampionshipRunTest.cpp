// A championship day and a time trial run by their own loops on a hidden
// window, the player's aircraft flown by its computer pilot. So that the
// tests do not hang on how well the pilot flies, the test's race passes the
// player's next checkpoint every ten steps as well as when it is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <system_error>

#include "engine/input/InputManager.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "flight/aircraft/Aircraft.h"
#include "frontend/menu/MainMenuScreen.h"
#include "game/race/ChampionshipRace.h"
#include "game/race/TimeTrialRace.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/shell/MessageBox.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/Offscreen.h"
#include "tests/support/ScriptedInputManager.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kEscape = 1, kSpace = 57, kEnter = 28, kChangeView = 16;
constexpr int kSiberia = 2;
constexpr int kForcedEvery = 10;

// Passes the player's checkpoints on a timer too.
template <class Race>
class ForcedRace : public Race {
public:
    using Race::Race;
    void stepCheckpoints() override {
        Race::stepCheckpoints();
        if (!this->finished() && ++steps_ % kForcedEvery == 0) pass();
    }

private:
    void pass();
    int steps_ = 0;
};

template <>
void ForcedRace<ChampionshipRace>::pass() {
    checkpointPassed(0);
}

template <>
void ForcedRace<TimeTrialRace>::pass() {
    checkpointPassed();
}

class RaceRun : public ::testing::Test {
protected:
    void SetUp() override {
        saved = theGameSettings;
        theGameSettings = GameSettings();
        theGameSettings.firstUse = 0;
        theGameSettings.soundOn = 0;
        programFolder = SD_DIST_DIR;
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        ASSERT_TRUE(std::filesystem::exists(programFolder + "/models/ZI-1/ZI-1.kwm")) << "the content is generated";
        ASSERT_TRUE(loadLanguageFile("English"));
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator(programFolder + "/models", error))
            if (e.is_directory()) aircraftNames.push_back(e.path().filename().string());
        sortNames(aircraftNames);
        for (const auto& e : std::filesystem::directory_iterator(programFolder + "/landscapes/3d", error))
            if (e.is_directory()) landscapeNames.push_back(e.path().filename().string());
        sortNames(landscapeNames);
        window = openHiddenWindow(kWidth, kHeight, "championship test");
        ASSERT_TRUE(window);
        theGraphicsDevice = new GraphicsDevice(window.get());
        ASSERT_EQ(theGraphicsDevice->createDirect3D(), RC_OK);
        ASSERT_EQ(theGraphicsDevice->createDevice(false, 0, 0, true), RC_OK);
        loadBitmapFonts(theGraphicsDevice, programFolder);
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        theRenderContext = new RenderContext(theGraphicsDevice);
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
        setMessageBoxHook([](const MessageBoxRequest&) { return MessageBoxAnswer::Cancel; });
    }

    void TearDown() override {
        setMessageBoxHook(nullptr);
        theScreenHost = nullptr;
        closeScriptedInputManager();
        delete theRenderContext;
        theRenderContext = nullptr;
        delete theGraphicsDevice;
        theGraphicsDevice = nullptr;
        window.reset();
        quitRequested = 0;
        aircraftNames.clear();
        landscapeNames.clear();
        theGameSettings = saved;
    }

    // Each frame is 100 ms (the race's longest): five physics steps.
    void nextFrame(int presents) {
        host.clock += 100;
        std::memset(script->keys, 0, sizeof script->keys);
        std::memset(script->mouse, 0, sizeof script->mouse);
        if (onFrame) onFrame(presents);
        if (presents >= frameLimit) quitRequested = 1;
    }
    void press(int scanCode) { scriptKey(*script, scanCode, true); }
    // With SKIMMERDASH_SCREENSHOTS set to a folder, the frame as NAME.png.
    void keepScreenshot(const std::string& name) const {
        const char* folder = std::getenv("SKIMMERDASH_SCREENSHOTS");
        if (!folder) return;
        std::vector<uint32_t> p = theGraphicsDevice->getD3DDevice()->readRenderTarget();
        if (p.size() != size_t(kWidth) * kHeight) return;
        Image image(kWidth, kHeight);
        for (size_t i = 0; i < p.size(); ++i) image.pixels[i] = p[i] | 0xFF000000u;
        std::vector<uint8_t> png = encodePng(image);
        if (std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".png").c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    void click(float x, float y) {
        theInputManager->setMousePosition(static_cast<int32_t>(x * kWidth), static_cast<int32_t>(y * kHeight));
        scriptMouseButton(*script, 0, true);
    }

    std::unique_ptr<Window> window;
    ScriptedHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::function<void(int)> onFrame;
    int frameLimit = 600;
    GameSettings saved;
};

TEST_F(RaceRun, AChampionshipDayRunsThroughItsResultsAndAReplayToTheNextRace) {
    ChampionshipRace::Points points{};
    ForcedRace<ChampionshipRace> race(points);
    race.landscape = kSiberia;
    race.courseVariant = 0;
    race.raceClass = 0;
    race.setLapCount();
    for (int i = 0; i < ChampionshipRace::kPilots; ++i)
        race.aircraftIndex[static_cast<size_t>(i)] = indexOfName(aircraftNames, i % 2 ? "EZ-2" : "ZI-1");
    race.playerByComputer = true;
    race.saveRecords = false;
    frameLimit = 1200;
    std::vector<int> stagesSeen;
    int finishedAt = -1, menus = 0, liveFinishMs = -1, replayFinishMs = -1;
    ChampionshipRace::Points afterLive{};
    GameSettings recordsAfterLive;
    // Every pilot's position each frame of the race, live and replayed.
    std::vector<std::array<Vec3, 6>> livePath, replayPath;
    onFrame = [&](int frame) {
        if (!race.finished()) {
            finishedAt = -1;
            if (race.raceRunning) {
                std::array<Vec3, 6> at;
                for (int i = 0; i < ChampionshipRace::kPilots; ++i) at[static_cast<size_t>(i)] = race.aircraft(i)->position();
                (race.replaying() ? replayPath : livePath).push_back(at);
            }
            return;
        }
        if (finishedAt < 0) {
            finishedAt = frame;
            (race.replaying() ? replayFinishMs : liveFinishMs) = race.progress().finishMs(0);
        }
        if (menus == 0 && (stagesSeen.empty() || stagesSeen.back() != race.stage())) stagesSeen.push_back(race.stage());
        if (menus == 0 && (frame - finishedAt) % 12 == 10) keepScreenshot("championship_stage" + std::to_string(race.stage()));
        // A key every 1.2 s moves one stage; at the first menu Replay, at
        // the second Next Race.
        if (race.stage() == race_rules::ResultStages::kMenu) {
            if (++menus == 1) {
                afterLive = points;
                recordsAfterLive = theGameSettings;
                click(0.5f, 0.46f);
            } else {
                click(0.5f, 0.39f);
            }
        } else if ((frame - finishedAt) % 12 == 11) {
            press(kSpace);
        }
    };
    const int32_t result = race.run();
    ASSERT_GE(liveFinishMs, 0) << "the day did not finish in " << host.presents << " frames";
    ASSERT_GE(menus, 2) << "no menu after the replay";
    EXPECT_EQ(result, 2);
    EXPECT_EQ(stagesSeen, (std::vector<int>{race_rules::ResultStages::kTrophy, race_rules::ResultStages::kLapTable,
                                             race_rules::ResultStages::kStandings, race_rules::ResultStages::kMenu}));
    // The player finished first; everybody has a place of their own.
    std::array<int, 6> places = race.racePlaces();
    EXPECT_EQ(places[0], 1);
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::accumulate(afterLive.begin(), afterLive.end(), 0), 28);
    EXPECT_EQ(afterLive[0], 10);
    EXPECT_TRUE(race.recordsWritten());
    const GameSettings& s = recordsAfterLive;
    EXPECT_EQ(s.statistics[kStatChampionshipRaces], 1);
    EXPECT_EQ(s.statistics[kStatChampionshipWins], 1);
    EXPECT_EQ(s.statistics[kStatChampionshipLaps], 2);
    EXPECT_EQ(s.championshipPlaces[0][kSiberia][0], 1);
    EXPECT_EQ(s.bestCourseMs[kSiberia][0], liveFinishMs);
    // The replay flies the same race and changes neither points nor records.
    EXPECT_TRUE(race.replaying());
    EXPECT_EQ(replayFinishMs, liveFinishMs);
    ASSERT_EQ(replayPath.size(), livePath.size());
    float replayError = 0;
    for (size_t f = 0; f < livePath.size(); ++f)
        for (size_t i = 0; i < 6; ++i) {
            const Vec3 a = livePath[f][i], b = replayPath[f][i];
            replayError = std::max(replayError, std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                                          (a.z - b.z) * (a.z - b.z)));
        }
    EXPECT_LT(replayError, 0.05f) << "the six aircraft fly the recorded race again";
    EXPECT_EQ(points, afterLive);
    EXPECT_EQ(std::memcmp(theGameSettings.statistics, s.statistics, sizeof s.statistics), 0);
    EXPECT_EQ(theGameSettings.championshipPlaces[0][kSiberia][0], 1);
}

TEST_F(RaceRun, EscapeDuringTheCountdownPausesItAndTheCountdownStandsStill) {
    ChampionshipRace::Points points{};
    ChampionshipRace race(points);
    race.landscape = kSiberia;
    race.courseVariant = 1;
    race.setLapCount();
    race.aircraftIndex.fill(indexOfName(aircraftNames, "ZI-1"));
    race.saveRecords = false;
    int32_t atPause = -1, whilePaused = -1, afterResume = -1;
    bool pausedWhileWaiting = true;
    frameLimit = 60;
    onFrame = [&](int frame) {
        if (frame == 19) press(kEscape);
        if (frame == 21) atPause = race.countdownElapsedMs;
        if (frame > 21 && frame < 40) pausedWhileWaiting = pausedWhileWaiting && race.paused;
        if (frame == 39) whilePaused = race.countdownElapsedMs;
        if (frame == 40) press(kSpace);
        if (frame == 55) afterResume = race.countdownElapsedMs;
    };
    race.run();
    EXPECT_TRUE(pausedWhileWaiting);
    EXPECT_GT(atPause, 0);
    EXPECT_LT(atPause, race.countdownLengthMs);
    EXPECT_EQ(whilePaused, atPause);
    EXPECT_GT(afterResume, whilePaused);
    EXPECT_EQ(race.stepCount, 0) << "nothing flies during the countdown";
    EXPECT_EQ(std::accumulate(points.begin(), points.end(), 0), 0) << "a day left unfinished gives no points";
}

TEST_F(RaceRun, ATimeTrialShowsTheGhostFromTheRunAfterTheFirstFinishOn) {
    ForcedRace<TimeTrialRace> trial;
    trial.aircraftIndex = indexOfName(aircraftNames, "ZI-1");
    trial.landscape = kSiberia;
    trial.courseVariant = 1;
    trial.playerByComputer = true;
    trial.saveRecords = false;
    frameLimit = 1200;
    // The first run, its replay, then a retry against the ghost.
    enum Phase { kFirstRun, kReplay, kRetry } phase = kFirstRun;
    int finishedAt = -1, retriedAt = -1, firstFinishMs = -1, replayFinishMs = -1, ghostSteps = -1;
    bool ghostBeforeFirstFinish = false, ghostInReplay = false, ghostInRetry = false;
    Vec3 ghostEarly{}, ghostLater{};
    onFrame = [&](int frame) {
        if (phase == kRetry) {
            if (frame == retriedAt + 80) {
                ghostInRetry = trial.ghostShown();
                ghostEarly = trial.aircraft(1)->position();
            }
            if (frame == retriedAt + 100) {
                ghostLater = trial.aircraft(1)->position();
                quitRequested = 1;
            }
            return;
        }
        if (!trial.finished()) {
            finishedAt = -1;
            if (phase == kFirstRun) ghostBeforeFirstFinish = ghostBeforeFirstFinish || trial.ghostShown();
            if (phase == kReplay && trial.raceRunning) ghostInReplay = ghostInReplay || trial.ghostShown();
            return;
        }
        if (finishedAt < 0) {
            finishedAt = frame;
            if (phase == kFirstRun) {
                firstFinishMs = trial.progress().finishMs(0);
                ghostSteps = trial.ghostRecorder().stepCount();
            } else {
                replayFinishMs = trial.progress().finishMs(0);
            }
        }
        if (frame == finishedAt + 12) press(kSpace);
        if (trial.menuShown()) {
            if (phase == kFirstRun) {
                click(0.5f, 0.44f);  // Replay
                phase = kReplay;
            } else {
                click(0.5f, 0.51f);  // Retry
                phase = kRetry;
                retriedAt = frame;
            }
        }
    };
    trial.run();
    ASSERT_GE(firstFinishMs, 0) << "the first run did not finish";
    ASSERT_EQ(phase, kRetry) << "no retry after the replay";
    EXPECT_FALSE(ghostBeforeFirstFinish);
    EXPECT_TRUE(ghostInReplay) << "the ghost flies in the replay too";
    EXPECT_EQ(replayFinishMs, firstFinishMs);
    // Neither the replay nor anything after it replaced the ghost or the best time.
    EXPECT_TRUE(trial.hasGhost());
    EXPECT_EQ(trial.progress().bestFinishMs(), firstFinishMs);
    EXPECT_EQ(trial.ghostRecorder().stepCount(), ghostSteps);
    EXPECT_TRUE(ghostInRetry);
    EXPECT_FALSE(trial.replaying());
    const float dx = ghostLater.x - ghostEarly.x, dz = ghostLater.z - ghostEarly.z;
    EXPECT_GT(dx * dx + dz * dz, 1.0f) << "the ghost flies its recorded run";
    EXPECT_EQ(theGameSettings.bestCourseMs[kSiberia][1], firstFinishMs);
}

// As a player would: Championship or Time trial, the aircraft and landscape
// (and course) taken as offered, the race's countdown (where Q changes the
// view), Escape, the pause menu's Exit, and the main menu again.
TEST_F(RaceRun, TheMainMenusGameModesRunARaceAndComeBack) {
    using M = MainMenuScreen;
    struct Case {
        const char* name;
        int button;
        float exitY;  // the pause menu's Exit
    } cases[] = {{"championship", M::kChampionship, 0.53f}, {"time trial", M::kTimeTrial, 0.58f}};
    for (const Case& c : cases) {
        theGameSettings.preferWindowed = 1;
        theGameSettings.aircraftIndex = indexOfName(aircraftNames, "ZI-1");
        theGameSettings.landscapeIndex = kSiberia;
        theGameSettings.viewSettings.view = 3;
        host.presents = 0;
        auto menuButton = [&](int i) {
            click(M::kButtonX[i] + M::kButtonWidth / 2, M::kButtonY[i] + M::kButtonHeight / 2);
        };
        frameLimit = 90;
        onFrame = [&](int frame) {
            switch (frame) {
                case 3: menuButton(c.button); break;
                case 8: press(kEnter); break;   // the aircraft offered
                case 13: press(kEnter); break;  // the landscape offered
                case 30: press(kChangeView); break;
                case 40: press(kEscape); break;
                case 45: click(0.5f, c.exitY); break;
                case 50: menuButton(M::kExit); break;
                default: break;
            }
        };
        MainMenuScreen menu;
        EXPECT_EQ(menu.run(), 0) << c.name;
        EXPECT_EQ(quitRequested, 0) << c.name << ": the menu did not end with its exit button";
        EXPECT_GT(host.presents, 50) << c.name;
        EXPECT_LT(host.presents, 60) << c.name;
        EXPECT_NE(theGameSettings.viewSettings.view, 3) << c.name << ": no race took the view key";
        EXPECT_EQ(theGameSettings.aircraftIndex, indexOfName(aircraftNames, "ZI-1")) << c.name;
        EXPECT_EQ(theGameSettings.statistics[kStatChampionshipRaces], 0) << c.name << ": an exit is no race flown";
        quitRequested = 0;
    }
}

}  // namespace
