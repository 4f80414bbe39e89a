// The main menu and its screens on a real device: scripted clicks and keys
// frame by frame, a scripted clock, a fake display-mode list, a fixture
// settings file, and the menu music on a loopback device. Set
// SKIMMERDASH_SCREENSHOTS to a folder to keep a PNG of every screen visited.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CellGrid.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "frontend/menu/CreditsScreen.h"
#include "frontend/menu/GraphicsOptionsScreen.h"
#include "frontend/menu/MainMenuScreen.h"
#include "frontend/menu/OptionsScreen.h"
#include "frontend/menu/SoundOptionsScreen.h"
#include "frontend/menu/StatisticsScreen.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/Gfx.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/shell/MessageBox.h"
#include "platform/store/SettingsFile.h"
#include "tests/shell/ScriptedHost.h"
#include "tests/support/Offscreen.h"
#include "tools/kwimage/KwImageWriter.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1, kEnter = 28;

struct Held {
    std::vector<int> keys;
    bool click = false;
    float x = 0, y = 0;
};

Held clickAt(float x, float y) { return Held{{}, true, x, y}; }
Held clickIn(float x, float y, float w, float h) { return clickAt(x + w / 2, y + h / 2); }
Held key(int scanCode) { return Held{{scanCode}, false, 0, 0}; }

// A host whose device re-creation builds a real device from the settings,
// as the program's does.
class DeviceHost : public ScriptedHost {
public:
    Window* window = nullptr;
    Result recreateDevice() override {
        ++recreations;
        const GameSettings& s = theGameSettings;
        delete theRenderContext;
        theRenderContext = nullptr;
        delete theGraphicsDevice;
        theGraphicsDevice = new GraphicsDevice(window);
        Result r = theGraphicsDevice->createDirect3D();
        if (r == RC_OK)
            r = s.windowed ? theGraphicsDevice->createDevice(false, 0, 0, true)
                           : theGraphicsDevice->createDevice(true, s.displayModeIndex, 0, s.immediateMode != 0);
        if (r != RC_OK) {
            delete theGraphicsDevice;
            theGraphicsDevice = nullptr;
            return r;
        }
        loadBitmapFonts(theGraphicsDevice, programFolder);
        if (::chdir(programFolder.c_str()) != 0) return RC_FAIL;
        theRenderContext = new RenderContext(theGraphicsDevice);
        return RC_OK;
    }
};

GfxDisplayMode mode(uint32_t w, uint32_t h, GfxFormat f, uint32_t hz = 60) {
    GfxDisplayMode m;
    m.width = w;
    m.height = h;
    m.format = f;
    m.refreshRate = hz;
    return m;
}

class MenuScreens : public ::testing::Test {
protected:
    int kWidth = 640, kHeight = 480;  // a derived fixture may change them before SetUp

    void SetUp() override {
        saved = theGameSettings;
        theGameSettings = GameSettings();
        theGameSettings.firstUse = 0;
        programFolder = SD_DIST_DIR;
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        ASSERT_TRUE(loadLanguageFile("English"));
        GfxTestHooks& hooks = gfxTestHooks();
        hooks.useModeList = true;
        hooks.modes = {mode(320, 240, GFXFMT_X8R8G8B8), mode(640, 480, GFXFMT_X8R8G8B8),
                       mode(800, 600, GFXFMT_X8R8G8B8), mode(800, 600, GFXFMT_R5G6B5),
                       mode(1024, 768, GFXFMT_X8R8G8B8), mode(1024, 768, GFXFMT_X8R8G8B8, 75)};
        hooks.useDesktopMode = true;
        hooks.desktopMode = mode(800, 600, GFXFMT_X8R8G8B8);
        window = openHiddenWindow(kWidth, kHeight, "menu test");
        ASSERT_TRUE(window);
        host.window = window.get();
        ASSERT_EQ(host.recreateDevice(), RC_OK);
        host.recreations = 0;

        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        host.onPresent = [this](int presents) { nextFrame(presents); };
        setMessageBoxHook([](const MessageBoxRequest&) { return MessageBoxAnswer::Cancel; });
    }

