#pragma once
// The texts of input bindings, as the control assignment screen and the race
// messages show them.
#include <cstdint>
#include <string>

// The name of a key by PC scan code (the input manager's numbering); "Unknown"
// for a code the game does not name.
std::string keyName(int scanCode);

// A binding's kind and code as the row shows it: a key's name, or the source
// and item of a button, channel half or hat ("Ctrller 1, Axis 2-").
std::string bindingText(int32_t kind, int32_t code);
