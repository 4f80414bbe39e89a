#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/system/Folders.h"
#include "engine/system/Names.h"

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        old = fs::current_path();
        root = fs::temp_directory_path() / ("sd_folders_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Siberia");
        fs::create_directories(root / "alps.lng");  // a folder, never listed as a file
        std::ofstream(root / "English.lng") << "\"Skimmerdash\"";
        std::ofstream(root / "german.LNG") << "";
        std::ofstream(root / "readme") << "";
        std::ofstream(root / "notes.txt") << "";
        fs::current_path(root);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(root);
    }
    fs::path old, root;
};

TEST_F(FoldersTest, ListsLanguageFilesWithoutExtensionIgnoringCase) {
    EXPECT_EQ(countFiles("*.lng"), 2);
    auto names = listFileNames("*.lng", false);
    sortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "german"}));
    auto whole = listFiles("*.LNG");
    sortNames(whole);
    EXPECT_EQ(whole, (std::vector<std::string>{"English.lng", "german.LNG"}));
    auto all = listFileNames("*", false);
    EXPECT_NE(std::find(all.begin(), all.end(), "readme"), all.end());  // no dot: kept whole
}

TEST_F(FoldersTest, CountsFoldersWithAndWithoutDotEntries) {
    EXPECT_EQ(countSubfolders(), 2);
    EXPECT_EQ(countAllSubfolders(), 4);
    auto folders = listSubfolders();
    sortNames(folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"alps.lng", "Siberia"}));
}

TEST_F(FoldersTest, FileExistsResolvesCase) {
    EXPECT_TRUE(fileExists("english.LNG"));
    EXPECT_TRUE(fileExists(".\\NOTES.txt"));
    EXPECT_FALSE(fileExists("missing.txt"));
    EXPECT_FALSE(fileExists("alps.lng"));  // a folder
}
