#include <gtest/gtest.h>

#include <set>

#include "engine/system/Globals.h"
#include "game/raceutil/RaceUtilities.h"

TEST(RaceUtilities, ChatFilterListHasTheRequiredForm) {
    size_t count = 0;
    const std::string_view* words = chatFilterWords(count);
    ASSERT_EQ(count, 22u);
    std::set<std::string_view> distinct(words, words + count);
    EXPECT_EQ(distinct.size(), 21u);
    int spaced = 0;
    for (std::string_view word : distinct) {
        ASSERT_FALSE(word.empty());
        if (word.front() == ' ' && word.back() == ' ') ++spaced;
    }
    EXPECT_EQ(spaced, 3);
}

TEST(RaceUtilities, ChatFilterPasses) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"nice flying", "nice flying"},
        {"bugger", "******"},
        // The same word twice: the second is found by a later pass.
        {"bugger and bugger", "****** and ******"},
        // A spaced entry matches only between blanks, and its blanks go too.
        {"you git now", "you*****now"},
        {"digit gits", "digit gits"},
        {"git", "git"},
        {"damn damn damn", "**** **** ****"},
        // Case-sensitive, as the list is written.
        {"BUGGER", "BUGGER"},
        {"sod off, numpty", "*******, ******"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        filterChat(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(RaceUtilities, CourseNamesAndIndices) {
    EXPECT_EQ(courseName(0), "Arizona");
    EXPECT_EQ(courseName(1), "Mars");
    EXPECT_EQ(courseName(2), "Siberia");
    EXPECT_EQ(courseName(3), "Wales");
    EXPECT_EQ(courseName(4), "Unknown Course");
    EXPECT_EQ(courseName(-1), "Unknown Course");
    EXPECT_EQ(courseIndex("SIBERIA"), 2);
    EXPECT_EQ(courseIndex("wales"), 3);
    EXPECT_EQ(courseIndex("Mars"), 1);
    EXPECT_EQ(courseIndex("Atlantis"), 0);
    EXPECT_EQ(courseIndex(""), 0);
    EXPECT_TRUE(isCourseName("SIBERIA"));
    EXPECT_FALSE(isCourseName("Atlantis"));
    EXPECT_FALSE(isCourseName(""));
}

TEST(RaceUtilities, RaceTimesAndPlaces) {
    EXPECT_EQ(formatRaceTime(83456), "01:23:456");
    EXPECT_EQ(formatRaceTime(5999999), "99:59:999");
    EXPECT_EQ(formatRaceTime(0), "00:00:000");
    EXPECT_EQ(formatRaceTime(60000), "01:00:000");
    EXPECT_EQ(formatRaceTime(6000000), "100:00:000");
    EXPECT_EQ(placeText(1), "1st");
    EXPECT_EQ(placeText(2), "2nd");
    EXPECT_EQ(placeText(3), "3rd");
    EXPECT_EQ(placeText(4), "4th");
    EXPECT_EQ(placeText(0), "0th");
    EXPECT_EQ(placeText(11), "11th");
}

TEST(RaceUtilities, AircraftClasses) {
    struct Case {
        const char* name;
        int aircraftClass;
    } cases[] = {{"ZI-1", 0}, {"ez-2", 0}, {"EZ-3", 1}, {"Ez-4", 1}, {"EZ-5", 2}, {"ez-6", 2}, {"EZ-7", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(aircraftClass(c.name), c.aircraftClass) << c.name;
}

namespace {

struct FakeCursorDevice : CursorDevice {
    bool full = false;
    int hides = 0, shows = 0;
    bool fullScreen() const override { return full; }
    void hideDeviceCursor() override { ++hides; }
    void showDeviceCursorFromIcon() override { ++shows; }
};

}  // namespace

TEST(RaceUtilities, CursorChangesOnlyInFullScreen) {
    FakeCursorDevice device;
    cursorVisible = 1;
    hideCursor(device);
    EXPECT_EQ(cursorVisible, 1);
    EXPECT_EQ(device.hides, 0);

    device.full = true;
    hideCursor(device);
    EXPECT_EQ(cursorVisible, 0);
    EXPECT_EQ(device.hides, 1);
    showCursor(device);
    EXPECT_EQ(cursorVisible, 1);
    EXPECT_EQ(device.shows, 1);

    device.full = false;
    cursorVisible = 0;
    showCursor(device);
    EXPECT_EQ(cursorVisible, 0);
    EXPECT_EQ(device.shows, 1);
}
