#pragma once
// What the menus need of the application shell, handed down by it before the
// main menu runs: the capability limits, the game's pointer for full-screen
// devices, and the window-style switches of the display-mode changes. Tests
// leave the hooks empty or set their own.
#include <functional>
#include <string>

struct CursorIcon;
class Window;

struct MenuShell {
    std::function<void()> limitSettingsToHardware;
    // The pointer image of full-screen devices; null: the device's own.
    std::function<const CursorIcon*()> cursorIcon;
};

MenuShell& menuShell();

// The window of the graphics device, or null.
Window* menuWindow();
// Full screen: no frame, not resizable.
void applyFullScreenStyle(Window* window);
// Windowed: the windowed style, placed 1/12 of the screen from the top-left
// corner with 10/12 of its size, and shown.
void applyWindowedStyle(Window* window);
// The device cursor from the game's pointer, shown.
void showGameCursor();
// The bitmap fonts for the current device; back to the program folder.
void reloadBitmapFonts();

// The advert page after a game mode: "http://<host>/ad.htm" with the "Advert
// Host" setting, else "Server Host" (with its port when not 80); empty when
// neither is set, and nothing is opened then.
std::string advertAddress();
