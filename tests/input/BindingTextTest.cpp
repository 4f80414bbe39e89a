// Key names and binding texts.
#include <gtest/gtest.h>

#include "engine/input/BindingText.h"

namespace {

TEST(KeyNames, NamesByScanCode) {
    const std::pair<int, const char*> cases[] = {
        {28, "Return"}, {157, "Right Ctrl"}, {200, "Up"},     {2, "1"},         {11, "0"},
        {43, "\\"},     {74, "-"},           {78, "+"},       {83, "Numpad Del"}, {181, "/"},
        {156, "Numpad Enter"}, {211, "Delete"}, {88, "F12"},  {57, "Space"},
        {1, "Unknown"}, {0, "Unknown"},      {70, "Unknown"}, {84, "Unknown"},  {202, "Unknown"},
        {255, "Unknown"}, {256, "Unknown"},  {-1, "Unknown"}, {0x10000 + 30, "Unknown"}};
    for (const auto& [code, name] : cases) EXPECT_EQ(keyName(code), name) << code;
}

TEST(BindingTexts, EveryKindAndSource) {
    const struct {
        int32_t kind, code;
        const char* text;
    } cases[] = {
        {0, 28, "Return"},
        {0, 1, "Unknown"},
        {1, 2 + 4 * 256, "Serial 2, Btn 5"},
        {2, 1 + 2 * 256, "Serial 1, Axis 3-"},
        {2, 4 + 0 * 256 + 0x10000, "Serial 4, Axis 1+"},
        {3, 3 + 1 * 256, "Serial 3, POV 2"},
        {1, 5 + 2 * 256, "Parallel, Btn 3"},
        {2, 5 + 7 * 256 + 0x10000, "Parallel, Axis 8+"},
        {3, 5, "Parallel, POV 1"},
        {1, 6 + 31 * 256, "Ctrller 1, Btn 32"},
        {2, 6 + 1 * 256, "Ctrller 1, Axis 2-"},
        {2, 6 + 1 * 256 + 0x10000, "Ctrller 1, Axis 2+"},
        {3, 13 + 3 * 256, "Ctrller 8, POV 4"},
        {1, 0, "Unknown"},       // buttons of the keyboard
        {2, 14, "Unknown"},      // no such source
        {4, 6, "Unknown"},       // no such kind
        {-1, 6, "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(bindingText(c.kind, c.code), c.text) << c.kind << " " << c.code;
}

}  // namespace
