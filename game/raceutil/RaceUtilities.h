#pragma once
// Small helpers shared by the race modes, the lobby and the menus: the chat
// word filter, landscape names, race-time and place texts, aircraft classes
// and the full-screen cursor.
#include <string>
#include <string_view>

// Stars out listed words, case-sensitive: passes over the word list until a
// pass finds nothing, each entry starring its first occurrence per pass. Three
// entries carry a blank either side and so match only as separate words
// (their blanks are starred too).
void filterChat(std::string& text);
// The filter's list, 22 entries.
const std::string_view* chatFilterWords(size_t& count);

inline constexpr int kCourseCount = 4;
// "Arizona", "Mars", "Siberia", "Wales" for 0-3, else "Unknown Course".
std::string courseName(int index);
// The index of a name equal to a landscape name ignoring case; 0 for any other.
int courseIndex(std::string_view name);
// Whether a name equals a landscape name ignoring case.
bool isCourseName(std::string_view name);

// "%.2d:%.2d:%.3d" of minutes, seconds and milliseconds: 83456 is "01:23:456".
std::string formatRaceTime(int ms);
// "1st", "2nd", "3rd", else "%dth".
std::string placeText(int place);

// 0 for "ZI-1", "EZ-2" and every unknown name, 1 for "EZ-3", "EZ-4", 2 for
// "EZ-5", "EZ-6" (ignoring case).
int aircraftClass(std::string_view aircraftName);

// What the cursor helpers need of the window and graphics device.
class CursorDevice {
public:
    virtual ~CursorDevice() = default;
    virtual bool fullScreen() const = 0;
    virtual void hideDeviceCursor() = 0;
    // Makes the device cursor from the window class's cursor and shows it.
    virtual void showDeviceCursorFromIcon() = 0;
};

// In windowed mode nothing; in full screen these set `cursorVisible` and the
// device cursor.
void hideCursor(CursorDevice& device);
void showCursor(CursorDevice& device);
