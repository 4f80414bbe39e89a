// The application shell without a window: the window rectangle, the window
// procedure's flags, the global assets and the language fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/ContentNames.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowRect, FallbackWhenTheStoredRectangleDoesNotFit) {
    using R = GameSettings::WindowRect;
    struct Case {
        R stored;
        int sw, sh;
        R expected;
    };
    const R fallback1080{160, 90, 1600, 900};
    const Case cases[] = {
        {{100, 100, 800, 600}, 1920, 1080, {100, 100, 800, 600}},
        {{0, 0, 480, 360}, 1920, 1080, {0, 0, 480, 360}},
        {{100, 100, 479, 600}, 1920, 1080, fallback1080},
        {{100, 100, 800, 359}, 1920, 1080, fallback1080},
        {{-1, 100, 800, 600}, 1920, 1080, fallback1080},
        {{100, -1, 800, 600}, 1920, 1080, fallback1080},
        {{1920, 100, 800, 600}, 1920, 1080, fallback1080},
        {{100, 1080, 800, 600}, 1920, 1080, fallback1080},
        {{0, 0, 1921, 600}, 1920, 1080, fallback1080},
        {{0, 0, 0, 0}, 1920, 1080, fallback1080},
        // Single-precision products, truncated: 1366 / 12 = 113.83, x 10 = 1138.3.
        {{0, 0, 0, 0}, 1366, 768, {113, 64, 1138, 640}},
        {{0, 0, 0, 0}, 1023, 767, {85, 63, 852, 639}},
    };
    for (const Case& c : cases) {
        R r = windowRectForScreen(c.stored, c.sw, c.sh);
        EXPECT_EQ(r.x, c.expected.x) << c.stored.x << "," << c.stored.y << " " << c.stored.width << "x" << c.stored.height;
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

class WindowProc : public ::testing::Test {
protected:
    void TearDown() override {
        closeAllowed = 1;
        minimiseAllowed = 1;
        quitRequested = 0;
        appActive = 1;
    }
    static WindowMessage msg(WindowMessageKind kind, SizeKind size = SizeKind::Restored) {
        WindowMessage m;
        m.kind = kind;
        m.sizeKind = size;
        return m;
    }
};

TEST_F(WindowProc, CloseEndsTheProgramOnlyWhenAllowed) {
    for (auto kind : {WindowMessageKind::Close, WindowMessageKind::Destroy, WindowMessageKind::Quit}) {
        quitRequested = 0;
        appActive = 1;
        closeAllowed = 0;
        EXPECT_EQ(mainWindowProc(msg(kind)), 0);
        EXPECT_EQ(quitRequested, 0);
        EXPECT_EQ(appActive, 1);
        closeAllowed = 1;
        mainWindowProc(msg(kind));
        EXPECT_EQ(quitRequested, 1);
        EXPECT_EQ(appActive, 0);
    }
}

TEST_F(WindowProc, ActiveFollowsFocusAndMinimising) {
    struct Step {
        WindowMessage m;
        uint8_t active;
    };
    const Step steps[] = {
        {msg(WindowMessageKind::KillFocus), 0},
        {msg(WindowMessageKind::SetFocus), 1},
        {msg(WindowMessageKind::Size, SizeKind::Minimised), 0},
        {msg(WindowMessageKind::Size, SizeKind::Restored), 1},
        {msg(WindowMessageKind::Size, SizeKind::HiddenByMaximised), 0},
        {msg(WindowMessageKind::Size, SizeKind::Maximised), 1},
        {msg(WindowMessageKind::EnterSizeMove), 0},
        {msg(WindowMessageKind::ExitSizeMove), 1},
        {msg(WindowMessageKind::Paint), 1},
        {msg(WindowMessageKind::MouseMove), 1},
    };
    for (const Step& s : steps) {
        mainWindowProc(s.m);
        EXPECT_EQ(appActive, s.active) << windowMessageName(s.m.kind);
    }
}

// A program folder of its own, entered for the test; the names given are
// made as folders or files.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sd-shell-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        saved = programFolder;
        programFolder = root;
        oldCwd = fs::current_path();
        fs::current_path(root);
        reported.clear();
        setStartupReport([](const char* text) { reported.push_back(text); });
        theGameSettings = GameSettings();
        std::string english = "0 \"Skimmerdash\"\n";
        for (int i = 1; i < 400; ++i) english += "\"text " + std::to_string(i) + "\"\n";
        englishFile = english;
    }
    void TearDown() override {
        setStartupReport(nullptr);
        fs::current_path(oldCwd);
        fs::remove_all(root);
        programFolder = saved;
        theGameSettings = GameSettings();
        aircraftNames.clear();
        landscapeNames.clear();
        languageNames.clear();
    }
    void folder(const std::string& path) { fs::create_directories(root + "/" + path); }
    void file(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        std::ofstream(root + "/" + path) << text;
    }
    void allContent() {
        folder("models/ZI-1");
        folder("models/bravo");
        folder("models/Alpha");
        folder("landscapes/3d/Siberia");
        file("languages/English.lng", englishFile);
    }

    std::string root, saved, englishFile;
    fs::path oldCwd;
    static std::vector<std::string> reported;
};
std::vector<std::string> ProgramFolder::reported;

