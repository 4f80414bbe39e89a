#include "engine/system/Globals.h"

uint8_t appActive = 1;
uint8_t cursorVisible = 1;
uint8_t closeAllowed = 1;
uint8_t minimiseAllowed = 1;
uint8_t maximiseAllowed = 1;
uint8_t resizeAllowed = 1;
uint8_t quitRequested = 0;
uint8_t resetRequested = 0;
uint8_t debugDisplayOn = 0;
uint32_t windowedStyle = 0x90CF0000u;
int32_t clientWidth = 0, clientHeight = 0;
float mouseScaleX = 1.0f, mouseScaleY = 1.0f;

std::string programFolder;
char scratchText[kScratchTextSize];
