#include "engine/ui/MenuScreen.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundStream.h"
#include "engine/system/Folders.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/MessageScreen.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/ScreenHost.h"
#include "platform/shell/ExternalProgram.h"

namespace {

constexpr int kEscape = 1;

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

Result loadMissing(Texture*& slot, const char* fileName) {
    if (slot) return RC_OK;
    return loadTexture(theGraphicsDevice->getD3DDevice(), fileName, &slot);
}

uint32_t screenNow() { return theScreenHost ? theScreenHost->now() : 0; }

bool isHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

bool isPathCharacter(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    static const char kAllowed[] = "/-._~%?&=+,;:@!";
    for (const char* p = kAllowed; *p; ++p)
        if (c == *p) return true;
    return false;
}

}  // namespace

MenuScreen::~MenuScreen() { MenuScreen::release(); }

void MenuScreen::restore() { Screen::restore(); }

Result MenuScreen::load() {
    Result r = Screen::load();
    if (r != RC_OK) return r;
    GfxDevice* device = theGraphicsDevice->getD3DDevice();
    if (!backgroundTexture) {
        r = loadTexture(device, backgroundFile.c_str(), &backgroundTexture);
        if (r != RC_OK) return r;
    }
    if (!backgroundElement)
        backgroundElement = new ScreenElement(0, 0, 1, 1, theGraphicsDevice, backgroundTexture, programInput());
    if ((r = loadMissing(checkedTexture, ".\\checked.tga")) != RC_OK) return r;
    if ((r = loadMissing(uncheckedTexture, ".\\unchecked.tga")) != RC_OK) return r;
    if ((r = loadMissing(blackTexture, ".\\black.tga")) != RC_OK) return r;
    if ((r = loadMissing(sliderMarkerTexture, ".\\sliderMarker.tga")) != RC_OK) return r;

    if (!titleLabel) {
        titleLabel = new Label(nullptr, 0.2f, 0.1f, 0.6f, 0.05f, theGraphicsDevice, programInput());
        titleLabel->setTextColours(0xFF00FF00, 0xFF003300);
    }
    if (!dimOverlay) dimOverlay = new ScreenElement(0, 0, 1, 1, theGraphicsDevice, blackTexture, programInput());

    if (::chdir(programFolder.c_str()) != 0) std::perror("chdir");
    frameMs = 0;
    lastFrameTime = screenNow();

    if (showRightButton && !rightButton)
        rightButton = new Button(languageTable[44], 0.52f, 0.85f, 0.16f, 0.06f, theGraphicsDevice, buttonTexture,
                                 programInput());
    if (showLeftButton && !leftButton)
        leftButton = new Button(languageTable[43], 0.32f, 0.85f, 0.16f, 0.06f, theGraphicsDevice, buttonTexture,
                                programInput());
    return RC_OK;
}

void MenuScreen::release() {
    Screen::release();
    for (Texture** t : {&checkedTexture, &uncheckedTexture, &blackTexture, &sliderMarkerTexture, &backgroundTexture,
                        &extraTextures[0], &extraTextures[1], &extraTextures[2], &extraTextures[3]})
        deleteAndNull(*t);
    deleteAndNull(backgroundElement);
    deleteAndNull(titleLabel);
    deleteAndNull(dimOverlay);
    deleteAndNull(extraElement);
    deleteAndNull(rightButton);
    deleteAndNull(leftButton);
}

int32_t MenuScreen::run() {
    // Two polls before and after make the key and button edges of the
    // previous screen stale, so the click that opened or closed a screen is
    // not seen again.
    pollInput();
    pollInput();
    Screen::run();
    pollInput();
    pollInput();
    return result;
}

void MenuScreen::onEnter() { elapsedMs = 0; }

void MenuScreen::pollInput() {
    if (!theInputManager) return;
    theInputManager->pollKeyboard(static_cast<uint32_t>(frameMs));
    theInputManager->pollMouse(static_cast<uint32_t>(frameMs));
}

void MenuScreen::handleInput() {
    checkDebugKeys();
    if (theInputManager && theInputManager->wasKeyPressed(kEscape)) {
        playSample(clickSound);
        done = 1;
    }
}

