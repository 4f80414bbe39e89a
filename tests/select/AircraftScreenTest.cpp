// The aircraft screen's browsing without a device: seven racing aircraft
// from a fixture models folder, keys through the scripted input manager.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/system/Names.h"
#include "engine/ui/ContentNames.h"
#include "frontend/select/AircraftSelectScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1, kEnter = 28, kKeypadEnter = 156, kLeft = 203, kRight = 205;

class AircraftScreenFlow : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder = programFolder;
        savedSettings = theGameSettings;
        programFolder = SD_DIST_DIR;
        ASSERT_TRUE(loadLanguageFile("English"));
        programFolder = std::string(SD_TEST_DATA_DIR) + "/select/seven";
        theGameSettings = GameSettings();
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        aircraftNames = {"ZZ-7", "ZI-1", "sounds", "EZ-6", "EZ-5", "EZ-4", "EZ-3", "EZ-2"};
        sortNames(aircraftNames);
    }
    void TearDown() override {
        screen.reset();
        closeScriptedInputManager();
        aircraftNames.clear();
        programFolder = savedFolder;
        theGameSettings = savedSettings;
    }

    void open(const char* name) {
        screen = std::make_unique<AircraftSelectScreen>(indexOfName(aircraftNames, name));
        screen->onEnter();
        frame();
    }

    // Each frame starts with every key up, so a key pressed in two frames
    // running is pressed twice.
    void frame(int key = 0) {
        std::memset(script->keys, 0, sizeof script->keys);
        screen->pollInput();
        if (key) scriptKey(*script, key, true);
        screen->pollInput();
        screen->handleInput();
        if (!screen->done) screen->update();
    }

    std::string current() const { return aircraftNames[static_cast<size_t>(screen->currentAircraft())]; }

    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<AircraftSelectScreen> screen;
    std::string savedFolder;
    GameSettings savedSettings;
};

TEST_F(AircraftScreenFlow, SevenAircraftMakeTwoPagesAndTheArrowsWrap) {
    open("ZI-1");
    EXPECT_EQ(screen->racingList(),
              (std::vector<std::string>{"EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6", "ZI-1", "ZZ-7"}));
    EXPECT_EQ(screen->pages(), 2);
    EXPECT_EQ(screen->selection(), 5);
    EXPECT_EQ(screen->nameLine(), "ZI-1    (6 of 7)");
    frame(kRight);
    EXPECT_EQ(current(), "ZZ-7");
    EXPECT_EQ(screen->page(), 1);
    EXPECT_EQ(screen->pageShown(), 1);
    EXPECT_EQ(screen->nameLine(), "ZZ-7    (7 of 7)");
    frame(kRight);
    EXPECT_EQ(current(), "EZ-2");
    EXPECT_EQ(screen->selection(), 0);
    EXPECT_EQ(screen->page(), 0);
    frame(kLeft);
    EXPECT_EQ(current(), "ZZ-7");
    EXPECT_EQ(screen->page(), 1);
}

TEST_F(AircraftScreenFlow, PageButtonsChangeOnlyThePageAndClickOnce) {
    open("EZ-3");
    int clicks = screen->clicks();
    screen->nextPage();
    frame();
    EXPECT_EQ(screen->clicks(), clicks + 1);
    EXPECT_EQ(screen->page(), 1);
    EXPECT_EQ(screen->pageShown(), 1);
    EXPECT_EQ(current(), "ZZ-7");
    // The last page stays, and so does the aircraft.
    screen->nextPage();
    frame();
    EXPECT_EQ(screen->page(), 1);
    EXPECT_EQ(current(), "ZZ-7");
    screen->previousPage();
    frame();
    EXPECT_EQ(screen->page(), 0);
    EXPECT_EQ(current(), "EZ-2");
    screen->previousPage();
    frame();
    EXPECT_EQ(screen->page(), 0);
    EXPECT_EQ(current(), "EZ-2");
    // Thumbnail slots past the list's end choose nothing.
    screen->nextPage();
    frame();
    clicks = screen->clicks();
    screen->chooseThumbnail(1);
    screen->chooseThumbnail(6);
    EXPECT_EQ(screen->clicks(), clicks);
    EXPECT_EQ(current(), "ZZ-7");
}

TEST_F(AircraftScreenFlow, LockedAircraftCannotBeSelected) {
    open("EZ-2");
    EXPECT_FALSE(screen->unlocked());
    EXPECT_EQ(screen->unlockText(), "Unlock by achieving all podium finishes in Class C");
    frame(kEnter);
    frame(kKeypadEnter);
    EXPECT_FALSE(screen->done);
    frame(kLeft);  // ZZ-7: unknown
    EXPECT_EQ(screen->unlockText(), "This aircraft is unknown.");
    frame(kEnter);
    EXPECT_FALSE(screen->done);
    frame(kLeft);
    ASSERT_EQ(current(), "ZI-1");
    EXPECT_TRUE(screen->unlocked());
    EXPECT_EQ(screen->unlockText(), "");
    frame(kKeypadEnter);
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->result, indexOfName(aircraftNames, "ZI-1"));
}

TEST_F(AircraftScreenFlow, EarnedPlacesUnlockAndEscapeGivesMinusOne) {
    for (int l = 0; l < 4; ++l) theGameSettings.championshipPlaces[0][l][kOverallPlace] = 2;
    open("EZ-2");
    EXPECT_TRUE(screen->unlocked());
    frame(kRight);
    EXPECT_FALSE(screen->unlocked());  // EZ-3 needs the wins
    frame(kEscape);
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->result, -1);
}

TEST_F(AircraftScreenFlow, ACurrentAircraftOutsideTheListStartsOnTheFirstEntry) {
    open("sounds");
    EXPECT_EQ(screen->selection(), 0);
    EXPECT_EQ(current(), "sounds");  // shown until the player moves
    frame(kRight);
    EXPECT_EQ(current(), "EZ-3");
}

TEST_F(AircraftScreenFlow, AnEmptyRacingListLeavesEverythingAlone) {
    aircraftNames = {"sounds"};
    open("sounds");
    EXPECT_TRUE(screen->racingList().empty());
    EXPECT_EQ(screen->pages(), 1);
    frame(kRight);
    frame(kLeft);
    screen->nextPage();
    screen->previousPage();
    screen->chooseThumbnail(0);
    EXPECT_EQ(screen->clicks(), 0);
    EXPECT_EQ(current(), "sounds");
    frame(kEnter);
    EXPECT_FALSE(screen->done);
}

}  // namespace
