#include "tests/settings/TempConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace testconfig {

fs::path makeTempFolder(const std::string& tag) {
    static int counter = 0;
    fs::path folder = fs::temp_directory_path() /
                      ("sd_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace testconfig

namespace {

class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        home_ = testconfig::makeTempFolder("home");
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home_); }

private:
    fs::path home_;
};

[[maybe_unused]] ::testing::Environment* const privateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace
