#pragma once
// Key and mouse-button numbering of the game: PC scan codes (set 1; keys with
// the 0xE0 prefix are 0x80 + code, so Escape 1, Enter 28, right Ctrl 157,
// keypad Enter 156, Up 200), and mouse buttons 0 left, 1 right, 2 middle.

// The PC scan code of an SDL scancode; 0 for a key the game has no code for.
int pcScanCodeFromSdl(int sdlScancode);

// The game's number of an SDL mouse button (SDL counts 1 left, 2 middle,
// 3 right, 4-5 side buttons); -1 for one beyond the game's eight.
int mouseButtonFromSdl(int sdlButton);
