#include "engine/input/BindingText.h"

#include <cstdio>

#include "engine/input/ChannelCalibration.h"
#include "engine/input/InputSources.h"

namespace {

struct KeyNameEntry {
    int code;
    const char* name;
};

constexpr KeyNameEntry kKeyNames[] = {
    {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"}, {11, "0"},
    {12, "-"}, {13, "="}, {14, "Backspace"}, {15, "Tab"},
    {16, "Q"}, {17, "W"}, {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"},
    {25, "P"}, {26, "["}, {27, "]"},
    {28, "Return"}, {29, "Left Ctrl"},
    {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"},
    {39, ";"}, {40, "'"}, {41, "`"},
    {42, "Left Shift"}, {43, "\\"},
    {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."},
    {53, "/"},
    {54, "Right Shift"}, {55, "*"}, {56, "Left Alt"}, {57, "Space"}, {58, "Caps Lock"},
    {59, "F1"}, {60, "F2"}, {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"},
    {67, "F9"}, {68, "F10"},
    {69, "Num Lock"},
    {71, "Numpad 7"}, {72, "Numpad 8"}, {73, "Numpad 9"}, {75, "Numpad 4"}, {76, "Numpad 5"},
    {77, "Numpad 6"}, {79, "Numpad 1"}, {80, "Numpad 2"}, {81, "Numpad 3"}, {82, "Numpad 0"},
    {74, "-"}, {78, "+"}, {83, "Numpad Del"},
    {87, "F11"}, {88, "F12"},
    {156, "Numpad Enter"}, {157, "Right Ctrl"},
    {181, "/"}, {184, "Right Alt"},
    {199, "Home"}, {200, "Up"}, {201, "Page Up"},
    {203, "Left"}, {205, "Right"},
    {207, "End"}, {208, "Down"}, {209, "Page Down"}, {210, "Insert"}, {211, "Delete"},
};

}  // namespace

std::string keyName(int scanCode) {
    for (const KeyNameEntry& e : kKeyNames)
        if (e.code == scanCode) return e.name;
    return "Unknown";
}

std::string bindingText(int32_t kind, int32_t code) {
    if (kind == InputBinding::Key) return keyName(code);
    const uint32_t bits = static_cast<uint32_t>(code);
    const int source = static_cast<int>(bits & 0xFFu);
    const int item = static_cast<int>((bits >> 8) & 0xFFu) + 1;
    const char* sign = (bits & 0x10000u) ? "+" : "-";
    const char* what;
    switch (kind) {
        case InputBinding::Button: what = "Btn"; break;
        case InputBinding::ChannelHalf: what = "Axis"; break;
        case InputBinding::Hat: what = "POV"; break;
        default: return "Unknown";
    }
    const char* suffix = kind == InputBinding::ChannelHalf ? sign : "";
    char text[64];
    if (source >= kSourceFirstSerial && source < kSourceParallel) {
        std::snprintf(text, sizeof text, "Serial %d, %s %d%s", source, what, item, suffix);
    } else if (source == kSourceParallel) {
        std::snprintf(text, sizeof text, "Parallel, %s %d%s", what, item, suffix);
    } else if (source >= kSourceFirstController && source < kInputSourceCount) {
        std::snprintf(text, sizeof text, "Ctrller %d, %s %d%s", source - 5, what, item, suffix);
    } else {
        return "Unknown";
    }
    return text;
}
