#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Paths.h"

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("sd_paths_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Landscapes" / "3D" / "Siberia");
        fs::create_directories(root / "pics");
        std::ofstream(root / "pics" / "Menu.JPG") << "x";
        std::ofstream(root / "Landscapes" / "3D" / "Siberia" / "siberia1.scn") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PathsTest, ResolvesBackslashesAndCase) {
    std::string base = root.string();
    EXPECT_EQ(paths::resolveInside(".\\PICS\\menu.jpg", base).value(), base + "/pics/Menu.JPG");
    EXPECT_EQ(paths::resolveInside("landscapes\\3d\\SIBERIA\\Siberia1.scn", base).value(),
              base + "/Landscapes/3D/Siberia/siberia1.scn");
    // Exact names are taken as they are; a missing tail is kept as written.
    EXPECT_EQ(paths::resolveInside("pics/Menu.JPG", base).value(), base + "/pics/Menu.JPG");
    EXPECT_EQ(paths::resolveInside("PICS\\new\\File.txt", base).value(), base + "/pics/new/File.txt");
}

TEST_F(PathsTest, RelativeToCurrentFolder) {
    fs::path old = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(paths::resolve(".\\Pics\\MENU.jpg"), "./pics/Menu.JPG");
    EXPECT_EQ(paths::resolveInside("LANDSCAPES\\3d").value(), "Landscapes/3D");
    fs::current_path(old);
}

TEST(Paths, RefusesNamesThatLeaveTheFolder) {
    const char* refused[] = {"..\\secret", "pics/../../etc/passwd", "/etc/passwd", "\\etc\\passwd", "C:\\x", "a/.."};
    for (const char* name : refused) {
        EXPECT_FALSE(paths::staysInside(name)) << name;
        EXPECT_FALSE(paths::resolveInside(name, "/tmp").has_value()) << name;
    }
    const char* accepted[] = {"pics\\a.jpg", ".\\pics", "a..b/c", "models/ZI-1/x.kwm"};
    for (const char* name : accepted) EXPECT_TRUE(paths::staysInside(name)) << name;
}

TEST(Paths, ExecutableFolderIsAbsolute) {
    std::string folder = paths::executableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PathsTest, LoadNamesAreDataNamesOrProgramPaths) {
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const std::string base = fs::current_path().string();
    fs::create_directories("dist/pics");
    { std::ofstream("dist/pics/Menu.jpg") << "x"; }
    // A program-made folder written with ".." reaches the file, letter case resolved.
    EXPECT_EQ(paths::resolveLoadName(base + "/dist/../dist/PICS/menu.jpg").value(), base + "/dist/pics/Menu.jpg");
    EXPECT_EQ(paths::resolveLoadName("dist\\pics\\MENU.JPG").value(), "dist/pics/Menu.jpg");
    EXPECT_FALSE(paths::resolveLoadName("..\\secret.jpg"));
    EXPECT_FALSE(paths::resolveLoadName("c:\\x.jpg"));
    EXPECT_FALSE(paths::resolveLoadName(""));
    fs::current_path(before);
}
