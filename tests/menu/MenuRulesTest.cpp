// The main menu's first-entry joystick advice and controller bindings (with a
// scripted back end and with SDL's virtual joysticks), and the rules of the
// option, statistics and credits screens that need no device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "frontend/menu/CreditsScreen.h"
#include "frontend/menu/GraphicsOptionsScreen.h"
#include "frontend/menu/MainMenuScreen.h"
#include "frontend/menu/MenuShell.h"
#include "frontend/menu/StatisticsScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/shell/MessageBox.h"

namespace {

constexpr int32_t kPositive = 65536;
int32_t code(int item, bool positive = false) { return 6 + item * 256 + (positive ? kPositive : 0); }

class SettingsGuard : public ::testing::Test {
protected:
    void SetUp() override {
        saved = theGameSettings;
        programFolder = SD_DIST_DIR;
        ASSERT_EQ(::chdir(programFolder.c_str()), 0);
        ASSERT_TRUE(loadLanguageFile("English"));
    }
    void TearDown() override {
        setMessageBoxHook(nullptr);
        theGameSettings = saved;
        theInputManager = nullptr;
    }
    GameSettings saved;
};

// Bindings that are none of the defaults, to see which ones are written.
GameSettings marked() {
    GameSettings s;
    for (int i = 0; i < kGameActionCount; ++i) s.bindings[i] = InputBinding{InputBinding::Key, 100 + i};
    s.controllerSource = 3;
    return s;
}

using JoystickAdvice = SettingsGuard;

TEST_F(JoystickAdvice, CancelWithoutControllerGivesTheKeyboardAndIsAskedOnlyOnce) {
    auto backend = std::make_unique<ScriptedInputBackend>();
    InputManager input(std::move(backend));
    ASSERT_EQ(input.createInputSystem(), RC_OK);
    input.enumerateControllers();
    theInputManager = &input;
    std::vector<MessageBoxRequest> asked;
    setMessageBoxHook([&](const MessageBoxRequest& r) {
        asked.push_back(r);
        return MessageBoxAnswer::Cancel;
    });
    theGameSettings = marked();
    theGameSettings.firstUse = 1;
    MainMenuScreen menu;
    menu.onEnter();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text,
              "It is recommended that this game is played with a joystick.\n\n    - You can plug one in now and "
              "click 'Retry' or\n    - Click 'Cancel' to use the keyboard");
    EXPECT_EQ(asked[0].caption, "Skimmerdash");
    EXPECT_EQ(asked[0].buttons, MessageBoxButtons::RetryCancel);
    EXPECT_EQ(asked[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(theGameSettings.controllerSource, kSourceKeyboard);
    GameSettings keys;
    keys.setDefaultKeys();
    for (int i = 0; i < kGameActionCount; ++i) {
        EXPECT_EQ(theGameSettings.bindings[i].kind, keys.bindings[i].kind) << i;
        EXPECT_EQ(theGameSettings.bindings[i].code, keys.bindings[i].code) << i;
    }
    EXPECT_EQ(theGameSettings.firstUse, 0);
    menu.onEnter();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(JoystickAdvice, RetryFindsTheControllerPluggedInMeanwhile) {
    auto backend = std::make_unique<ScriptedInputBackend>();
    auto script = backend->script();
    InputManager input(std::move(backend));
    ASSERT_EQ(input.createInputSystem(), RC_OK);
    input.enumerateControllers();
    int asked = 0;
    setMessageBoxHook([&](const MessageBoxRequest&) {
        ++asked;
        if (asked == 2) {
            ScriptedInputBackend::Controller pad;
            pad.name = "pad";
            pad.axisCount = 2;
            script->controllers.push_back(pad);
        }
        return MessageBoxAnswer::Retry;
    });
    GameSettings s = marked();
    adviseJoystick(s, &input);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.controllerSource, kSourceFirstController);
    EXPECT_EQ(s.bindings[kActionAileronMinus].code, code(0));
}

TEST(MessageBoxes, AnUnshownRetryCancelBoxAnswersCancel) {
    // Retry would ask again for ever where no box can be shown.
    EXPECT_EQ(defaultAnswer(MessageBoxButtons::RetryCancel), MessageBoxAnswer::Cancel);
}

class VirtualSticks : public SettingsGuard {
protected:
    void SetUp() override {
        SettingsGuard::SetUp();
        setInputFocus(true);
        input = std::make_unique<InputManager>();
        ASSERT_EQ(input->createInputSystem(), RC_OK);
        setMessageBoxHook([this](const MessageBoxRequest&) {
            ++asked;
            return MessageBoxAnswer::Cancel;
        });
    }
    void TearDown() override {
        input->release();
        sticks.clear();
        input.reset();
        SettingsGuard::TearDown();
    }
    GameSettings bindWith(int axes, int buttons) {
        sticks.push_back(std::make_unique<VirtualJoystick>("menu stick", axes, buttons, 0));
        EXPECT_TRUE(sticks.back()->attached());
        EXPECT_EQ(input->enumerateControllers(), RC_OK);
        GameSettings s = marked();
        adviseJoystick(s, input.get());
        return s;
    }
    std::unique_ptr<InputManager> input;
    std::vector<std::unique_ptr<VirtualJoystick>> sticks;
    int asked = 0;
};

TEST_F(VirtualSticks, TwoAxesBindStickAndButtonsOnly) {
    GameSettings s = bindWith(2, 3);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(s.controllerSource, 6);
    struct Expect {
        int action;
        int kind;
        int32_t code;
    };
    const Expect expected[] = {
        {kActionFireCannon, InputBinding::Button, code(0)},
        {kActionFireMissile, InputBinding::Button, code(1)},
        {kActionLookAround, InputBinding::Button, code(2)},
        {4, InputBinding::ChannelHalf, code(0)},
        {5, InputBinding::ChannelHalf, code(0, true)},
        {2, InputBinding::ChannelHalf, code(1)},
        {3, InputBinding::ChannelHalf, code(1, true)},
        // Throttle and rudder keep what they had.
        {0, InputBinding::Key, 100},
        {1, InputBinding::Key, 101},
        {6, InputBinding::Key, 106},
        {7, InputBinding::Key, 107},
        {kActionResetAircraft, InputBinding::Key, 108},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(s.bindings[e.action].kind, e.kind) << e.action;
        EXPECT_EQ(s.bindings[e.action].code, e.code) << e.action;
    }
    EXPECT_EQ(s.bindings[kActionFireCannon].code, 6);
    EXPECT_EQ(s.bindings[kActionAileronPlus].code, 6 + 65536);
}

TEST_F(VirtualSticks, FourAxesWithoutSlidersPutThrottleOnZAndRudderOnRx) {
    GameSettings s = bindWith(4, 4);
    EXPECT_EQ(s.bindings[0].kind, InputBinding::ChannelHalf);
    EXPECT_EQ(s.bindings[0].code, code(2, true));
    EXPECT_EQ(s.bindings[1].code, code(2));
    EXPECT_EQ(s.bindings[6].code, code(3));
    EXPECT_EQ(s.bindings[7].code, code(3, true));
}

TEST_F(VirtualSticks, ASliderTakesTheThrottle) {
    GameSettings s = bindWith(7, 4);
    EXPECT_EQ(s.bindings[0].code, code(6, true));
    EXPECT_EQ(s.bindings[1].code, code(6));
    // The rudder takes the first further axis that is not the throttle.
    EXPECT_EQ(s.bindings[6].code, code(2));
    EXPECT_EQ(s.bindings[7].code, code(2, true));
}

TEST(FirstControllerBindings, ThreeAxesBindTheThrottleButNotTheRudder) {
    GameSettings s = marked();
    writeFirstControllerBindings(s, 3, [](int axis) { return axis < 3; });
    EXPECT_EQ(s.bindings[0].code, code(2, true));
    EXPECT_EQ(s.bindings[6].kind, InputBinding::Key);
    // No further axis at all: throttle on slider 0, rudder on slider 1.
    writeFirstControllerBindings(s, 4, [](int axis) { return axis < 2; });
    EXPECT_EQ(s.bindings[0].code, code(6, true));
    EXPECT_EQ(s.bindings[6].code, code(7));
}

TEST(GraphicsOptionsRules, ResolutionArrowsSkipModesBelow640x480) {
    const int32_t widths[] = {320, 640, 800, 512, 1024, 640};
    const int32_t heights[] = {240, 480, 600, 384, 768, 400};
    struct Case {
        int32_t from;
        int step;
        int32_t to;
    };
    const Case cases[] = {
        {1, +1, 2}, {2, +1, 4}, {4, +1, 1},  // 640 x 400 and 320 x 240 are skipped, wrapping
        {1, -1, 4}, {4, -1, 2}, {2, -1, 1},
        {0, +1, 1}, {0, -1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphicsOptionsScreen::stepResolution(widths, heights, 6, c.from, c.step), c.to)
            << c.from << " " << c.step;
    const int32_t small[] = {320, 512};
    const int32_t smallH[] = {240, 384};
    EXPECT_EQ(GraphicsOptionsScreen::stepResolution(small, smallH, 2, 1, +1), 1);
    EXPECT_EQ(GraphicsOptionsScreen::stepResolution(widths, heights, 0, 3, +1), 3);
    EXPECT_EQ(GraphicsOptionsScreen::stepResolution(widths, heights, 1, 0, +1), 0);
}

TEST(StatisticsRules, SharesAreComputedInFloatingPoint) {
    EXPECT_EQ(StatisticsScreen::shareText(0, 0), "0 (0.0%)");
    EXPECT_EQ(StatisticsScreen::shareText(1, 3), "1 (33.3%)");
    EXPECT_EQ(StatisticsScreen::shareText(2, 3), "2 (66.7%)");
    EXPECT_EQ(StatisticsScreen::shareText(5, 5), "5 (100.0%)");
    EXPECT_EQ(StatisticsScreen::trophyOfPlace(0), 0);
    EXPECT_EQ(StatisticsScreen::trophyOfPlace(-3), 0);
    EXPECT_EQ(StatisticsScreen::trophyOfPlace(1), 1);
    EXPECT_EQ(StatisticsScreen::trophyOfPlace(3), 3);
    EXPECT_EQ(StatisticsScreen::trophyOfPlace(4), -1);
    EXPECT_STREQ(StatisticsScreen::classTitle(2), "Class A Championship ");
}

using CreditsRules = SettingsGuard;

TEST_F(CreditsRules, VersionTitleAndTimings) {
    auto lines = CreditsScreen::lines(102);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines.front().text, "Skimmerdash v 1.02");
    EXPECT_EQ(lines.front().delayMs, 100);
    EXPECT_EQ(lines.back().text, languageTable.text(49));
    EXPECT_EQ(lines.back().delayMs, 4600);
    EXPECT_EQ(CreditsScreen::lines(7).front().text, "Skimmerdash v 0.07");
    std::string all;
    for (const auto& line : lines) {
        all += line.text + "\n";
        // Each line has been typed before the next entry starts.
        EXPECT_LE(line.delayMs, 4600);
        EXPECT_LE(line.y + line.height, 0.75f) << line.text;
    }
    for (const char* name : {"DejaVu", "SDL2", "FreeType", "OpenAL Soft", "libvorbis", "libjpeg", "libpng"})
        EXPECT_NE(all.find(name), std::string::npos) << name;
}

using AdvertPage = SettingsGuard;

TEST_F(AdvertPage, AddressFromTheHostSettings) {
    GameSettings& s = theGameSettings;
    s.advertHost.clear();
    s.serverHost.clear();
    EXPECT_EQ(advertAddress(), "");
    s.serverHost = "games.example.org";
    EXPECT_EQ(advertAddress(), "http://games.example.org/ad.htm");
    s.serverPort = 8080;
    EXPECT_EQ(advertAddress(), "http://games.example.org:8080/ad.htm");
    s.advertHost = "ads.example.net";
    EXPECT_EQ(advertAddress(), "http://ads.example.net/ad.htm");
}

}  // namespace
