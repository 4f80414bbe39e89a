#pragma once
// "info.txt" of an aircraft folder: the name line (read, not shown), the
// class text, then six integers: speed, acceleration, handling and difficulty
// (0 to 100, drawn as bars) and two that are read and not shown.
#include <string>

inline constexpr int kInfoValueCount = 6;
inline constexpr int kInfoBarCount = 4;
// Each text line is taken within this many characters.
inline constexpr size_t kInfoLineLength = 59;

struct AircraftInfo {
    std::string name;
    std::string classText = "Error";
    int values[kInfoValueCount] = {};
};

// A missing or unreadable file, or one whose six integers do not all read,
// gives the class text "Error" and every value 0. The four bar values are
// kept within 0..100.
AircraftInfo readAircraftInfo(const std::string& path);
// The same from the file's text.
AircraftInfo parseAircraftInfo(const std::string& text);
