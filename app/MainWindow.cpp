#include <algorithm>

#include "app/Shell.h"
#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/system/Globals.h"
#include "platform/shell/WindowFrame.h"
#include "platform/window/Window.h"

Window* mainWindow = nullptr;

bool windowRectFits(const GameSettings::WindowRect& r, int screenWidth, int screenHeight) {
    return !(r.x < 0 || r.y < 0 || r.x >= screenWidth || r.y >= screenHeight || r.width < kMinWindowWidth ||
             r.height < kMinWindowHeight || r.width > screenWidth || r.height > screenHeight);
}

GameSettings::WindowRect windowRectForScreen(const GameSettings::WindowRect& stored, int screenWidth,
                                             int screenHeight) {
    if (windowRectFits(stored, screenWidth, screenHeight)) return stored;
    float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    GameSettings::WindowRect r;
    r.x = static_cast<int32_t>(w * (1.0f / 12.0f));
    r.y = static_cast<int32_t>(h * (1.0f / 12.0f));
    r.width = static_cast<int32_t>(w * (10.0f / 12.0f));
    r.height = static_cast<int32_t>(h * (10.0f / 12.0f));
    return r;
}

namespace {

bool fullScreen() { return !theGameSettings.windowed; }

void endProgramOnClose() {
    if (closeAllowed) {
        quitRequested = 1;
        appActive = 0;
    }
}

int32_t windowedCommand(SysCommandKind command) {
    switch (command) {
    case SysCommandKind::Maximise:
        // SDL reports a maximise once it has happened: a refused one is undone.
        if (!maximiseAllowed) {
            if (mainWindow) restoreWindow(*mainWindow);
            return 0;
        }
        break;
    case SysCommandKind::Minimise:
        if (!minimiseAllowed) {
            if (mainWindow) restoreWindow(*mainWindow);
            return 0;
        }
        break;
    case SysCommandKind::Size:
        if (!resizeAllowed) return 0;
        break;
    case SysCommandKind::KeyMenu: return 1;
    case SysCommandKind::Close: endProgramOnClose(); return 0;
    default: break;
    }
    updateClientArea();
    return 0;
}

int32_t fullScreenCommand(SysCommandKind command) {
    switch (command) {
    case SysCommandKind::Size:
    case SysCommandKind::Move:
    case SysCommandKind::KeyMenu:
    case SysCommandKind::MonitorPower: return 1;
    case SysCommandKind::Maximise:
        if (mainWindow) restoreWindow(*mainWindow);
        return 0;
    case SysCommandKind::Close:
        if (closeAllowed) quitRequested = 1;
        return 0;
    default: return 0;
    }
}

}  // namespace

int32_t mainWindowProc(const WindowMessage& m) {
    switch (m.kind) {
    case WindowMessageKind::Destroy:
    case WindowMessageKind::Close:
    case WindowMessageKind::Quit:
        endProgramOnClose();
        return 0;
    case WindowMessageKind::Size:
        if (m.sizeKind == SizeKind::Minimised || m.sizeKind == SizeKind::HiddenByMaximised) {
            appActive = 0;
            if (m.sizeKind == SizeKind::Minimised && !fullScreen() && !minimiseAllowed && mainWindow)
                restoreWindow(*mainWindow);
        } else {
            appActive = 1;
            // SDL cannot tell when a frame drag ends, so each new size counts
            // as the end of one.
            updateClientArea();
        }
        return 0;
    case WindowMessageKind::SetFocus:
        appActive = 1;
        updateClientArea();
        return 0;
    case WindowMessageKind::KillFocus:
        appActive = 0;
        return 0;
    case WindowMessageKind::EnterSizeMove:
        appActive = 0;
        return 0;
    case WindowMessageKind::ExitSizeMove:
        updateClientArea();
        appActive = 1;
        return 0;
    case WindowMessageKind::Paint:
        if (theGraphicsDevice && !fullScreen()) theGraphicsDevice->present();
        return 0;
    case WindowMessageKind::SetCursor:
        if (fullScreen() && appActive && theGraphicsDevice && theGraphicsDevice->getD3DDevice()) {
            showSystemCursor(false);
            if (cursorVisible) theGraphicsDevice->getD3DDevice()->showCursor(true);
            return 1;
        }
        return 0;
    case WindowMessageKind::SysCommand:
        return fullScreen() ? fullScreenCommand(m.command) : windowedCommand(m.command);
    case WindowMessageKind::MouseMove:
        if (theGraphicsDevice && theInputManager) {
            if (fullScreen()) {
                theInputManager->setMousePosition(m.a, m.b);
            } else {
                theInputManager->setMousePosition(static_cast<int32_t>(static_cast<float>(m.a) * mouseScaleX),
                                                  static_cast<int32_t>(static_cast<float>(m.b) * mouseScaleY));
            }
        }
        return 0;
    default:
        return 0;
    }
}

void updateClientArea() {
    if (!mainWindow) return;
    int width = mainWindow->clientWidth();
    int height = mainWindow->clientHeight();
    if ((width != clientWidth || height != clientHeight) && theGameSettings.windowed) {
        FrameRect outer = outerRect(*mainWindow);
        if (outer.width < kMinWindowWidth) {
            setOuterSize(*mainWindow, kMinWindowWidth, std::max(outer.height, kMinWindowHeight));
        } else if (outer.height < kMinWindowHeight) {
            setOuterSize(*mainWindow, outer.width, kMinWindowHeight);
        }
        resetRequested = 1;
    }
    if (theGraphicsDevice && width > 0 && height > 0) {
        mouseScaleX = static_cast<float>(theGraphicsDevice->getBackBufferWidth()) / static_cast<float>(width);
        mouseScaleY = static_cast<float>(theGraphicsDevice->getBackBufferHeight()) / static_cast<float>(height);
    }
    clientWidth = width;
    clientHeight = height;
}
