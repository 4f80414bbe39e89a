#pragma once
// The machine's own address in the padded form the game list carries
// ("010.000.000.001": every number three digits wide), and the reader that
// turns such an address back into a number. Padded numbers are decimal: the
// usual address readers would take "010" as octal.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kPaddedAddressLength = 15;

// The dotted address of the machine (first interface that is up and not
// loopback, else 127.0.0.1). False only when no address text can be made.
bool getLocalAddress(std::string& out);

// Pads a dotted IPv4 address in place. False, with the text unchanged, for
// anything but four dot-separated numbers 0-255 of one to three digits.
bool padAddress(std::string& address);

// Moves the text from `position` one place right and stores `ch` there.
// False when the position lies past the end.
bool insertChar(std::string& text, char ch, size_t position);

// Four dot-separated decimal numbers 0-255 of one to three digits each,
// nothing else (so both "10.0.0.1" and "010.000.000.001" read as 10.0.0.1).
bool parsePaddedAddress(std::string_view text, uint32_t& ip);

// "a.b.c.d" without padding.
std::string dottedAddress(uint32_t ip);
