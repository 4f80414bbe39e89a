#pragma once
// The application shell: start-up and shutdown around the first screen, the
// main window and its window procedure, the global devices and assets.
#include <cstdint>
#include <string>

#include "engine/system/GameSettings.h"
#include "platform/shell/WindowMessage.h"
#include "platform/system/ResultCodes.h"

class Window;

// The game window; null before it is made and after it is gone.
extern Window* mainWindow;

// Smallest outer size of the window in windowed mode.
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 360;

// The stored window rectangle when it fits the screen, else margins of 1/12
// and a size of 10/12 of the screen (single-precision products truncated).
GameSettings::WindowRect windowRectForScreen(const GameSettings::WindowRect& stored, int screenWidth,
                                             int screenHeight);
bool windowRectFits(const GameSettings::WindowRect& rect, int screenWidth, int screenHeight);

// The window procedure. Returns what the message's handler returns (0 for
// most; 1 where the original returns "handled").
int32_t mainWindowProc(const WindowMessage& message);
// Client-size bookkeeping: the minimum outer size, the reset request on a
// windowed size change, and the mouse scale.
void updateClientArea();

// The language of the settings, else the first language file in name order
// that reads (the settings then name it); false when none reads.
bool loadLanguageWithFallback();

// The pointer of the game (pics/cursor.tga, else the plain arrow) as the
// device cursor of full-screen modes.
const struct CursorIcon& gameCursorIcon();

Result setupDevices();
// Steps 7 to 10 of setupDevices: the graphics device of the settings for the
// main window (full screen falls back to windowed when the mode is gone),
// failures reported when asked.
Result createGraphicsDevice(bool reportErrors);
void releaseDevices();
void limitSettingsToHardware();
// True when the user chose to quit.
bool checkControllers();
Result loadGlobalAssets();
void loadBitmapFonts();
void releaseGlobalAssets();
// What every program on the shell does once its main window exists:
// setupDevices, the client area from the window, then loadGlobalAssets.
// RC_OK, or the first failure (what was made is still to be closed).
Result openShellDevices();
// Gives back the global assets, the devices and the audio device.
void closeShellDevices();

// Start-up failures are reported here: always on stderr, then as a message
// screen unless message boxes are suppressed (tests replace it).
using StartupReport = void (*)(const char* text);
void setStartupReport(StartupReport report);

// The whole program: start-up, the first screen, shutdown. The exit status:
// 0 after a normal run and for a second instance, 1 after a failure.
int runShell(int argc, char** argv);
