// Test entry point: every test process gets a private temporary folder
// (TMPDIR and TEST_TMPDIR point into it), so tests that run in parallel never
// share a file name. The folder is removed when the process ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) base = tmp;
    std::string pattern = base + "/sd-test-XXXXXX";
    std::string folder;
    if (char* made = ::mkdtemp(pattern.data())) {
        folder = made;
        ::setenv("TMPDIR", folder.c_str(), 1);
        ::setenv("TEST_TMPDIR", (folder + "/").c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
