#pragma once
// The options menu: controls, graphics and sound, each a modal child, and
// back. Four picture buttons over "optionsscreen.jpg".
#include "engine/ui/MenuScreen.h"

class OptionsScreen : public MenuScreen {
public:
    enum ButtonIndex { kControls = 0, kGraphics, kSound, kBack, kButtonCount };
    static constexpr float kButtonX[kButtonCount] = {0.42f, 0.264f, 0.576f, 0.419f};
    static constexpr float kButtonY[kButtonCount] = {0.334f, 0.428f, 0.428f, 0.554f};
    static constexpr float kButtonWidth = 0.16f, kButtonHeight = 0.064f;

    OptionsScreen();
    ~OptionsScreen() override;

    Result load() override;
    void release() override;
    void handleInput() override;
    void render() override;

    Button* buttons[kButtonCount] = {};
};
