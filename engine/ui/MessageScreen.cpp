#include "engine/ui/MessageScreen.h"

#include "engine/input/InputManager.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/ScreenHost.h"

namespace {

constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kKeypadEnter = 156;

std::string cut(const char* text) {
    std::string s = text ? text : "";
    if (s.size() > kDialogTextLength) s.resize(kDialogTextLength);
    return s;
}

bool pressed(int scanCode) { return theInputManager && theInputManager->wasKeyPressed(scanCode); }

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

// The panel and the text label the two dialogs share.
void makePanelAndLabel(ScreenElement*& panel, Label*& label, Texture* black, const std::string& text) {
    label = new Label(text.c_str(), 0.2f, 0.2f, 0.6f, 0.5f, theGraphicsDevice, programInput());
    panel = new ScreenElement(0.0f, 0.18f, 1.0f, 0.64f, theGraphicsDevice, black, programInput());
}

}  // namespace

MessageScreen::MessageScreen(const char* text) : text_(cut(text)) {
    backgroundFile = ".\\blankscreen_lowres.jpg";
    showLeftButton = 0;
    showRightButton = 0;
}

MessageScreen::~MessageScreen() { MessageScreen::release(); }

Result MessageScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    if (titleLabel) titleLabel->setText("");
    okButton = new Button(languageTable[44], 0.4f, 0.65f, 0.2f, 0.075f, theGraphicsDevice, buttonTexture,
                          programInput());
    makePanelAndLabel(panel, textLabel, blackTexture, text_);
    return RC_OK;
}

void MessageScreen::release() {
    deleteAndNull(okButton);
    deleteAndNull(textLabel);
    deleteAndNull(panel);
    MenuScreen::release();
}

void MessageScreen::handleInput() {
    MenuScreen::handleInput();
    if ((okButton && okButton->wasClicked()) || pressed(kEscape) || pressed(kEnter) || pressed(kKeypadEnter)) {
        playSample(clickSound);
        done = 1;
    }
}

void MessageScreen::render() {
    MenuScreen::render();
    if (!theGraphicsDevice) return;
    if (panel) panel->draw(theGraphicsDevice, 0x99FFFFFF);
    drawButton(okButton);
    if (textLabel) textLabel->draw(theGraphicsDevice, 0xFFFFFFFF);
}

ConfirmScreen::ConfirmScreen(const char* text, int32_t timeoutMs_) : timeoutMs(timeoutMs_), text_(cut(text)) {
    backgroundFile = ".\\blankscreen_lowres.jpg";
    showLeftButton = 0;
    showRightButton = 0;
    framedButtons = 1;
}

ConfirmScreen::~ConfirmScreen() { ConfirmScreen::release(); }

Result ConfirmScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    if (titleLabel) titleLabel->setText("");
    yesButton = new Button(languageTable[18], 0.6f, 0.6f, 0.2f, 0.075f, theGraphicsDevice, buttonTexture,
                           programInput());
    noButton = new Button(languageTable[216], 0.2f, 0.6f, 0.2f, 0.075f, theGraphicsDevice, buttonTexture,
                          programInput());
    makePanelAndLabel(panel, textLabel, blackTexture, text_);
    return RC_OK;
}

void ConfirmScreen::release() {
    deleteAndNull(yesButton);
    deleteAndNull(noButton);
    deleteAndNull(textLabel);
    deleteAndNull(panel);
    MenuScreen::release();
}

void ConfirmScreen::onEnter() {
    MenuScreen::onEnter();
    // Counted from entering, so that reloading after a device change does
    // not start the time-out again.
    startTime = theScreenHost ? theScreenHost->now() : 0;
    elapsed = 0;
}

void ConfirmScreen::pollInput() { MenuScreen::pollInput(); }

void ConfirmScreen::handleInput() {
    MenuScreen::handleInput();
    if (yesButton && yesButton->wasClicked()) {
        playSample(clickSound);
        result = 1;
        done = 1;
    }
    if ((noButton && noButton->wasClicked()) || pressed(kEscape)) {
        playSample(clickSound);
        result = 0;
        done = 1;
    }
}

bool ConfirmScreen::checkTimeout() {
    elapsed = static_cast<int32_t>((theScreenHost ? theScreenHost->now() : 0) - startTime);
    if (elapsed > timeoutMs) {
        result = 0;
        done = 1;
        return true;
    }
    return false;
}

void ConfirmScreen::update() {
    MenuScreen::update();
    checkTimeout();
}

int32_t ConfirmScreen::msUntilWake() const {
    int32_t now = static_cast<int32_t>((theScreenHost ? theScreenHost->now() : 0) - startTime);
    int32_t left = timeoutMs - now + 1;
    return left > 0 ? left : 0;
}

void ConfirmScreen::onWake() { checkTimeout(); }

void ConfirmScreen::render() {
    MenuScreen::render();
    if (!theGraphicsDevice) return;
    if (panel) panel->draw(theGraphicsDevice, 0x99FFFFFF);
    drawButton(yesButton);
    drawButton(noButton);
    if (textLabel) textLabel->draw(theGraphicsDevice, 0xFFFFFFFF);
}
