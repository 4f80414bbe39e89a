#include "game/raceutil/RaceUtilities.h"

#include <cstdio>

#include "engine/system/Globals.h"
#include "engine/system/Names.h"

namespace {

// Mild words of our own choice; "damn" is listed twice.
constexpr std::string_view kChatWords[] = {
    "bollocks", "bugger",  "bloody",  "dammit",   "damn",     "shite",   "feck",     "frick",
    "pillock",  "plonker", "tosser",  "numpty",   "nitwit",   "dimwit",  "halfwit",  "dipstick",
    "piss off", "sod off", " git ",   " prat ",   " arse ",   "damn",
};

constexpr const char* kCourseNames[kCourseCount] = {"Arizona", "Mars", "Siberia", "Wales"};

}  // namespace

const std::string_view* chatFilterWords(size_t& count) {
    count = std::size(kChatWords);
    return kChatWords;
}

void filterChat(std::string& text) {
    bool found = true;
    while (found) {
        found = false;
        for (std::string_view word : kChatWords) {
            size_t at = text.find(word);
            if (at == std::string::npos) continue;
            text.replace(at, word.size(), word.size(), '*');
            found = true;
        }
    }
}

std::string courseName(int index) {
    if (index < 0 || index >= kCourseCount) return "Unknown Course";
    return kCourseNames[index];
}

int courseIndex(std::string_view name) {
    for (int i = 0; i < kCourseCount; ++i) {
        if (compareIgnoringCase(name, kCourseNames[i]) == 0) return i;
    }
    return 0;
}

bool isCourseName(std::string_view name) {
    for (int i = 0; i < kCourseCount; ++i) {
        if (compareIgnoringCase(name, kCourseNames[i]) == 0) return true;
    }
    return false;
}

std::string formatRaceTime(int ms) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.3d", ms / 60000, (ms / 1000) % 60, ms % 1000);
    return text;
}

std::string placeText(int place) {
    switch (place) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return std::to_string(place) + "th";
    }
}

int aircraftClass(std::string_view aircraftName) {
    static constexpr struct {
        const char* name;
        int aircraftClass;
    } kClasses[] = {{"ZI-1", 0}, {"EZ-2", 0}, {"EZ-3", 1}, {"EZ-4", 1}, {"EZ-5", 2}, {"EZ-6", 2}};
    for (const auto& entry : kClasses) {
        if (compareIgnoringCase(aircraftName, entry.name) == 0) return entry.aircraftClass;
    }
    return 0;
}

void hideCursor(CursorDevice& device) {
    if (!device.fullScreen()) return;
    cursorVisible = 0;
    device.hideDeviceCursor();
}

void showCursor(CursorDevice& device) {
    if (!device.fullScreen()) return;
    cursorVisible = 1;
    device.showDeviceCursorFromIcon();
}
