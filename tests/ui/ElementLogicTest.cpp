#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/ElementMath.h"
#include "engine/ui/TextEntry.h"
#include "tests/ui/ScriptedInput.h"

TEST(ElementMath, HoverCountsAllFourEdges) {
    // 800 x 600: (0.25, 0.5) size (0.5, 0.1) covers 200..600 across and 300..360 down.
    struct Case {
        float mx, my;
        bool inside;
    } cases[] = {{200, 300, true}, {600, 360, true}, {601, 360, false}, {400, 361, false},
                 {199.9f, 330, false}, {400, 299, false}};
    for (const Case& c : cases)
        EXPECT_EQ(pointInElement(c.mx, c.my, 0.25f, 0.5f, 0.5f, 0.1f, 800, 600), c.inside) << c.mx << "," << c.my;
}

TEST(ElementMath, AlignmentAndRotation) {
    EXPECT_EQ(alignOffset(kAlignCentre, 50, 100), -25);  // a wide text starts left of its box
    EXPECT_EQ(alignOffset(kAlignCentre, 51, 10), 20);
    EXPECT_EQ(alignOffset(kAlignEnd, 50, 10), 40);
    EXPECT_EQ(alignOffset(kAlignStart, 50, 10), 0);

    // A 100 x 20 quad turned by a quarter about its centre stands 20 x 100.
    ScreenVertex q[4] = {{0, 0}, {100, 0}, {100, 20}, {0, 20}};
    ScreenVertex r[4];
    rotateCorners(q, float(M_PI / 2), 50, 10, r);
    EXPECT_NEAR(r[0].x, 60, 1e-4);  // top-left goes to the top right
    EXPECT_NEAR(r[0].y, -40, 1e-4);
    EXPECT_NEAR(r[2].x, 40, 1e-4);
    EXPECT_NEAR(r[2].y, 60, 1e-4);
}

TEST(ElementMath, SliderAndDialValues) {
    // Range 1..100 over 100..300 across: the exact middle gives 49.5 + 0.5 + 1 = 51.
    EXPECT_EQ(sliderValueAt(0, 200, 0, 100, 300, 0, 10, 1, 100), 51);
    EXPECT_EQ(sliderValueAt(0, 100, 0, 100, 300, 0, 10, 1, 100), 1);
    EXPECT_EQ(sliderValueAt(0, 300, 0, 100, 300, 0, 10, 1, 100), 100);
    // Vertical: the top is the maximum.
    EXPECT_EQ(sliderValueAt(1, 0, 50, 0, 10, 50, 250, 1, 100), 100);
    EXPECT_EQ(sliderValueAt(1, 0, 250, 0, 10, 50, 250, 1, 100), 1);
    // A rectangle without extent divides by nothing.
    EXPECT_EQ(sliderValueAt(0, 5, 5, 10, 10, 0, 0, 7, 9), 7);
    EXPECT_EQ(sliderValueAt(0, 1e30f, 0, 0, 1, 0, 1, 0, 100), 2147483647);

    EXPECT_FLOAT_EQ(dialAngle(50, 0, 100, -135, -30), -82.5f);
    EXPECT_FLOAT_EQ(dialAngle(100, 0, 100, -135, -30), -30);
    EXPECT_FLOAT_EQ(dialAngle(120, 0, 240, -135, -30), -82.5f);
    EXPECT_FLOAT_EQ(dialAngle(5, 5, 5, -135, -30), -135);  // empty range
    EXPECT_FLOAT_EQ(rangeFraction(3, 3, 3), 0);
}

TEST(ElementMath, TypewriterTiming) {
    // Five characters, 100 ms delay, 50 ms each.
    struct Case {
        int elapsed, shown;
    } cases[] = {{0, 0}, {100, 0}, {149, 0}, {150, 1}, {199, 1}, {200, 2}, {349, 4}, {350, 5}, {10000, 5}};
    for (const Case& c : cases) EXPECT_EQ(typewriterShownCount(c.elapsed, 100, 50, 5), c.shown) << c.elapsed;
    EXPECT_EQ(typewriterShownCount(101, 100, 0, 5), 5);
}

TEST(ElementMath, CellGridPlacesCellsHalfAGapIn) {
    const std::vector<float> widths(2, 0.2f), colGaps(2, 0.02f), heights(2, 0.05f), rowGaps(2, 0.01f);
    std::vector<CellPlacement> cells(4);
    layoutCells(0.1f, 0.2f, widths, colGaps, heights, rowGaps, cells);
    EXPECT_NEAR(cells[0].x, 0.11f, 1e-6);
    EXPECT_NEAR(cells[0].y, 0.205f, 1e-6);
    EXPECT_NEAR(cells[1].x, 0.33f, 1e-6);
    EXPECT_NEAR(cells[1].y, 0.205f, 1e-6);
    EXPECT_NEAR(cells[2].x, 0.11f, 1e-6);
    EXPECT_NEAR(cells[2].y, 0.265f, 1e-6);
}

