#include "frontend/controls/ControllerSetupScreen.h"

#include <unistd.h>

#include "engine/input/InputManager.h"
#include "engine/input/InputSources.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "engine/render/DrawSurface.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/system/GameSettings.h"
#include "engine/system/LanguageTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/InputManagerInput.h"
#include "engine/ui/RadioGroup.h"
#include "engine/ui/ScreenElement.h"
#include "frontend/controls/ControlLayout.h"

namespace {

constexpr int kCentreInstructionText = 150;
constexpr int kCentreButtonText = 151;
constexpr int kRangeInstructionText = 152;

template <class T>
void deleteAndNull(T*& p) {
    delete p;
    p = nullptr;
}

bool isSerial(InputSource s) { return s >= kSourceFirstSerial && s < kSourceParallel; }

int controllerCount() { return theInputManager ? theInputManager->controllerCount() : 0; }

}  // namespace

ControllerSetupScreen::ControllerSetupScreen(InputSource shown) : source(shown) {
    backgroundFile = ".\\controllerscreen.jpg";
    showLeftButton = 0;
}

ControllerSetupScreen::~ControllerSetupScreen() { ControllerSetupScreen::release(); }

int32_t ControllerSetupScreen::run() { return MenuScreen::run(); }

void ControllerSetupScreen::onEnter() {
    MenuScreen::onEnter();
    result = -1;
    for (int32_t& v : displayed) v = 0;
    calibrationRun.clear();
    if (theInputManager) {
        theInputManager->releaseControllers();
        theInputManager->enumerateControllers();
    }
    source = startingSetupSource(source, controllerCount());
    calibration = theGameSettings.calibrations[static_cast<size_t>(source)];
    previousCalibration = calibration;
}

Result ControllerSetupScreen::load() {
    step = previousStep = 0;
    Result r = MenuScreen::load();
    if (r != RC_OK) return r;
    GraphicsDevice* gd = theGraphicsDevice;
    ElementInput* input = programInput();

    using namespace setuplayout;
    auto button = [&](const LayoutBox& b, const char* text, Texture* texture) {
        return text ? new Button(text, b.x, b.y, b.w, b.h, gd, texture, input)
                    : new Button(b.x, b.y, b.w, b.h, gd, texture, input);
    };
    auto checkBox = [&](const LayoutBox& b) {
        return new CheckBox(nullptr, b.x, b.y, b.w, b.h, gd, uncheckedTexture, checkedTexture, input);
    };
    calibrateButton = button(kCalibrate, "Calibrate", buttonBlankTexture);
    previousButton = button(kPrevious, nullptr, buttonTexture);
    nextButton = button(kNext, nullptr, buttonTexture);
    nameLabel = new Label(sourceName.c_str(), kName.x, kName.y, kName.w, kName.h, gd, input);
    nameLabel->setTextColours(0xFFFFFFFF, 0xFF000000);
    helpButton = button(kHelp, nullptr, buttonTexture);
    instructionLabel = new Label("", kInstruction.x, kInstruction.y, kInstruction.w, kInstruction.h, gd, input);
    instructionLabel->setTextColours(0xFF00FF00, 0xFF004400);
    smoothingOff = checkBox(kSmoothingOff);
    smoothingOn = checkBox(kSmoothingOn);
    smoothingGroup = new RadioGroup();
    smoothingGroup->add(smoothingOff);
    smoothingGroup->add(smoothingOn);
    smoothingGroup->select(calibration.smoothing ? 1 : 0);
    if (rightButton) {
        rightButton->setPosition(kOk.x, kOk.y);
        rightButton->setSize(kOk.w, kOk.h);
        rightButton->setText(nullptr);
    }

    openSource = -1;
    // A device left in a slot by someone else is closed first, never leaked.
    delete serialControllers[0];
    serialControllers[0] = makeSerialController ? makeSerialController() : new SerialController();
    delete theTransmitterPort;
    theTransmitterPort = makeTransmitterPort ? makeTransmitterPort() : new TransmitterPort(theGameSettings.parallelDevice);
    return RC_OK;
}

void ControllerSetupScreen::release() {
    MenuScreen::release();
    deleteAndNull(calibrateButton);
    deleteAndNull(previousButton);
    deleteAndNull(nextButton);
    deleteAndNull(nameLabel);
    deleteAndNull(helpButton);
    deleteAndNull(instructionLabel);
    deleteAndNull(smoothingGroup);
    deleteAndNull(smoothingOff);
    deleteAndNull(smoothingOn);
    for (SerialController*& serial : serialControllers) deleteAndNull(serial);
    deleteAndNull(theTransmitterPort);
}

void ControllerSetupScreen::pollInput() {
    MenuScreen::pollInput();
    for (SerialController* serial : serialControllers)
        if (serial) serial->read();
    if (theInputManager)
        for (int i = 0; i < theInputManager->controllerCount(); ++i) theInputManager->pollController(i);
    if (theTransmitterPort) theTransmitterPort->read();
}

void ControllerSetupScreen::rawReadings(int32_t raw[kChannelCount]) const {
    for (int c = 0; c < kChannelCount; ++c) readSourceChannel(source, c, raw[c]);
}

void ControllerSetupScreen::readChannels() {
    previousCalibration = calibration;
    // Without a reading every channel shows its centre, as in a race.
    applySourceReadings(source, calibration);
    if (calibration.smoothing || source == kSourceParallel) filterChannelJitter(previousCalibration, calibration);
    for (int c = 0; c < kChannelCount; ++c) displayed[c] = displayedChannelValue(calibration.channelValue(c));
}

