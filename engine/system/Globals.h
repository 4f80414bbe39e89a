#pragma once
// Program-wide flags and buffers of the application shell. The global objects
// with a type of their own (settings, language table, devices) are declared
// beside their type.
#include <cstdint>
#include <string>

extern uint8_t appActive;        // 1: the window is usable; loops poll and draw
extern uint8_t cursorVisible;    // races clear it while flying
extern uint8_t closeAllowed;     // close and quit end the program
extern uint8_t minimiseAllowed;
extern uint8_t maximiseAllowed;
extern uint8_t resizeAllowed;
extern uint8_t quitRequested;    // ends every running screen loop
extern uint8_t resetRequested;   // the running screen rebuilds its device
extern uint8_t debugDisplayOn;
extern uint32_t windowedStyle;
extern int32_t clientWidth, clientHeight;
extern float mouseScaleX, mouseScaleY;

// The folder of the program and its data; loaders return to it.
extern std::string programFolder;

// Shared 8192-byte text buffer for messages, paths and value names.
inline constexpr int kScratchTextSize = 8192;
extern char scratchText[kScratchTextSize];