    void TearDown() override {
        setMessageBoxHook(nullptr);
        theScreenHost = nullptr;
        delete menuMusic;
        menuMusic = nullptr;
        theAudioDevice.reset();
        closeScriptedInputManager();
        delete theRenderContext;
        theRenderContext = nullptr;
        delete theGraphicsDevice;
        theGraphicsDevice = nullptr;
        window.reset();
        gfxTestHooks() = GfxTestHooks();
        quitRequested = 0;
        resetRequested = 0;
        theGameSettings = saved;
    }

    void nextFrame(int presents) {
        if (onFrame) onFrame(presents);
        host.clock += msPerFrame;
        std::memset(script->keys, 0, sizeof script->keys);
        std::memset(script->mouse, 0, sizeof script->mouse);
        auto it = held.find(presents + 1);
        if (it != held.end()) {
            for (int k : it->second.keys) scriptKey(*script, k, true);
            if (it->second.click) {
                // In back-buffer pixels, which a full-screen mode changes.
                int w = theGraphicsDevice ? theGraphicsDevice->getBackBufferWidth() : kWidth;
                int h = theGraphicsDevice ? theGraphicsDevice->getBackBufferHeight() : kHeight;
                theInputManager->setMousePosition(static_cast<int32_t>(it->second.x * w),
                                                  static_cast<int32_t>(it->second.y * h));
                scriptMouseButton(*script, 0, true);
            }
        }
        if (presents >= frameLimit) quitRequested = 1;
    }

    std::vector<uint32_t> pixels() const { return theGraphicsDevice->getD3DDevice()->readRenderTarget(); }

    // Keeps a screenshot when asked to, and says whether the frame shows
    // words: enough sharp steps of brightness, which the painted landscape
    // alone does not have.
    bool showsWords(const std::string& name) const {
        std::vector<uint32_t> p = pixels();
        if (p.size() != size_t(kWidth) * kHeight) return false;
        if (const char* folder = std::getenv("SKIMMERDASH_SCREENSHOTS")) {
            Image image(kWidth, kHeight);
            for (size_t i = 0; i < p.size(); ++i) image.pixels[i] = p[i] | 0xFF000000u;
            std::vector<uint8_t> png = encodePng(image);
            std::string path = std::string(folder) + "/" + name + ".png";
            if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
        auto light = [&](size_t i) {
            uint32_t v = p[i];
            return ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
        };
        int edges = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 1; x < kWidth; ++x) {
                size_t i = size_t(y) * kWidth + x;
                int step = static_cast<int>(light(i)) - static_cast<int>(light(i - 1));
                if (step > 240 || step < -240) ++edges;
            }
        return edges > 150;
    }

    std::unique_ptr<Window> window;
    DeviceHost host;
    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::map<int, Held> held;
    std::function<void(int)> onFrame;
    uint32_t msPerFrame = 20;
    int frameLimit = 200;
    GameSettings saved;
};

// Centres of the option elements, in back-buffer fractions.
const Held kSoundOff = clickIn(0.556f, 0.387f, 0.015f, 0.02f);
const Held kSoundBack = clickIn(0.373f, 0.578f, 0.117f, 0.05f);
const Held kSoundOk = clickIn(0.511f, 0.578f, 0.117f, 0.05f);
const Held kFullScreen = clickIn(0.533f, 0.329f, 0.015f, 0.02f);
const Held kDepthNext = clickIn(0.611f, 0.544f, 0.025f, 0.033f);
const Held kDisplayOk = clickIn(0.546f, 0.711f, 0.158f, 0.048f);
const Held kConfirmYes = clickAt(0.7f, 0.6375f);

class SoundScreen : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        if (HasFatalFailure()) return;
        auto device = audio::AudioDevice::openLoopback(44100, 2);
        if (!device) GTEST_SKIP() << "the OpenAL library offers no loopback rendering";
        theAudioDevice = AudioLibraryDevice::wrap(std::move(device));
        loadStream(menuMusic, "backgroundLoop.kwo", true);
        ASSERT_TRUE(menuMusic);
        theGameSettings.soundOn = 1;
        theGameSettings.musicVolume = 88;
        theGameSettings.effectsVolume = 90;
        menuMusic->setVolume(88);
        playStreamLooped(menuMusic);
        ASSERT_TRUE(menuMusic->isPlaying());
    }
};

