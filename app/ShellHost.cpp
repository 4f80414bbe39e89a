#include "app/ShellHost.h"

#include "app/Shell.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/Clock.h"
#include "engine/system/ErrorText.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "platform/shell/MessageBox.h"

bool ShellHost::takeMessage(WindowMessage& message, int waitMs) { return messages_.take(message, waitMs); }

void ShellHost::dispatchMessage(const WindowMessage& message) { mainWindowProc(message); }

Result ShellHost::present() { return theGraphicsDevice ? theGraphicsDevice->present() : RC_FAIL; }

Result ShellHost::testCooperativeLevel() {
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return GFXERR_DEVICELOST;
    return theGraphicsDevice->getD3DDevice()->testCooperativeLevel();
}

Result ShellHost::recreateDevice() {
    GameSettings& s = theGameSettings;
    delete theRenderContext;
    theRenderContext = nullptr;
    delete theGraphicsDevice;
    theGraphicsDevice = new GraphicsDevice(mainWindow);
    Result r = theGraphicsDevice->createDirect3D();
    if (r == RC_OK) {
        if (s.windowed) {
            r = theGraphicsDevice->createDevice(false, 0, 0, s.immediateMode != 0);
            if (r == RC_OK) updateClientArea();
        } else {
            r = theGraphicsDevice->createDevice(true, s.displayModeIndex, s.graphicsCard, s.immediateMode != 0);
            if (r == RC_OK && cursorVisible) {
                theGraphicsDevice->setCursorFromIcon(gameCursorIcon());
                theGraphicsDevice->getD3DDevice()->showCursor(true);
            }
        }
    }
    if (r != RC_OK) {
        delete theGraphicsDevice;
        theGraphicsDevice = nullptr;
        return r;
    }
    loadBitmapFonts();
    theRenderContext = new RenderContext(theGraphicsDevice);
    return RC_OK;
}

void ShellHost::deviceFailed(Result error) {
    MessageBoxRequest request;
    request.caption = languageTable.text(0);
    request.text = formatDirectXError(languageTable[232], error);
    showMessageBox(mainWindow, request);
}

uint32_t ShellHost::now() { return timeMs(); }
