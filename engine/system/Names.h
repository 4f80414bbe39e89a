#pragma once
// Lists of folder and file names: aircraft, landscapes, languages, tracks.
#include <string>
#include <string_view>
#include <vector>

// Case-insensitive bubble sort in place: passes of adjacent swaps until a
// pass swaps nothing (stable for names that differ only in case).
void sortNames(std::vector<std::string>& names);

// First index whose entry equals `name` ignoring case, or -1.
int indexOfName(const std::vector<std::string>& names, std::string_view name);

// Case-insensitive comparison as the name lists use it: <0, 0, >0.
int compareIgnoringCase(std::string_view a, std::string_view b);