TEST_F(SoundScreen, OffStopsTheMusicAtOnceAndBackRestoresIt) {
    held[2] = kSoundOff;
    held[5] = kSoundBack;
    SoundOptionsScreen screen;
    bool playingWhileOff = true;
    int32_t minima[3] = {};
    bool slidersEnabled = true;
    onFrame = [&](int presents) {
        if (presents == 3) {
            playingWhileOff = menuMusic->isPlaying();
            slidersEnabled = screen.musicSlider->isEnabled();
            minima[0] = screen.engineSlider->getMinValue();
            minima[1] = screen.effectsSlider->getMinValue();
            minima[2] = screen.musicSlider->getMinValue();
        }
    };
    EXPECT_EQ(screen.run(), 0);
    EXPECT_FALSE(playingWhileOff);
    EXPECT_FALSE(slidersEnabled);
    EXPECT_EQ(minima[0], 75);
    EXPECT_EQ(minima[1], 75);
    EXPECT_EQ(minima[2], 65);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(menuMusic->isPlaying());
    EXPECT_EQ(menuMusic->getVolume(), 88);
    EXPECT_EQ(theGameSettings.soundOn, 1);
}

TEST_F(SoundScreen, OkStoresTheWorkingValues) {
    theGameSettings.engineVolume = 80;
    held[2] = kSoundOff;
    held[5] = kSoundOk;
    SoundOptionsScreen screen;
    screen.run();
    EXPECT_EQ(theGameSettings.soundOn, 0);
    EXPECT_EQ(theGameSettings.engineVolume, 80);
    EXPECT_EQ(theGameSettings.musicVolume, 88);
    EXPECT_FALSE(menuMusic->isPlaying());
}

TEST_F(MenuScreens, SixteenBitFallsBackToR5G6B5AndEscapeStoresNothing) {
    held[2] = kFullScreen;
    held[4] = kDepthNext;
    held[7] = key(kEscape);
    GraphicsOptionsScreen screen;
    GfxFormat format = GFXFMT_UNKNOWN;
    int32_t modeIndex = -2;
    bool okEnabled = false;
    uint8_t depth32 = 1;
    onFrame = [&](int presents) {
        if (presents == 5) {
            format = screen.workingFormat;
            modeIndex = screen.workingModeIndex;
            okEnabled = screen.rightButton->isEnabled();
            depth32 = screen.is32Bit;
        }
    };
    GameSettings before = theGameSettings;
    screen.run();
    EXPECT_EQ(depth32, 0);
    EXPECT_EQ(format, GFXFMT_R5G6B5);
    EXPECT_EQ(modeIndex, theGraphicsDevice->findMode(0, 800, 600, GFXFMT_R5G6B5, 60));
    EXPECT_GE(modeIndex, 0);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(theGameSettings.windowed, before.windowed);
    EXPECT_EQ(theGameSettings.resWidth, before.resWidth);
    EXPECT_EQ(theGameSettings.resFormat, before.resFormat);
    EXPECT_EQ(theGameSettings.displayModeIndex, before.displayModeIndex);
    EXPECT_EQ(host.recreations, 0);
}

TEST_F(MenuScreens, UnansweredConfirmationReturnsToTheWindow) {
    held[2] = kFullScreen;
    held[5] = kDisplayOk;
    held[30] = key(kEscape);
    msPerFrame = 1000;
    GraphicsOptionsScreen screen;
    screen.run();
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(theGameSettings.windowed, 1);
    EXPECT_EQ(theGameSettings.resWidth, -1);
    EXPECT_EQ(theGameSettings.displayModeIndex, -1);
    ASSERT_TRUE(theGraphicsDevice);
    EXPECT_TRUE(theGraphicsDevice->getD3DDevice());
}