void MenuScreen::update() {
    uint32_t now = screenNow();
    frameMs = static_cast<int32_t>(now - lastFrameTime);
    lastFrameTime = screenNow();
    if (frameMs > kMaxFrameMs) frameMs = kMaxFrameMs;
    if (frameMs < 0) frameMs = 0;
    elapsedMs += frameMs;
    ++frameCount;
    if (theInputManager) {
        mouseX = theInputManager->mouseX();
        mouseY = theInputManager->mouseY();
    }
    if (menuMusic) menuMusic->advanceFade(frameMs);
}

void MenuScreen::render() {
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd) return;
    if (backgroundElement) {
        backgroundElement->draw(gd, 0xFFFFFFFF);
    } else {
        gd->clearTargetAndZBuffer(0xFF000000, 1.0f);
    }
    if (titleLabel) titleLabel->draw(gd, 0xFFFFFFFF);
    for (Button* b : {rightButton, leftButton}) {
        if (!b) continue;
        if (framedButtons) {
            drawButton(b);
        } else {
            drawButtonFace(b);
        }
    }
    if (debugDisplayOn) {
        GfxDevice* device = gd->getD3DDevice();
        device->beginScene();
        char text[128];
        std::snprintf(text, sizeof text, "Frametime: %d ms", frameMs);
        gd->drawText(text, 5, 5, 0xFF00FF00);
        float w = static_cast<float>(gd->getBackBufferWidth()), h = static_cast<float>(gd->getBackBufferHeight());
        std::snprintf(text, sizeof text, "X: %.3f Y: %.3f", w > 0 ? mouseX / w : 0.0f, h > 0 ? mouseY / h : 0.0f);
        gd->drawText(text, 5, 20, 0xFFFF0000);
        device->endScene();
    }
}

void MenuScreen::drawDimOverlay() {
    if (dimOverlay && theGraphicsDevice) dimOverlay->draw(theGraphicsDevice, 0x77FFFFFF);
}

void MenuScreen::previousIndex(int32_t& index, int32_t count) {
    --index;
    if (index < 0) index = count - 1;
}

void MenuScreen::nextIndex(int32_t& index, int32_t count) {
    if (count > 1) index = (index + 1) % count;
}

void MenuScreen::openHelp() {
    std::string path = programFolder + "/help/" + theGameSettings.languageName + "_Help.html";
    bool started = theGameSettings.languageName.find('/') == std::string::npos && fileExists(path) &&
                   startProgram({"xdg-open", path});
    if (!started) runModal(new MessageScreen(languageTable[222]));
    // appActive is left to the focus messages: a viewer that opens without
    // taking the focus must not stop the game.
    pollInput();
    pollInput();
}

void MenuScreen::openWebPage(const char* address) {
    std::string text = address ? address : "";
    if (!text.empty()) {
        if (!isComposedWebAddress(text) || !startProgram({"xdg-open", text})) {
            if (!isComposedWebAddress(text)) std::fprintf(stderr, "Refused to open the address \"%s\".\n", text.c_str());
            runModal(new MessageScreen(languageTable[362]));
        }
    }
    pollInput();
    pollInput();
}

bool isComposedWebAddress(const std::string& address) {
    size_t pos;
    if (address.compare(0, 7, "http://") == 0) {
        pos = 7;
    } else if (address.compare(0, 8, "https://") == 0) {
        pos = 8;
    } else {
        return false;
    }
    size_t hostStart = pos;
    if (pos < address.size() && address[pos] == '[') {
        size_t close = address.find(']', pos);
        if (close == std::string::npos || close == pos + 1) return false;
        for (size_t i = pos + 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(address[i])) && address[i] != ':' && address[i] != '.')
                return false;
        pos = close + 1;
    } else {
        while (pos < address.size() && isHostCharacter(address[pos])) ++pos;
        if (pos == hostStart || address[hostStart] == '-' || address[hostStart] == '.') return false;
    }
    if (pos < address.size() && address[pos] == ':') {
        size_t digits = ++pos;
        while (pos < address.size() && std::isdigit(static_cast<unsigned char>(address[pos]))) ++pos;
        if (pos == digits || pos - digits > 5) return false;
    }
    if (pos == address.size()) return true;
    if (address[pos] != '/') return false;
    for (; pos < address.size(); ++pos)
        if (!isPathCharacter(address[pos])) return false;
    return true;
}
