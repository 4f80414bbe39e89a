#include "frontend/menu/MenuShell.h"

#include <unistd.h>

#include <cstdio>

#include "engine/render/BitmapFonts.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "platform/shell/WindowFrame.h"
#include "platform/window/CursorIcon.h"
#include "platform/window/Window.h"

namespace {
// The sizing-frame bit of `windowedStyle`.
constexpr uint32_t kSizingFrameStyle = 0x00040000u;
}  // namespace

MenuShell& menuShell() {
    static MenuShell shell;
    return shell;
}

Window* menuWindow() { return theGraphicsDevice ? theGraphicsDevice->getWindow() : nullptr; }

void applyFullScreenStyle(Window* window) {
    if (!window) return;
    setResizable(*window, false);
    setBorderless(*window, true);
}

void applyWindowedStyle(Window* window) {
    if (!window) return;
    setBorderless(*window, false);
    setResizable(*window, resizeAllowed && (windowedStyle & kSizingFrameStyle));
    int sw = 0, sh = 0;
    if (Window::screenSize(&sw, &sh) && sw > 0 && sh > 0) {
        window->setPosition(static_cast<int>(sw / 12.0f), static_cast<int>(sh / 12.0f));
        setOuterSize(*window, static_cast<int>(sw * 10.0f / 12.0f), static_cast<int>(sh * 10.0f / 12.0f));
    }
    window->show();
}

void showGameCursor() {
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return;
    const CursorIcon* icon = menuShell().cursorIcon ? menuShell().cursorIcon() : nullptr;
    if (icon) theGraphicsDevice->setCursorFromIcon(*icon);
    theGraphicsDevice->getD3DDevice()->showCursor(true);
}

void reloadBitmapFonts() {
    if (theGraphicsDevice) loadBitmapFonts(theGraphicsDevice, programFolder);
    if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
}

std::string advertAddress() {
    const GameSettings& s = theGameSettings;
    if (!s.advertHost.empty()) return "http://" + s.advertHost + "/ad.htm";
    if (s.serverHost.empty()) return {};
    std::string host = s.serverHost;
    if (s.serverPort != 80) host += ":" + std::to_string(s.serverPort);
    return "http://" + host + "/ad.htm";
}


void makeMissingButtons(Button** buttons, int count, const float* x, const float* y, float width, float height,
                        Texture* texture) {
    for (int i = 0; i < count; ++i)
        if (!buttons[i]) buttons[i] = new Button(x[i], y[i], width, height, theGraphicsDevice, texture, programInput());
}

void deleteButtons(Button** buttons, int count) {
    for (int i = 0; i < count; ++i) {
        delete buttons[i];
        buttons[i] = nullptr;
    }
}