TEST_F(MenuScreens, ConfirmedFullScreenModeIsStored) {
    held[2] = kFullScreen;
    held[5] = kDisplayOk;
    held[8] = kConfirmYes;
    held[12] = key(kEscape);
    GraphicsOptionsScreen screen;
    screen.run();
    // The desktop mode: 800 x 600, 32-bit as X8R8G8B8 (the list has no A8R8G8B8).
    EXPECT_EQ(theGameSettings.windowed, 0);
    EXPECT_EQ(theGameSettings.resWidth, 800);
    EXPECT_EQ(theGameSettings.resHeight, 600);
    EXPECT_EQ(theGameSettings.resFormat, GFXFMT_X8R8G8B8);
    EXPECT_EQ(theGameSettings.resRefresh, 60);
    EXPECT_EQ(theGameSettings.displayModeIndex, theGraphicsDevice->findMode(0, 800, 600, GFXFMT_X8R8G8B8, 60));
}

TEST_F(MenuScreens, WindowedFromFullScreenKeepsTheChosenModeAsTheStoredOne) {
    GameSettings& s = theGameSettings;
    s.windowed = 0;
    s.displayModeIndex = theGraphicsDevice->findMode(0, 1024, 768, GFXFMT_X8R8G8B8, 75);
    ASSERT_GE(s.displayModeIndex, 0);
    ASSERT_EQ(host.recreateDevice(), RC_OK);
    host.recreations = 0;
    held[2] = clickIn(0.439f, 0.329f, 0.015f, 0.02f);
    held[5] = kDisplayOk;
    held[9] = key(kEscape);
    GraphicsOptionsScreen screen;
    screen.run();
    EXPECT_EQ(s.windowed, 1);
    // The page showed the desktop mode, 800 x 600 at 60 Hz.
    EXPECT_EQ(s.resWidth, 800);
    EXPECT_EQ(s.resHeight, 600);
    EXPECT_EQ(s.resFormat, GFXFMT_X8R8G8B8);
    EXPECT_EQ(s.resRefresh, 60);
    EXPECT_GE(host.recreations, 1);
    ASSERT_TRUE(theGraphicsDevice);
    EXPECT_TRUE(theGraphicsDevice->getD3DDevice());
}

TEST_F(MenuScreens, TheMenuSwitchesToTheStoredFullScreenModeWhenTheAdapterHasIt) {
    struct Case {
        int32_t width, height, format, refresh;
        bool switches;
    };
    const Case cases[] = {
        {1024, 768, GFXFMT_X8R8G8B8, 75, true},
        {1280, 1024, GFXFMT_X8R8G8B8, 60, false},  // not offered: stays windowed
        {-1, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        GameSettings& s = theGameSettings;
        s.windowed = 1;
        s.preferWindowed = 0;
        s.displayModeIndex = -1;
        s.resWidth = c.width;
        s.resHeight = c.height;
        s.resFormat = c.format;
        s.resRefresh = c.refresh;
        s.graphicsCard = 7;  // no such adapter: the first one is used
        ASSERT_EQ(host.recreateDevice(), RC_OK);
        held.clear();
        held[host.presents + 3] = key(kEscape);
        MainMenuScreen menu;
        EXPECT_EQ(menu.run(), 0);
        EXPECT_EQ(s.windowed, c.switches ? 0 : 1) << c.width;
        ASSERT_TRUE(theGraphicsDevice);
        if (c.switches) {
            EXPECT_EQ(s.displayModeIndex, theGraphicsDevice->findMode(0, 1024, 768, GFXFMT_X8R8G8B8, 75));
            EXPECT_EQ(theGraphicsDevice->getBackBufferWidth(), 1024);
        } else {
            EXPECT_EQ(s.displayModeIndex, -1);
            EXPECT_EQ(theGraphicsDevice->getBackBufferWidth(), kWidth);
        }
    }
}

class StatisticsFixture : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        if (HasFatalFailure()) return;
        folder = std::filesystem::temp_directory_path() / ("menu_statistics_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(SD_TEST_DATA_DIR) + "/menu/statistics.ini", folder / "settings.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        store::setSettingsFilePath((folder / "settings.ini").string());
        ASSERT_TRUE(theGameSettings.load());
    }
    void TearDown() override {
        store::setSettingsFilePath("");
        std::filesystem::remove_all(folder);
        MenuScreens::TearDown();
    }
    std::filesystem::path folder;
};