TEST_F(ProgramFolder, GlobalAssetsListAndSortTheContent) {
    allContent();
    file("languages/Deutsch.lng", englishFile);
    file("models/not-a-folder.txt", "x");
    ASSERT_TRUE(loadLanguageFile("English"));
    theGameSettings.aircraftIndex = 47;
    theGameSettings.twoPilotSettings.aircraft2 = 2;
    theGameSettings.landscapeIndex = -3;
    theGameSettings.languageName = "english";
    EXPECT_EQ(loadGlobalAssets(), RC_OK);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(aircraftNames, (std::vector<std::string>{"Alpha", "bravo", "ZI-1"}));
    EXPECT_EQ(landscapeNames, (std::vector<std::string>{"Siberia"}));
    EXPECT_EQ(languageNames, (std::vector<std::string>{"Deutsch", "English"}));
    EXPECT_EQ(theGameSettings.aircraftIndex, 2);  // "ZI-1", open to every player
    EXPECT_EQ(theGameSettings.twoPilotSettings.aircraft2, 2);
    EXPECT_EQ(theGameSettings.landscapeIndex, 0);
    EXPECT_EQ(theGameSettings.languageIndex, 1);
    EXPECT_EQ(fs::current_path(), fs::path(root));
}

TEST_F(ProgramFolder, StoredAircraftOutsideTheListFallsBackToTheFirstWithoutZi1) {
    folder("models/bravo");
    folder("models/Alpha");
    folder("landscapes/3d/Siberia");
    file("languages/English.lng", englishFile);
    ASSERT_TRUE(loadLanguageFile("English"));
    theGameSettings.aircraftIndex = 47;
    EXPECT_EQ(loadGlobalAssets(), RC_OK);
    EXPECT_EQ(theGameSettings.aircraftIndex, 0);
    theGameSettings.aircraftIndex = 1;  // inside the list: kept
    EXPECT_EQ(loadGlobalAssets(), RC_OK);
    EXPECT_EQ(theGameSettings.aircraftIndex, 1);
}

TEST_F(ProgramFolder, UnknownLanguageNameTakesTheFirstListed) {
    allContent();
    ASSERT_TRUE(loadLanguageFile("English"));
    theGameSettings.languageName = "Klingon";
    EXPECT_EQ(loadGlobalAssets(), RC_OK);
    EXPECT_EQ(theGameSettings.languageIndex, 0);
    EXPECT_EQ(theGameSettings.languageName, "English");
}

TEST_F(ProgramFolder, MissingContentFailsWithItsText) {
    struct Case {
        const char* missing;
        int text;
    };
    for (Case c : {Case{"models", 217}, Case{"landscapes", 218}, Case{"languages", 220}}) {
        allContent();
        ASSERT_TRUE(loadLanguageFile("English"));
        fs::remove_all(root + "/" + c.missing);
        reported.clear();
        EXPECT_NE(loadGlobalAssets(), RC_OK) << c.missing;
        ASSERT_EQ(reported.size(), 1u) << c.missing;
        EXPECT_EQ(reported[0], languageTable.text(c.text));
        EXPECT_EQ(fs::current_path(), fs::path(root));
        fs::remove_all(root + "/models");
        fs::remove_all(root + "/landscapes");
        fs::remove_all(root + "/languages");
    }
    // An empty folder counts as missing.
    allContent();
    fs::remove_all(root + "/landscapes/3d/Siberia");
    reported.clear();
    EXPECT_NE(loadGlobalAssets(), RC_OK);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], languageTable.text(218));
}

TEST_F(ProgramFolder, UnreadableLanguageFallsBackToTheFirstThatReads) {
    file("languages/Zulu.lng", "0 \"Zulu program\"\n");
    file("languages/Basque.lng", "0 \"Basque program\"\n");
    theGameSettings.languageName = "English";
    ASSERT_TRUE(loadLanguageWithFallback());
    EXPECT_EQ(theGameSettings.languageName, "Basque");
    EXPECT_EQ(languageTable.text(0), "Basque program");

    theGameSettings.languageName = "Zulu";
    ASSERT_TRUE(loadLanguageWithFallback());
    EXPECT_EQ(theGameSettings.languageName, "Zulu");

    fs::remove_all(root + "/languages");
    theGameSettings.languageName = "English";
    EXPECT_FALSE(loadLanguageWithFallback());
}

}  // namespace
