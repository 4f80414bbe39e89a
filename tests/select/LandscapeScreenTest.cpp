// The landscape screen's browsing without a device: keys through the scripted
// input manager, frame by frame (input, then update), on fixture name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ContentNames.h"
#include "frontend/select/LandscapeSelectScreen.h"
#include "platform/input/ScriptedInputBackend.h"
#include "tests/support/ScriptedInputManager.h"

namespace {

constexpr int kEscape = 1, kEnter = 28, kLeft = 203, kRight = 205;

class LandscapeScreenFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        landscapeNames = {"Arizona", "Mars", "Siberia", "Wales"};
    }
    void TearDown() override {
        screen.reset();
        closeScriptedInputManager();
        landscapeNames.clear();
    }

    void open(int32_t* course) {
        screen = std::make_unique<LandscapeSelectScreen>(&landscape, course);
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

    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<LandscapeSelectScreen> screen;
    int32_t landscape = 0;
    int32_t course = 0;
};

TEST_F(LandscapeScreenFlow, TimeTrialArrowsStepTheCourseAndWrap) {
    landscape = 2;
    course = 3;
    open(&course);
    EXPECT_EQ(screen->title(), "Siberia: Day 4");
    frame(kRight);
    EXPECT_EQ(course, 0);
    EXPECT_EQ(landscape, 2);
    EXPECT_EQ(screen->title(), "Siberia: Day 1");
    frame(kLeft);
    EXPECT_EQ(course, 3);
    // The page buttons step the landscape in a time trial too.
    screen->nextLandscape();
    frame();
    EXPECT_EQ(screen->title(), "Wales: Day 4");
    EXPECT_EQ(screen->courseMapColour(3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(screen->courseMapColour(0), 0xFFFFFFFFu);
    frame(kEnter);
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->result, 3);
    EXPECT_EQ(landscape, 3);
    EXPECT_EQ(course, 3);
}

TEST_F(LandscapeScreenFlow, ChampionshipArrowsStepTheLandscape) {
    landscape = 0;
    open(nullptr);
    EXPECT_EQ(screen->title(), "Arizona Championship");
    EXPECT_EQ(screen->courseEntry(), -1);
    frame(kLeft);
    EXPECT_EQ(landscape, 3);
    EXPECT_EQ(screen->title(), "Wales Championship");
    frame(kRight);
    frame(kRight);
    EXPECT_EQ(landscape, 1);
    for (int map = 0; map < 4; ++map) EXPECT_EQ(screen->courseMapColour(map) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen->clicks(), 3);
}

TEST_F(LandscapeScreenFlow, EscapeAfterBrowsingRestoresBothValues) {
    landscape = 1;
    course = 2;
    open(&course);
    frame(kRight);
    screen->nextLandscape();
    screen->nextLandscape();
    frame();
    ASSERT_EQ(landscape, 3);
    ASSERT_EQ(course, 3);
    frame(kEscape);
    EXPECT_TRUE(screen->done);
    EXPECT_EQ(screen->result, -1);
    EXPECT_EQ(landscape, 1);
    EXPECT_EQ(course, 2);
}

TEST_F(LandscapeScreenFlow, FiveFoldersMakeTwoPagesAndAnUnknownNameGivesZero) {
    landscapeNames = {"Arizona", "Mars", "Siberia", "Wales", "Zanzibar"};
    landscape = 0;
    open(nullptr);
    EXPECT_EQ(screen->pages(), 2);
    EXPECT_EQ(screen->page(), 0);
    frame(kLeft);
    EXPECT_EQ(landscape, 4);
    EXPECT_EQ(screen->page(), 1);
    EXPECT_EQ(screen->pageShown(), 1);
    // The second page has one entry: other slots choose nothing.
    int clicks = screen->clicks();
    screen->chooseThumbnail(1);
    screen->chooseThumbnail(-1);
    screen->chooseThumbnail(4);
    EXPECT_EQ(landscape, 4);
    EXPECT_EQ(screen->clicks(), clicks);
    frame(kEnter);
    EXPECT_EQ(screen->result, 0);
    EXPECT_EQ(landscape, 0);
}

TEST_F(LandscapeScreenFlow, AStoredNumberOpensOnItsNameInAnyList) {
    landscapeNames = {"Siberia"};
    landscape = 2;
    open(nullptr);
    EXPECT_EQ(landscape, 0);
    EXPECT_EQ(screen->title(), "Siberia Championship");
    frame(kRight);  // a single entry stays
    EXPECT_EQ(landscape, 0);
    frame(kEnter);
    EXPECT_EQ(screen->result, 2);
    EXPECT_EQ(landscape, 2);
}

TEST_F(LandscapeScreenFlow, AnEmptyListSelectsNothing) {
    landscapeNames.clear();
    landscape = 2;
    course = 9;
    open(&course);
    EXPECT_EQ(course, 0);  // out of range: the first course
    frame(kLeft);
    frame(kEnter);
    EXPECT_FALSE(screen->done);
    frame(kEscape);
    EXPECT_EQ(screen->result, -1);
    EXPECT_EQ(landscape, 2);
    EXPECT_EQ(course, 9);
}

}  // namespace
