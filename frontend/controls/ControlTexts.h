#pragma once
// The texts of the control assignment screen: the binding texts of
// engine/input, the name of a game action and the keys a capture takes.
#include <cstdint>
#include <string>

#include "engine/input/BindingText.h"

// "= " and the action's name; action names 0-7 come from the language table.
std::string functionName(int action);

// The keys a capture takes, in the order they are tested: exactly the codes
// keyName names (Escape is not among them).
inline constexpr int kCaptureKeys[] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // A-Z
    11, 2, 3, 4, 5, 6, 7, 8, 9, 10,                                                                          // 0-9
    82, 79, 80, 81, 75, 76, 77, 71, 72, 73,                                                                  // numpad 0-9
    69, 181, 55, 74, 78, 156, 83,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,  // F1-F12
    210, 211, 199, 207, 201, 209, 200, 208, 203, 205,
    41, 12, 13, 14, 15, 26, 27, 28, 58, 39, 40, 42, 43, 51, 52, 53, 54, 29, 56, 57, 184, 157};