void ControllerSetupScreen::switchSource() {
    if (isSerial(openSource)) {
        if (serialControllers[0]) serialControllers[0]->close();
    } else if (openSource == kSourceParallel) {
        if (theTransmitterPort) theTransmitterPort->close();
    }
    if (isSerial(source)) {
        if (serialControllers[0]) serialControllers[0]->open(source, serialDevicePath(theGameSettings, source));
    } else if (source == kSourceParallel) {
        if (theTransmitterPort) theTransmitterPort->open(1);
    }
    calibration = theGameSettings.calibrations[static_cast<size_t>(source)];
    previousCalibration = calibration;
    if (smoothingGroup) smoothingGroup->select(calibration.smoothing ? 1 : 0);
    openSource = source;

    controllerInfo = ControllerInfo{};
    if (source >= kSourceFirstController && theInputManager)
        theInputManager->getControllerInfo(source - kSourceFirstController, controllerInfo);
    controllerInfo.productName[sizeof controllerInfo.productName - 1] = '\0';
    sourceName = setupSourceName(source, controllerInfo.productName);
    if (nameLabel) nameLabel->setText(sourceName.c_str());
}

void ControllerSetupScreen::stepChanged() {
    if (step == 0) {
        if (instructionLabel) instructionLabel->setText("");
        if (calibrateButton) calibrateButton->setText("Calibrate");
        for (Button* b : {rightButton, previousButton, nextButton})
            if (b) b->setEnabled(true);
    } else if (step == 1) {
        if (instructionLabel) instructionLabel->setText(languageTable[kCentreInstructionText]);
        if (calibrateButton) calibrateButton->setText(languageTable[kCentreButtonText]);
        for (Button* b : {rightButton, previousButton, nextButton})
            if (b) b->setEnabled(false);
        calibrationRun.begin();
    } else {
        int32_t raw[kChannelCount];
        rawReadings(raw);
        calibrationRun.takeCentres(raw);
        if (instructionLabel) instructionLabel->setText(languageTable[kRangeInstructionText]);
        if (calibrateButton) calibrateButton->setText("End");
    }
}

void ControllerSetupScreen::update() {
    MenuScreen::update();
    readChannels();
    if (step == 0) {
        if (smoothingGroup) {
            smoothingGroup->update(frameMs);
            calibration.smoothing = smoothingGroup->getSelected() == 1 ? 1 : 0;
        }
        if (source != openSource) switchSource();
    }
    if (step != previousStep) {
        stepChanged();
        previousStep = step;
    }
    if (step == 2) {
        int32_t raw[kChannelCount];
        rawReadings(raw);
        calibrationRun.widen(raw, calibration);
    }
}

void ControllerSetupScreen::advanceStep() {
    step = (step + 1) % 3;
    if (step == 0) calibrationRun.finish(calibration);
}

void ControllerSetupScreen::handleInput() {
    MenuScreen::handleInput();
    if (done) return;
    const int n = controllerCount();
    if (nextButton && nextButton->wasClicked()) source = nextSetupSource(source, n);
    if (previousButton && previousButton->wasClicked()) source = previousSetupSource(source, n);
    if (calibrateButton && calibrateButton->wasClicked()) {
        playSample(clickSound);
        advanceStep();
    }
    if (rightButton && rightButton->wasClicked()) {
        playSample(clickSound);
        theGameSettings.calibrations[static_cast<size_t>(source)] = calibration;
        result = source;
        done = 1;
        return;
    }
    if (helpButton && helpButton->wasClicked()) {
        playSample(clickSound);
        openHelp();
    }
}

void ControllerSetupScreen::drawChannelBars() {
    GraphicsDevice* gd = theGraphicsDevice;
    DrawSurface* surface = gd ? gd->getBackBufferSurface() : nullptr;
    if (!surface) return;
    const float w = static_cast<float>(gd->getBackBufferWidth());
    const float h = static_cast<float>(gd->getBackBufferHeight());
    if (surface->lock() != RC_OK) return;
    surface->setColour(255, 0, 0, 255);
    using namespace setuplayout;
    for (int i = 0; i < kChannelCount; ++i) {
        const int left = static_cast<int>((kBarLeft + kBarStep * static_cast<float>(i)) * w);
        const int width = static_cast<int>(kBarWidth * w);
        const int bottom = static_cast<int>(kBarBottom * h);
        const int height = static_cast<int>(kBarHeight * h * static_cast<float>(displayed[i]) / 1000.0f);
        if (height > 0) surface->fillRect(left, bottom - height, width, height);
    }
    surface->unlock();
}

void ControllerSetupScreen::render() {
    MenuScreen::render();
    GraphicsDevice* gd = theGraphicsDevice;
    if (!gd) return;
    if (calibrateButton) {
        calibrateButton->draw(gd, 0xFFFFFFFF);
        if (calibrateButton->isMouseOver()) {
            calibrateButton->setTexture(buttonTexture);
            drawButtonFace(calibrateButton);
            calibrateButton->setTexture(buttonBlankTexture);
        }
    }
    for (Button* b : {helpButton, previousButton, nextButton})
        if (b) drawButtonFace(b);
    if (nameLabel) nameLabel->draw(gd, 0xFFFFFFFF);
    if (instructionLabel) instructionLabel->draw(gd, 0xFF00FF00);
    drawChannelBars();
    if (smoothingGroup) smoothingGroup->draw(gd, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF444444, 0xFF444444);
}
