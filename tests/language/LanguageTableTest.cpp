#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"

namespace fs = std::filesystem;

TEST(LanguageTable, QuotedTextsInOrderWithEverythingOutsideIgnored) {
    LanguageTable t;
    t.parse("# the buttons\n12 \"OK\"\n; and then\n13 \"Cancel\"\n\"\"\n\"two\nlines\"  trailing");
    EXPECT_EQ(t.text(0), "OK");
    EXPECT_EQ(t.text(1), "Cancel");
    EXPECT_EQ(t.text(2), "");  // an empty pair still counts
    EXPECT_EQ(t.text(3), "two\nlines");
    EXPECT_EQ(t.count(), 4);
    EXPECT_EQ(t.text(4), "");
    EXPECT_EQ(t.text(-1), "");
    EXPECT_EQ(t.text(400), "");
    EXPECT_STREQ(t[1], "Cancel");
}

TEST(LanguageTable, LimitsOfTheFormat) {
    std::string many;
    for (int i = 0; i < 450; ++i) many += "\"t" + std::to_string(i) + "\" ";
    LanguageTable t;
    t.parse(many);
    EXPECT_EQ(t.count(), 400);
    EXPECT_EQ(t.text(399), "t399");

    t.parse("\"" + std::string(1500, 'x') + "\"\"after\"");
    EXPECT_EQ(t.text(0).size(), 1023u);
    EXPECT_EQ(t.text(1), "after");

    t.parse("\"one\" \"never closed");
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.text(1), "");

    t.parse(std::string("\"a\0b\xff\"", 6));
    EXPECT_EQ(t.text(0), std::string("a\0b\xff", 4));
}

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldProgramFolder = programFolder;
        root = fs::temp_directory_path() / ("sd_language_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Languages");
        std::ofstream(root / "Languages" / "English.lng") << "\"Skimmerdash\" \"Yes\"";
        std::ofstream(root / "secret.lng") << "\"outside\"";
        programFolder = root.string();
        languageTable.parse("\"before\"");
    }
    void TearDown() override {
        programFolder = oldProgramFolder;
        fs::remove_all(root);
    }
    std::string oldProgramFolder;
    fs::path root;
};

TEST_F(LanguageFileTest, LoadsFromTheLanguagesFolderIgnoringCase) {
    EXPECT_TRUE(loadLanguageFile("english"));
    EXPECT_EQ(languageTable.text(0), "Skimmerdash");
    EXPECT_EQ(languageTable.text(1), "Yes");
}

TEST_F(LanguageFileTest, FailureLeavesTheTableUnchanged) {
    EXPECT_FALSE(loadLanguageFile("Klingon"));
    EXPECT_FALSE(loadLanguageFile("../secret"));  // names never leave the languages folder
    EXPECT_FALSE(loadLanguageFile("/etc/passwd"));
    fs::create_directories(root / "Languages" / "Folder.lng");
    EXPECT_FALSE(loadLanguageFile("Folder"));
    EXPECT_EQ(languageTable.text(0), "before");
}

// The shipped English file: entry 0 is the name, every index the program
// uses has a text, and nothing else does.
TEST(EnglishLanguageFile, HasEveryUsedTextAndNoOther) {
    LanguageTable t;
    ASSERT_TRUE(t.readFile(SD_CONTENT_DIR "/languages/English.lng"));
    EXPECT_EQ(t.text(0), "Skimmerdash");
    std::set<int> used = {0, 18, 43, 44, 47, 49, 80, 150, 151, 152, 215, 216, 217, 218, 220, 221, 222, 223, 225,
                          226, 227, 228, 229, 230, 231, 232, 233, 234, 345, 346, 347, 348, 350, 351, 352, 362, 364};
    for (int i = 175; i <= 182; ++i) used.insert(i);
    for (int i = 0; i < LanguageTable::kEntryCount; ++i) {
        if (used.count(i))
            EXPECT_FALSE(t.text(i).empty()) << "text " << i << " is missing";
        else
            EXPECT_TRUE(t.text(i).empty()) << "text " << i << " is not used: " << t.text(i);
    }
    // Numbering check: the entry counted from the quotes must match the
    // number written before it in the file.
    std::ifstream in(SD_CONTENT_DIR "/languages/English.lng", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    int entry = 0;
    bool open = false;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && !open) lineStart = i + 1;
        if (text[i] != '"') continue;
        if (!open) {
            std::string number = text.substr(lineStart, i - lineStart);
            EXPECT_EQ(std::stoi(number), entry) << "at byte " << i;
        } else {
            ++entry;
        }
        open = !open;
    }
    EXPECT_FALSE(open);
}
