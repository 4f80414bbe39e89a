// The parts of Screen that touch the device: button textures and drawing.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/system/Globals.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenElement.h"
#include "platform/system/Paths.h"

Screen::~Screen() {
    delete buttonTexture;
    delete buttonBlankTexture;
}

Result Screen::load() {
    // Without a device (a failed re-creation while the loops unwind) there
    // is nothing to load into.
    if (!theGraphicsDevice || !theGraphicsDevice->getD3DDevice()) return RC_FAIL;
    // The pictures folder of the program folder, wherever an earlier load
    // that failed half-way left the current folder.
    std::string pics = programFolder.empty() ? std::string("pics") : programFolder + "/pics";
    if (::chdir(paths::resolve(pics).c_str()) != 0) return RC_FAIL;
    GfxDevice* device = theGraphicsDevice->getD3DDevice();
    if (!buttonTexture) {
        Result r = loadTexture(device, ".\\button.tga", &buttonTexture);
        if (r != RC_OK) return r;
    }
    if (!buttonBlankTexture) {
        Result r = loadTexture(device, ".\\buttonBlank.tga", &buttonBlankTexture);
        if (r != RC_OK) return r;
    }
    return RC_OK;
}

void Screen::release() {
    delete buttonTexture;
    buttonTexture = nullptr;
    delete buttonBlankTexture;
    buttonBlankTexture = nullptr;
}

void drawButtonFace(ScreenElement* element) {
    if (!element || !theGraphicsDevice) return;
    if (element->isEnabled()) {
        element->setTextColours(0xFFFFFFFF, 0);
        element->draw(theGraphicsDevice, element->isMouseOver() ? 0xFF00FF00 : 0x77000000);
    } else {
        element->setTextColours(0xEE555555, 0xEE222222);
        element->draw(theGraphicsDevice, 0xEE555555);
    }
}

void Screen::drawButton(ScreenElement* element) {
    if (!element || !theGraphicsDevice) return;
    element->setTexture(buttonBlankTexture);
    element->draw(theGraphicsDevice, 0xFFFFFFFF);
    element->setTexture(buttonTexture);
    drawButtonFace(element);
}