std::string textOf(CellGrid* grid, int row, int column) {
    const char* t = grid->cell(row, column)->getText();
    return t ? t : "";
}

TEST_F(StatisticsFixture, TablesFromTheSettingsFile) {
    const Held recordCell = clickIn(0.305f, 0.435f, 0.1f, 0.03f);
    const Held trophyCell = clickIn(0.34f, 0.235f, 0.025f, 0.03f);
    held[2] = recordCell;
    held[4] = trophyCell;
    held[6] = trophyCell;
    held[8] = trophyCell;
    held[10] = key(kEscape);
    StatisticsScreen screen;
    std::map<int, std::vector<std::string>> seen;
    std::vector<int> classes;
    std::vector<Texture*> firstTrophy;
    onFrame = [&](int presents) {
        if (presents == 1) {
            EXPECT_TRUE(showsWords("statistics"));
            seen[1] = {textOf(screen.records, 0, 0), textOf(screen.records, 1, 1), textOf(screen.records, 1, 2),
                       textOf(screen.counters, 1, 1), textOf(screen.counters, 1, 2), textOf(screen.counters, 1, 3),
                       textOf(screen.counters, 1, 4), textOf(screen.counters, 2, 2), textOf(screen.trophies, 1, 4),
                       textOf(screen.trophies, 0, 0)};
            for (int d = 1; d <= 5; ++d) firstTrophy.push_back(screen.trophies->cell(1, d)->getTexture());
        }
        if (presents == 3) seen[3] = {textOf(screen.records, 0, 0), textOf(screen.records, 1, 1), textOf(screen.records, 3, 4)};
        if (presents == 5 || presents == 7 || presents == 9) classes.push_back(screen.classShown);
        if (presents == 5) firstTrophy.push_back(screen.trophies->cell(1, 1)->getTexture());
        if (presents == 9) seen[9] = {textOf(screen.trophies, 0, 0)};
    };
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(seen[1], (std::vector<std::string>{"Course Records", "99:59:999", "01:23:456", "4", "1 (25.0%)",
                                                 "3 (75.0%)", "5 (41.7%)", "0 (0.0%)", "5th",
                                                 "Class C Championship "}));
    ASSERT_EQ(firstTrophy.size(), 6u);
    EXPECT_EQ(firstTrophy[0], screen.extraTextures[1] ? firstTrophy[0] : nullptr);
    EXPECT_NE(firstTrophy[0], nullptr);
    EXPECT_NE(firstTrophy[0], firstTrophy[1]);  // gold, silver
    EXPECT_NE(firstTrophy[1], firstTrophy[2]);  // silver, bronze
    EXPECT_EQ(firstTrophy[3], nullptr);         // "5th" as text
    EXPECT_NE(firstTrophy[4], nullptr);         // blank
    EXPECT_EQ(firstTrophy[5], firstTrophy[1]);  // class B, landscape 0, day 1: silver
    EXPECT_EQ(seen[3], (std::vector<std::string>{"Lap Records", "89:59:999", "01:01:001"}));
    EXPECT_EQ(classes, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(seen[9], (std::vector<std::string>{"Class C Championship "}));
}

TEST_F(MenuScreens, CreditsTypeTheLastLineAfter4600MsAndEnterCloses) {
    msPerFrame = 10;
    frameLimit = 600;
    CreditsScreen screen;
    int32_t firstShown = -1, titleAt = -1;
    std::string title;
    onFrame = [&](int presents) {
        if (screen.labels.empty()) return;
        if (firstShown < 0 && screen.labels.back()->getShownCount() > 0) firstShown = screen.msSinceEntering;
        if (titleAt < 0 && screen.labels.front()->getShownCount() == 18) {
            titleAt = screen.msSinceEntering;
            title = screen.labels.front()->getText() ? screen.labels.front()->getText() : "";
        }
        if (presents == 520) {
            EXPECT_TRUE(showsWords("credits"));
        }
    };
    held[530] = key(kEnter);
    screen.run();
    EXPECT_EQ(title, "Skimmerdash v 1.02");
    EXPECT_EQ(titleAt, 100 + 18 * 10);
    EXPECT_GT(firstShown, 4600);
    EXPECT_LE(firstShown, 4620);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_LE(host.presents, 531);

    // Enter while the lines are still being typed.
    held.clear();
    held[20] = key(kEnter);
    host.presents = 0;
    CreditsScreen early;
    early.run();
    EXPECT_EQ(quitRequested, 0);
    EXPECT_LE(host.presents, 21);
}

// The main menu and every screen it opens, each left again; a screenshot of
// each must show its painted words.
TEST_F(MenuScreens, MainMenuOpensEachScreenAndReturns) {
    using M = MainMenuScreen;
    auto menuButton = [](int i) { return clickIn(M::kButtonX[i], M::kButtonY[i], M::kButtonWidth, M::kButtonHeight); };
    auto optionsButton = [](int i) {
        return clickIn(OptionsScreen::kButtonX[i], OptionsScreen::kButtonY[i], OptionsScreen::kButtonWidth,
                       OptionsScreen::kButtonHeight);
    };
    struct Visit {
        int frame;
        Held input;
        const char* shot;  // taken two frames later
    };
    const Visit visits[] = {
        {0, {}, "mainmenu"},
        {3, menuButton(M::kOptions), "options"},
        {6, optionsButton(OptionsScreen::kSound), "sound"},
        {9, kSoundBack, nullptr},
        {12, optionsButton(OptionsScreen::kGraphics), "graphics_display"},
        {15, clickIn(0.525f, 0.223f, 0.2f, 0.04f), "graphics_performance"},
        {18, key(kEscape), nullptr},
        {21, optionsButton(OptionsScreen::kControls), nullptr},
        {24, key(kEscape), nullptr},
        {27, optionsButton(OptionsScreen::kBack), nullptr},
        {30, menuButton(M::kStatistics), "statistics_from_menu"},
        {33, key(kEscape), nullptr},
        {36, menuButton(M::kCredits), nullptr},
        {39, key(kEscape), nullptr},
        {42, menuButton(M::kExit), nullptr},
    };
    std::map<int, std::string> shots;
    for (const Visit& v : visits) {
        if (v.frame > 0) held[v.frame] = v.input;
        if (v.shot) shots[v.frame + 2] = v.shot;
    }
    std::vector<std::string> blank;
    onFrame = [&](int presents) {
        auto it = shots.find(presents);
        if (it != shots.end() && !showsWords(it->second)) blank.push_back(it->second);
    };
    frameLimit = 60;
    MainMenuScreen menu;
    EXPECT_EQ(menu.run(), 0);
    EXPECT_EQ(quitRequested, 0) << "the menu did not end with its exit button";
    EXPECT_TRUE(blank.empty()) << blank.front();
    EXPECT_LT(host.presents, 50);
}

// A main-menu button under the mouse is highlighted around its picture: the
// pale icon painted in the menu picture still shows inside it, and the
// highlight's green shows at its edge.
TEST_F(MenuScreens, HoveredMenuButtonLeavesItsIconVisible) {
    using M = MainMenuScreen;
    struct Counts {
        int pale = 0, green = 0;
    };
    auto count = [&](int button) {
        const std::vector<uint32_t> p = pixels();
        const int x0 = int(M::kButtonX[button] * kWidth), y0 = int(M::kButtonY[button] * kHeight);
        const int w = int(M::kButtonWidth * kWidth), h = int(M::kButtonHeight * kHeight);
        Counts c;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t v = p[size_t(y) * kWidth + x];
                const int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
                const bool inner = x >= x0 + w / 4 && x < x0 + 3 * w / 4 && y >= y0 + h / 4 && y < y0 + 3 * h / 4;
                if (inner && std::min({r, g, b}) > 110) ++c.pale;
                if (!inner && g > r + 80 && g > b + 80) ++c.green;
            }
        return c;
    };
    std::map<int, Counts> hovered, plain;
    const int buttons[] = {M::kOptions, M::kStatistics, M::kCredits};
    onFrame = [&](int presents) {
        const int i = (presents - 1) / 4, phase = (presents - 1) % 4;
        if (i >= 3) {
            quitRequested = 1;
            return;
        }
        const int b = buttons[i];
        if (phase == 1) {
            plain[b] = count(b);
            theInputManager->setMousePosition(int((M::kButtonX[b] + M::kButtonWidth / 2) * kWidth),
                                              int((M::kButtonY[b] + M::kButtonHeight / 2) * kHeight));
        } else if (phase == 3) {
            hovered[b] = count(b);
            showsWords("mainmenu_hovered_" + std::to_string(b));
            theInputManager->setMousePosition(0, 0);
        }
    };
    theInputManager->setMousePosition(0, 0);
    MainMenuScreen menu;
    menu.run();
    for (int b : buttons) {
        EXPECT_GT(plain[b].pale, 20) << "button " << b << " shows no icon at all";
        EXPECT_GT(hovered[b].pale, plain[b].pale / 2) << "the highlight hides the icon of button " << b;
        EXPECT_GT(hovered[b].green, 10) << "no highlight on button " << b;
        EXPECT_LT(plain[b].green, 5) << "button " << b << " is lit without the mouse";
    }
}

