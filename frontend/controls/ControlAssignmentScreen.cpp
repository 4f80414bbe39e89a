#include "frontend/controls/ControlAssignmentScreen.h"

#include "engine/input/InputFrame.h"
#include "engine/input/InputManager.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/ScreenHost.h"
#include "frontend/controls/ControlLayout.h"
#include "frontend/controls/ControlTexts.h"
#include "frontend/controls/ControllerSetupScreen.h"

namespace {

constexpr int kCapturePromptText = 215;
constexpr uint32_t kLabelWhite = 0xFFFFFFFF;
constexpr uint32_t kLabelGrey = 0xEE555555;

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

uint32_t screenNow() { return theScreenHost ? theScreenHost->now() : 0; }

}  // namespace

ControlAssignmentScreen::ControlAssignmentScreen() {
    backgroundFile = ".\\assignmentScreen.jpg";
    framedButtons = 1;
    showLeftButton = 0;
    // The slots own their controllers: one left behind is closed, not leaked.
    for (SerialController*& serial : serialControllers) deleteAndNull(serial);
}

ControlAssignmentScreen::~ControlAssignmentScreen() { ControlAssignmentScreen::release(); }

void ControlAssignmentScreen::onEnter() {
    MenuScreen::onEnter();
    enteredAt = screenNow();
    workingCopy = theGameSettings;
    theGameSettings.savedCalibrations = theGameSettings.calibrations;
    openControllerDevices();
}

int32_t ControlAssignmentScreen::run() {
    MenuScreen::run();
    closeControllerDevices();
    return result;
}

Result ControlAssignmentScreen::load() {
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    GraphicsDevice* gd = theGraphicsDevice;
    ElementInput* input = programInput();

    titleLabel->setText("Click on a function to change its assignment");
    titleLabel->setPosition(0.0f, assignmentlayout::kTitleY);
    titleLabel->setSize(1.0f, 0.05f);
    titleLabel->setTextAlignment(1, 1);
    titleLabel->setTextScale(1.35f);
    captureRow = -1;

    using namespace assignmentlayout;
    if (!calibrateButton)
        calibrateButton = new Button("Calibrate", kCalibrate.x, kCalibrate.y, kCalibrate.w, kCalibrate.h, gd,
                                     buttonTexture, input);
    if (rightButton) {
        rightButton->setText("Finish");
        rightButton->setPosition(kFinishX, kFinishY);
    }
    for (int row = 0; row < kAssignmentRowCount; ++row) {
        const float y = rowTop(row);
        if (!bindingButtons[row]) {
            bindingButtons[row] = new Button("", kBindingX, y, kBindingWidth, kRowHeight, gd, nullptr, input);
            bindingButtons[row]->setTextAlignment(1, 0);
        }
        if (!functionLabels[row]) {
            functionLabels[row] = new Button("", kLabelX, y, kLabelWidth, kRowHeight, gd, nullptr, input);
            functionLabels[row]->setTextAlignment(1, 0);
        }
    }
    refreshRows();
    if (!highlight) highlight = new ScreenElement(0, 0, 0.1f, 0.1f, gd, blackTexture, input);
    return RC_OK;
}

void ControlAssignmentScreen::refreshRows() {
    for (int row = 0; row < kAssignmentRowCount; ++row) {
        if (!bindingButtons[row] || !functionLabels[row]) continue;
        if (row == kChatRow) {
            bindingButtons[row]->setText("1 - 9");
            functionLabels[row]->setText("= Send Chat Messages");
        } else {
            const InputBinding& b = workingCopy.bindings[static_cast<size_t>(rowAction(row))];
            bindingButtons[row]->setText(bindingText(b.kind, b.code).c_str());
            functionLabels[row]->setText(functionName(rowAction(row)).c_str());
        }
    }
}

void ControlAssignmentScreen::release() {
    MenuScreen::release();
    for (int row = 0; row < kAssignmentRowCount; ++row) {
        deleteAndNull(bindingButtons[row]);
        deleteAndNull(functionLabels[row]);
    }
    deleteAndNull(calibrateButton);
    deleteAndNull(highlight);
}

