#pragma once
// The arithmetic of the selection screens, apart from any device: pages of a
// list, the landscape screen's starting entry, title line and pulse, and the
// easing of the aircraft screen's bars.
#include <string>
#include <string_view>
#include <vector>

// Pages of `perPage` entries for `count` entries; an empty list has one page.
int pageCount(int count, int perPage);

// True when `index` is an entry of a list of `count`.
inline bool isEntry(int index, int count) { return index >= 0 && index < count; }

// The list entry the landscape screen starts on for a stored landscape
// number: the entry named like that landscape, else the stored value when it
// is an entry, else 0.
int startLandscapeEntry(const std::vector<std::string>& names, int storedNumber);

// "%s: Day %d" with the course index + 1 in a time trial (course >= 0), else
// "%s Championship".
std::string landscapeTitle(std::string_view name, int course);

// The course maps' pulse alpha, 127 up to 255 and back once a second.
int landscapePulseAlpha(int msSinceEntered);

// A bar's shown value moved towards its target by 0.07 per ms, stopping on it.
float easeTowards(float shown, float target, int frameMs);
inline constexpr float kBarEasePerMs = 0.07f;
