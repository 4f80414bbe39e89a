#pragma once
// Checks of the generated landscapes that need no scene reader: the terrain
// squares read back (counts, heights, seams, winding, the level runway), the
// scene files walked token by token in the reader's order (start lists,
// grounded objects, the course rules), every named file present in exact
// letter case, and a comparison of two generated trees byte for byte.
#include <string>
#include <vector>

namespace landgen {

// Problems found under the program folder, one line each; empty when none.
std::vector<std::string> checkProgramFolder(const std::string& programFolder);

// Files of `first` missing from `second` or different in it.
std::vector<std::string> compareTrees(const std::string& first, const std::string& second);

}  // namespace landgen
