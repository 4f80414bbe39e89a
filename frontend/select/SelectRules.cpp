#include "frontend/select/SelectRules.h"

#include <cstdio>

#include "engine/system/Names.h"
#include "game/raceutil/RaceUtilities.h"

int pageCount(int count, int perPage) {
    if (count <= 0 || perPage <= 0) return 1;
    return (count - 1) / perPage + 1;
}

int startLandscapeEntry(const std::vector<std::string>& names, int storedNumber) {
    int count = static_cast<int>(names.size());
    if (storedNumber >= 0 && storedNumber < kCourseCount) {
        int named = indexOfName(names, courseName(storedNumber));
        if (named >= 0) return named;
    }
    return isEntry(storedNumber, count) ? storedNumber : 0;
}

std::string landscapeTitle(std::string_view name, int course) {
    char text[160];
    std::string n(name.substr(0, 100));
    if (course >= 0) {
        std::snprintf(text, sizeof text, "%s: Day %d", n.c_str(), course + 1);
    } else {
        std::snprintf(text, sizeof text, "%s Championship", n.c_str());
    }
    return text;
}

int landscapePulseAlpha(int msSinceEntered) {
    int ms = msSinceEntered % 1000;
    if (ms < 0) ms += 1000;
    // In thousandths, so the turning points are exact: x = ms * 0.002.
    int x = ms * 2;
    int t = x <= 1000 ? x : 2000 - x;
    return (t + 1000) * 255 / 2000;
}

float easeTowards(float shown, float target, int frameMs) {
    float step = static_cast<float>(frameMs > 0 ? frameMs : 0) * kBarEasePerMs;
    if (shown < target) return shown + step >= target ? target : shown + step;
    if (shown > target) return shown - step <= target ? target : shown - step;
    return shown;
}
