#pragma once
// Counting and listing the files and sub-folders of the current folder.
// Patterns are the simple wildcards of the data files ("*.lng", "*.kwo"),
// matched ignoring case. Lists come in the order the system gives them;
// sort them with sortNames().
#include <string>
#include <string_view>
#include <vector>

int countFiles(std::string_view pattern);
// Names of the matching files, cut at their last '.' unless keepExtension.
std::vector<std::string> listFileNames(std::string_view pattern, bool keepExtension);
inline std::vector<std::string> listFiles(std::string_view pattern) { return listFileNames(pattern, true); }

// Folders other than "." and "..".
int countSubfolders();
// Folder entries including "." and "..".
int countAllSubfolders();
std::vector<std::string> listSubfolders();

// True when the file can be opened for reading (the name is resolved as data
// names are: backslashes and letter case).
bool fileExists(std::string_view path);