TEST(TextEntry, KeyMapFollowsGroupsAndShift) {
    ScriptedInput in;
    CharacterGroups defaults;
    CharacterGroups all{true, true, true, true, true};
    struct Case {
        int scanCode;
        bool shift;
        bool allGroups;
        int expected;
    } cases[] = {
        {30, true, false, 'A'},  {30, false, false, 'a'}, {2, true, false, -1},   {79, true, false, '1'},
        {2, false, false, '1'},  {57, false, false, -1},  {57, false, true, ' '}, {51, true, true, '<'},
        {51, false, true, ','},  {4, true, true, '#'},    {12, false, false, '-'}, {12, true, true, '_'},
        {39, true, true, ':'},   {83, true, false, '.'},  {181, false, true, '/'}, {13, false, false, -1},
    };
    for (const Case& c : cases) {
        in.type(c.scanCode, c.shift);
        EXPECT_EQ(keyToCharacter(in, c.allGroups ? all : defaults), c.expected) << c.scanCode;
    }
    // Right Shift counts too; letters come before digits.
    in.type(30);
    in.typed.insert(2);
    in.down.insert(54);
    EXPECT_EQ(keyToCharacter(in, defaults), 'A');
}

TEST(TextEntry, LengthRulesAndOverwrite) {
    TextEntry e;
    EXPECT_FALSE(e.setText(std::string(49, 'x').c_str()));  // maximum 49: refused
    EXPECT_TRUE(e.setText(std::string(48, 'x').c_str()));
    EXPECT_EQ(e.caret, 48);
    ScriptedInput in;
    in.type(30);
    e.applyKeys(in, {});
    EXPECT_EQ(e.text().size(), 49u);
    EXPECT_EQ(e.caret, 49);
    e.applyKeys(in, {});  // full: nothing more goes in, the caret stays at the end
    EXPECT_EQ(e.text().size(), 49u);
    EXPECT_EQ(e.caret, 49);
    in.type(199);  // Home
    e.applyKeys(in, {});
    in.type(210);  // Insert: overwrite mode
    e.applyKeys(in, {});
    EXPECT_FALSE(e.insertMode);
    in.type(48);
    e.applyKeys(in, {});
    EXPECT_EQ(e.text()[0], 'b');
    EXPECT_EQ(e.text().size(), 49u);
    EXPECT_EQ(e.caret, 1);

    e.setMaxLength(100);
    EXPECT_EQ(e.maxLength, 49);
    e.setMaxLength(3);
    EXPECT_FALSE(e.setText("abc"));
    EXPECT_TRUE(e.setText("ab"));
    EXPECT_FALSE(e.setText(nullptr));
}

TEST(TextEntry, CaretKeysBackspaceAndDelete) {
    TextEntry e;
    ScriptedInput in;
    ASSERT_TRUE(e.setText("abc"));
    auto press = [&](int key) {
        in.type(key);
        e.applyKeys(in, {});
    };
    press(211);  // Delete at the end: nothing
    EXPECT_EQ(e.text(), "abc");
    press(203);  // Left
    press(14);   // Backspace removes 'b'
    EXPECT_EQ(e.text(), "ac");
    EXPECT_EQ(e.caret, 1);
    press(211);  // Delete removes 'c'
    EXPECT_EQ(e.text(), "a");
    press(199);
    press(14);  // Backspace at 0: nothing
    EXPECT_EQ(e.text(), "a");
    EXPECT_EQ(e.caret, 0);
    press(203);  // Left at 0 stays
    EXPECT_EQ(e.caret, 0);
    press(207);  // End
    EXPECT_EQ(e.caret, 1);
    press(205);  // Right at the end stays
    EXPECT_EQ(e.caret, 1);
    press(4);  // '3' inserted at the caret
    EXPECT_EQ(e.text(), "a3");
    press(199);
    press(48);  // 'b' inserted before
    EXPECT_EQ(e.text(), "ba3");
    EXPECT_EQ(e.caret, 1);
}

TEST(TextEntry, ClickPutsTheCaretBeforeTheCharacterUnderIt) {
    TextEntry e;
    ASSERT_TRUE(e.setText("abcd"));
    auto widthTo = [](int i) { return 10.0f * i; };
    e.placeCaret(25, widthTo);
    EXPECT_EQ(e.caret, 2);
    e.placeCaret(500, widthTo);
    EXPECT_EQ(e.caret, 4);
    e.placeCaret(10, widthTo);  // exactly on a boundary: before it
    EXPECT_EQ(e.caret, 0);
}
