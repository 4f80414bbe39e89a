#pragma once
// Texts of the game are bytes in the Windows-1252 code page.
#include <cstdint>

// The Unicode code point of a Windows-1252 byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same number, as Windows does.
uint32_t windows1252ToUnicode(uint8_t byte);
