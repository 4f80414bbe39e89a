#pragma once
// The base of the menu screens and the dialogs: a full-screen background
// picture from "pics", a title label, the shared check-box, slider and black
// textures, a dim overlay, two optional buttons at the bottom, frame timing
// capped at 50 ms and the menu-music fade.
#include <string>

#include "engine/ui/Screen.h"

class Button;
class Label;

class MenuScreen : public Screen {
public:
    static constexpr int32_t kMaxFrameMs = 50;

    MenuScreen() = default;
    ~MenuScreen() override;

    void restore() override;
    Result load() override;
    void release() override;
    int32_t run() override;
    void onEnter() override;
    void pollInput() override;
    void handleInput() override;
    void update() override;
    void render() override;
    virtual void drawDimOverlay();

    // The selection arrows: previous wraps below 0 to count - 1; next wraps
    // at count and leaves a single entry alone.
    static void previousIndex(int32_t& index, int32_t count);
    static void nextIndex(int32_t& index, int32_t count);

    // "help/<language>_Help.html" in the program's help viewer (xdg-open);
    // a failure is shown in a message screen.
    void openHelp();
    // Opens an http or https address the program composed in the browser;
    // an empty address opens nothing.
    void openWebPage(const char* address);

    Texture* checkedTexture = nullptr;
    Texture* uncheckedTexture = nullptr;
    Texture* blackTexture = nullptr;
    Texture* sliderMarkerTexture = nullptr;
    Texture* backgroundTexture = nullptr;
    Texture* extraTextures[4] = {};

    ScreenElement* backgroundElement = nullptr;
    Label* titleLabel = nullptr;
    ScreenElement* dimOverlay = nullptr;
    ScreenElement* extraElement = nullptr;
    Button* rightButton = nullptr;
    Button* leftButton = nullptr;

    std::string backgroundFile = ".\\background.bmp";
    uint8_t showLeftButton = 1;
    uint8_t showRightButton = 1;
    uint8_t framedButtons = 0;

    int32_t frameMs = 0;
    uint32_t lastFrameTime = 0;
    int32_t elapsedMs = 0;
    int32_t frameCount = 0;
};

// True for the web addresses the program composes: "http://" or "https://",
// a host name or bracketed IPv6 address, an optional port and a path of
// plain URL characters.
bool isComposedWebAddress(const std::string& address);
