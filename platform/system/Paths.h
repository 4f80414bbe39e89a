#pragma once
// File names in the game's data are written the way the original content was:
// backslashes, mixed letter case, relative to the program folder (".\pics",
// "landscapes\3d"). These helpers turn such names into paths that open here.
#include <optional>
#include <string>
#include <string_view>

namespace paths {

// Backslashes become slashes; nothing else changes.
std::string toSlashes(std::string_view name);

// True when a name read from a data file stays inside the folder it is
// resolved against: not absolute (no leading slash or backslash, no drive
// letter) and no ".." component.
bool staysInside(std::string_view name);

// Resolves a path component by component: where the exact name does not exist
// in a folder, the first entry that matches ignoring case is taken. Components
// that match nothing are kept as written, so the result can name a file that
// is about to be created. Absolute paths are accepted (program-made paths).
std::string resolve(std::string_view path);

// For names read from data files: refuses (nullopt) a name that would leave
// the folder, else resolves it below `folder` ("." for the current folder).
std::optional<std::string> resolveInside(std::string_view name, std::string_view folder = ".");

// For loaders that take both kinds of name: a name starting with '/' was made
// by the program from its own folders (which may hold ".."), and is taken as
// it reads once made plain; any other name is a data name, resolved inside
// the current folder.
std::optional<std::string> resolveLoadName(std::string_view name);

// The folder that holds the running executable (from /proc/self/exe), without
// a trailing slash; empty when it cannot be read.
std::string executableFolder();

}  // namespace paths
