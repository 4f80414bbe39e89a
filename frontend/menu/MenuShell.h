#pragma once
// What the menus need of the application shell, handed down by it before the
// main menu runs: the capability limits, the game's pointer for full-screen
// devices, and the window-style switches of the display-mode changes. Tests
// leave the hooks empty or set their own.
#include <functional>
#include <string>

class Button;
struct CursorIcon;
class Texture;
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

// The buttons of a screen whose words are painted into its picture: each one
// not made yet is made at its place, untitled, with the screen's button
// texture; deleteButtons deletes and clears them all.
void makeMissingButtons(Button** buttons, int count, const float* x, const float* y, float width, float height,
                        Texture* texture);
void deleteButtons(Button** buttons, int count);