void ControlAssignmentScreen::pollInput() {
    MenuScreen::pollInput();
    if (theInputManager)
        for (int i = 0; i < theInputManager->controllerCount(); ++i) theInputManager->pollController(i);
    for (SerialController* serial : serialControllers)
        if (serial) serial->read();
    if (theTransmitterPort) theTransmitterPort->read();
    // A source without a reading shows its centre, so a missing device never
    // looks like a stick pushed to one end.
    for (InputSource s = 1; s < kInputSourceCount; ++s) {
        theGameSettings.savedCalibrations[s] = theGameSettings.calibrations[s];
        applySourceReadings(s, theGameSettings.calibrations[s]);
    }
}

void ControlAssignmentScreen::update() {
    MenuScreen::update();
    const uint32_t colour = titlePulseColour(screenNow() - enteredAt);
    if (titleLabel) titleLabel->setTextColours(colour, 0xFF000000);
}

bool ControlAssignmentScreen::captureBinding(int32_t& kind, int32_t& code) const {
    return ::captureBinding(theInputManager, theGameSettings.calibrations, theGameSettings.savedCalibrations, kind,
                            code);
}

void ControlAssignmentScreen::pairAxis(int action, int32_t kind, int32_t code) {
    pairAxisBinding(workingCopy.bindings, action, kind, code);
}

void ControlAssignmentScreen::setRowsEnabled(bool on) {
    for (int row = 0; row < kAssignmentRowCount; ++row) {
        if (row == captureRow && !on) continue;
        if (bindingButtons[row]) bindingButtons[row]->setEnabled(on);
        if (functionLabels[row]) {
            functionLabels[row]->setEnabled(on);
            functionLabels[row]->setTextColours(on ? kLabelWhite : kLabelGrey, 0);
        }
    }
}

void ControlAssignmentScreen::startCapture(int row) {
    if (row < 0 || row >= kAssignmentRowCount || row == kChatRow) return;
    captureRow = row;
    if (bindingButtons[row]) bindingButtons[row]->setText(languageTable[kCapturePromptText]);
    if (functionLabels[row]) functionLabels[row]->setText("");
    setRowsEnabled(false);
}

void ControlAssignmentScreen::finishCapture(int32_t kind, int32_t code) {
    if (captureRow < 0) return;
    const int action = rowAction(captureRow);
    workingCopy.bindings[static_cast<size_t>(action)] = InputBinding{kind, code};
    pairAxis(action, kind, code);
    captureRow = -1;
    setRowsEnabled(true);
    refreshRows();
}

void ControlAssignmentScreen::calibrate() {
    theGameSettings = workingCopy;
    closeControllerDevices();
    release();
    auto* setup = new ControllerSetupScreen(theGameSettings.controllerSource);
    const int32_t chosen = setup->run();
    delete setup;
    if (chosen != -1) {
        theGameSettings.controllerSource = chosen;
        workingCopy = theGameSettings;
    }
    load();
    openControllerDevices();
}

void ControlAssignmentScreen::handleInput() {
    MenuScreen::handleInput();
    if (done) return;
    if (rightButton && rightButton->wasClicked()) {
        playSample(clickSound);
        theGameSettings = workingCopy;
        done = 1;
        return;
    }
    if (calibrateButton && calibrateButton->wasClicked()) {
        playSample(clickSound);
        calibrate();
        return;
    }
    if (captureRow < 0) {
        for (int row = 0; row < kAssignmentRowCount; ++row) {
            if (row == kChatRow || !bindingButtons[row]) continue;
            if (bindingButtons[row]->wasClicked()) {
                startCapture(row);
                break;
            }
        }
    } else {
        int32_t kind = 0, code = 0;
        if (captureBinding(kind, code)) finishCapture(kind, code);
    }
}

void ControlAssignmentScreen::render() {
    MenuScreen::render();
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd) return;
    if (calibrateButton) drawButton(calibrateButton);
    for (int row = 0; row < kAssignmentRowCount; ++row) {
        Button* button = bindingButtons[row];
        if (!button) continue;
        if (row != kChatRow && highlight && button->isEnabled() && button->isMouseOver()) {
            highlight->setPosition(button->getX() - 0.02f, button->getY());
            highlight->setSize(button->getWidth() + 0.02f, button->getHeight());
            highlight->draw(gd, 0x77FFFFFF);
        }
        drawButtonFace(button);
        if (functionLabels[row]) functionLabels[row]->draw(gd, 0xFFEEEEEE);
    }
}
