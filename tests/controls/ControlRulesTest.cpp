// The texts and rules of the control screens: the captured keys,
// function names, the source cycling, the bars and the calibration run.
#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <set>
#include <string>

#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "frontend/controls/ControlRules.h"
#include "frontend/controls/ControlTexts.h"
#include "platform/input/ScanCodes.h"

namespace {

TEST(KeyNames, TheCapturedKeysAreExactlyTheNamedOnes) {
    std::set<int> captured(std::begin(kCaptureKeys), std::end(kCaptureKeys));
    EXPECT_EQ(captured.size(), std::size(kCaptureKeys));  // none twice
    EXPECT_FALSE(captured.count(1));                     // Escape
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(keyName(code) != "Unknown", captured.count(code) == 1) << code;
    // Letters first, in alphabetical order.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(keyName(kCaptureKeys[i]), std::string(1, static_cast<char>('A' + i)));
}

TEST(KeyNames, FollowTheInputManagersScanCodes) {
    const std::pair<SDL_Scancode, const char*> keys[] = {
        {SDL_SCANCODE_RETURN, "Return"},   {SDL_SCANCODE_RCTRL, "Right Ctrl"}, {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_KP_ENTER, "Numpad Enter"}, {SDL_SCANCODE_KP_DIVIDE, "/"}, {SDL_SCANCODE_RALT, "Right Alt"},
        {SDL_SCANCODE_A, "A"},             {SDL_SCANCODE_KP_PERIOD, "Numpad Del"}, {SDL_SCANCODE_GRAVE, "`"}};
    for (const auto& [sdl, name] : keys) EXPECT_EQ(keyName(pcScanCodeFromSdl(sdl)), name) << name;
}

TEST(FunctionNames, LanguageTextsAndFixedNames) {
    programFolder = SD_DIST_DIR;
    ASSERT_TRUE(loadLanguageFile("English"));
    // Actions 0-7 take texts 175 176 178 177 180 179 182 181.
    const int texts[8] = {175, 176, 178, 177, 180, 179, 182, 181};
    for (int a = 0; a < 8; ++a) {
        ASSERT_FALSE(languageTable.text(texts[a]).empty());
        EXPECT_EQ(functionName(a), "= " + languageTable.text(texts[a])) << a;
    }
    EXPECT_EQ(functionName(8), "= Reset Aircraft");
    EXPECT_EQ(functionName(11), "= Change View");
    EXPECT_EQ(functionName(15), "= Start/Send Chat");
    EXPECT_EQ(functionName(16), "= Gear Up/Down");
    EXPECT_EQ(functionName(17), "= Unknown");
    EXPECT_EQ(functionName(-1), "= Unknown");
}

TEST(AssignmentRows, ActionsAndPlaces) {
    const int actions[kAssignmentRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 15};
    for (int r = 0; r < kAssignmentRowCount; ++r) EXPECT_EQ(rowAction(r), actions[r]);
    EXPECT_EQ(rowAction(13), -1);
    EXPECT_FLOAT_EQ(rowTop(0), 0.3f);
    EXPECT_FLOAT_EQ(rowTop(7), 0.3f + 0.032f * 7);
    EXPECT_FLOAT_EQ(rowTop(8), 0.3f + 0.032f * 9);  // one row's gap
}

TEST(AxisPairing, PartnersGetTheOtherHalf) {
    std::array<InputBinding, 17> b{};
    for (int action : {0, 1, 2, 3, 4, 5, 6, 7}) {
        b = {};
        pairAxisBinding(b, action, InputBinding::ChannelHalf, 6 + 256);
        EXPECT_EQ(b[static_cast<size_t>(action ^ 1)].kind, InputBinding::ChannelHalf);
        EXPECT_EQ(b[static_cast<size_t>(action ^ 1)].code, 6 + 256 + 0x10000) << action;
    }
    b = {};
    pairAxisBinding(b, 3, InputBinding::ChannelHalf, 6 + 256 + 0x10000);
    EXPECT_EQ(b[2].code, 6 + 256);
    // Not for buttons, and not beyond the flight axes.
    b = {};
    pairAxisBinding(b, 0, InputBinding::Button, 6);
    pairAxisBinding(b, 8, InputBinding::ChannelHalf, 6);
    for (const InputBinding& x : b) EXPECT_EQ(x.code, 0);
}

TEST(TitlePulse, RedToWhiteAndBack) {
    EXPECT_EQ(titlePulseColour(0), 0xFFFF0000u);
    EXPECT_EQ(titlePulseColour(1000), 0xFFFF7F7Fu);  // b 0.5: c 0.5
    EXPECT_EQ(titlePulseColour(2000), 0xFFFFFFFFu);
    EXPECT_EQ(titlePulseColour(3000), titlePulseColour(1000));
    EXPECT_EQ(titlePulseColour(4000), 0xFFFF0000u);
    EXPECT_EQ(titlePulseColour(500), 0xFFFF1F1Fu);  // b 0.25: c 0.125
}

TEST(SetupSources, CyclingWithAndWithoutControllers) {
    // No controller: COM1 -> LPT1 -> COM1, both ways.
    EXPECT_EQ(nextSetupSource(1, 0), 5);
    EXPECT_EQ(nextSetupSource(5, 0), 1);
    EXPECT_EQ(previousSetupSource(1, 0), 5);
    EXPECT_EQ(previousSetupSource(5, 0), 1);
    // Two controllers: 1, 5, 6, 7, 1.
    const int forward[] = {1, 5, 6, 7, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nextSetupSource(forward[i], 2), forward[i + 1]);
    for (int i = 4; i > 0; --i) EXPECT_EQ(previousSetupSource(forward[i], 2), forward[i - 1]);
    EXPECT_EQ(nextSetupSource(3, 2), 5);
    EXPECT_EQ(previousSetupSource(3, 2), 7);
}

TEST(SetupSources, StartingSource) {
    EXPECT_EQ(startingSetupSource(0, 0), 1);   // the keyboard
    EXPECT_EQ(startingSetupSource(-4, 0), 1);
    EXPECT_EQ(startingSetupSource(3, 0), 1);   // COM3 has no interface here
    EXPECT_EQ(startingSetupSource(5, 0), 5);
    EXPECT_EQ(startingSetupSource(6, 0), 1);   // a controller that is gone
    EXPECT_EQ(startingSetupSource(6, 1), 6);
    EXPECT_EQ(startingSetupSource(7, 1), 1);
    EXPECT_EQ(startingSetupSource(99, 8), 1);
}

TEST(SetupSources, Names) {
    EXPECT_EQ(setupSourceName(1, nullptr), "Serial Interface (COM1)");
    EXPECT_EQ(setupSourceName(5, ""), "Parallel Interface (LPT1)");
    EXPECT_EQ(setupSourceName(6, "Stick"), "Stick");
    EXPECT_EQ(setupSourceName(8, ""), "Controller 3");
    std::string longName(60, 'x');
    longName.replace(0, 10, "0123456789");
    EXPECT_EQ(setupSourceName(6, longName.c_str()), longName.substr(0, 47));
}

TEST(ChannelBars, DisplayedValues) {
    const std::pair<float, int> cases[] = {{-1000, 0},  {0, 500},    {1000, 1000}, {-999, 0},   {-900, 100},
                                           {49, 500},   {99, 500},   {100, 600},   {-101, 400}, {999.9f, 1000},
                                           {5000, 1000}, {-5000, 0}};
    for (const auto& [v, shown] : cases) EXPECT_EQ(displayedChannelValue(v), shown) << v;
}

TEST(CalibrationRunRules, CentreAtAnEndMovesToTheMiddleAndDeadChannelsZero) {
    ChannelCalibration cal;
    CalibrationRun run;
    run.begin();
    // 0 a stick centred in the middle, 1 a throttle resting at its low stop,
    // 2 a range of 5, 3 a centre 210 of 2000 from the end, 4 one 190 from it,
    // 5 a range of exactly 10, 6 a channel that never moved, 7 a range of 9
    // with the centre at its end.
    const int32_t centres[8] = {0, -1000, 7, -790, -810, 0, 0, 3};
    const int32_t low[8] = {-1000, -1000, 7, -1000, -1000, -5, 0, 3};
    const int32_t high[8] = {1000, 1000, 12, 1000, 1000, 5, 0, 12};
    run.takeCentres(centres);
    run.widen(low, cal);
    run.widen(high, cal);
    EXPECT_EQ(cal.centre[1], -1000);  // applied live while the run lasts
    run.finish(cal);
    // Live channels keep their range; a centre near an end moves to the middle.
    const int32_t wantCentre[8] = {0, 0, 0, -790, 0, 0, 0, 0};
    const int32_t wantMin[8] = {-1000, -1000, 0, -1000, -1000, -5, 0, 0};
    const int32_t wantMax[8] = {1000, 1000, 0, 1000, 1000, 5, 0, 0};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(run.centre[c], wantCentre[c]) << c;
        EXPECT_EQ(run.minimum[c], wantMin[c]) << c;
        EXPECT_EQ(run.maximum[c], wantMax[c]) << c;
        const bool dead = c == 2 || c == 6 || c == 7;
        EXPECT_EQ(cal.minimum[c], wantMin[c]) << c;
        if (!dead) {
            EXPECT_EQ(cal.centre[c], wantCentre[c]) << c;
            EXPECT_EQ(cal.maximum[c], wantMax[c]) << c;
        }
        EXPECT_EQ(cal.gainAbove[c] == 0.0f, dead) << c;
        EXPECT_EQ(cal.gainBelow[c] == 0.0f, dead) << c;
    }
    cal.apply(1, 1000);
    EXPECT_EQ(cal.channelValue(1), 1000.0f);
    cal.apply(1, -1000);
    EXPECT_EQ(cal.channelValue(1), -1000.0f);
    cal.apply(2, 12);
    EXPECT_EQ(cal.channelValue(2), 0.0f);  // dead
}

}  // namespace