// Both graphics pages at a small and a wide window: every word painted
// beside a check box ends clear of the next box, so no label runs into the
// box of another.
class GraphicsPageWords : public MenuScreens, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        std::tie(kWidth, kHeight) = GetParam();
        MenuScreens::SetUp();
    }

    // Bright word pixels in the strip just left of each box.
    std::vector<std::string> crowdedBoxes(const std::vector<CheckBox*>& boxes, const char* page) const {
        const std::vector<uint32_t> p = pixels();
        const int gap = std::max(3, int(0.006f * kWidth));
        std::vector<std::string> crowded;
        for (const CheckBox* b : boxes) {
            const int x0 = int(b->getX() * kWidth), y0 = int(b->getY() * kHeight);
            const int y1 = int((b->getY() + b->getHeight()) * kHeight);
            int ink = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = std::max(0, x0 - gap); x < x0; ++x) {
                    const uint32_t v = p[size_t(y) * kWidth + x];
                    ink += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF) > 330;
                }
            if (ink > 0)
                crowded.push_back(std::string(page) + " box at " + std::to_string(b->getX()) + ", " +
                                  std::to_string(b->getY()));
        }
        return crowded;
    }
};

TEST_P(GraphicsPageWords, EveryWordEndsClearOfTheNextBox) {
    GraphicsOptionsScreen screen;
    std::vector<std::string> crowded;
    held[6] = clickIn(0.525f, 0.223f, 0.2f, 0.04f);
    held[12] = key(kEscape);
    onFrame = [&](int presents) {
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        if (presents == 4) {
            showsWords("graphics_display_" + size);
            std::vector<CheckBox*> boxes(std::begin(screen.windowBoxes), std::end(screen.windowBoxes));
            boxes.insert(boxes.end(), std::begin(screen.immediateBoxes), std::end(screen.immediateBoxes));
            for (const std::string& c : crowdedBoxes(boxes, "display")) crowded.push_back(c);
        }
        if (presents == 10) {
            showsWords("graphics_performance_" + size);
            for (const std::string& c : crowdedBoxes(screen.detailBoxes, "performance")) crowded.push_back(c);
        }
    };
    screen.run();
    EXPECT_GE(host.presents, 10);
    EXPECT_TRUE(crowded.empty()) << crowded.front();
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, GraphicsPageWords,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(1066, 666)));

}  // namespace

namespace {

// The check of the screenshots above tells a plain picture from painted words.
TEST_F(MenuScreens, TheWordCheckFindsNoWordsOnThePlainPicture) {
    MenuScreen plain;
    plain.backgroundFile = ".\\blankscreen.jpg";
    plain.showLeftButton = plain.showRightButton = 0;
    bool words = true;
    onFrame = [&](int) {
        words = showsWords("plain");
        quitRequested = 1;
    };
    plain.run();
    EXPECT_FALSE(words);
}

}  // namespace
