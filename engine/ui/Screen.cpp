#include "engine/ui/Screen.h"

#include "engine/system/Globals.h"
#include "engine/ui/ScreenHost.h"

ScreenHost* theScreenHost = nullptr;
int shellExitStatus = 0;

void Screen::restore() {
    release();
    Result r = createDevice();
    if (r != RC_OK) {
        if (theScreenHost) theScreenHost->deviceFailed(r);
        shellExitStatus = 1;
        quitRequested = 1;
        return;
    }
    load();
}

Result Screen::createDevice() { return theScreenHost ? theScreenHost->recreateDevice() : RC_FAIL; }

void Screen::handleInput() { checkDebugKeys(); }

int32_t Screen::runModal(Screen* child) {
    release();
    int32_t childResult = child->run();
    delete child;
    load();
    return childResult;
}

int32_t Screen::run() {
    result = 0;
    onEnter();
    if (load() != RC_OK) {
        result = -1;
        done = 1;
    } else {
        done = 0;
    }
    paused = 0;
    if (done) return result;

    ScreenHost* host = theScreenHost;
    if (!host) {
        result = -1;
        return result;
    }
    Result presentResult = RC_OK;
    while (!quitRequested) {
        WindowMessage message;
        bool got;
        if (appActive) {
            got = host->takeMessage(message, 0);
        } else {
            int32_t wake = msUntilWake();
            got = host->takeMessage(message, wake < 0 ? -1 : wake);
            if (!got && wake >= 0) onWake();
        }

        if (got) {
            host->dispatchMessage(message);
        } else if (!quitRequested && appActive) {
            pollInput();
            if (!done && !quitRequested && appActive) handleInput();
            if (!done && !quitRequested && appActive) update();
            if (!done && !quitRequested && appActive) render();
            if (appActive) presentResult = host->present();
        }

        if (presentResult == GFXERR_DEVICELOST && appActive) {
            appActive = 0;
            if (host->testCooperativeLevel() == GFXERR_DEVICENOTRESET) {
                restore();
                appActive = 1;
                presentResult = RC_OK;
            }
        }
        if (resetRequested) {
            restore();
            resetRequested = 0;
        }
        if (done) break;
    }
    return result;
}
