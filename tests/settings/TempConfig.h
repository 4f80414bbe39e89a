#pragma once
// Every test of this program runs with its settings in a temporary folder:
// HOME and XDG_CONFIG_HOME point there before the first test, so nothing can
// reach the user's real ~/.config, and each fixture also sets the file path.
#include <filesystem>
#include <string>

namespace testconfig {

// A fresh folder for one test, removed by the caller's TearDown.
std::filesystem::path makeTempFolder(const std::string& tag);

}  // namespace testconfig
