#include "frontend/menu/OptionsScreen.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/Globals.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "frontend/controls/ControlAssignmentScreen.h"
#include "frontend/menu/GraphicsOptionsScreen.h"
#include "frontend/menu/MenuShell.h"
#include "frontend/menu/SoundOptionsScreen.h"

OptionsScreen::OptionsScreen() {
    backgroundFile = ".\\optionsscreen.jpg";
    showLeftButton = 0;
    showRightButton = 0;
}

OptionsScreen::~OptionsScreen() { OptionsScreen::release(); }

Result OptionsScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    titleLabel->setText(nullptr);
    makeMissingButtons(buttons, kButtonCount, kButtonX, kButtonY, kButtonWidth, kButtonHeight, buttonTexture);
    return RC_OK;
}

void OptionsScreen::release() {
    deleteButtons(buttons, kButtonCount);
    MenuScreen::release();
}

void OptionsScreen::handleInput() {
    MenuScreen::handleInput();
    if (done || !buttons[kBack]) return;
    if (buttons[kControls]->wasClicked()) {
        playSample(clickSound);
        runModal(new ControlAssignmentScreen());
    } else if (buttons[kGraphics]->wasClicked()) {
        playSample(clickSound);
        runModal(new GraphicsOptionsScreen());
    } else if (buttons[kSound]->wasClicked()) {
        playSample(clickSound);
        runModal(new SoundOptionsScreen());
    } else if (buttons[kBack]->wasClicked()) {
        playSample(clickSound);
        done = 1;
    }
}

void OptionsScreen::render() {
    MenuScreen::render();
    for (Button* b : buttons)
        if (b) drawButtonFace(b);
}
