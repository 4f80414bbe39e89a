#pragma once
// Choosing the player's input source (the serial interface on COM1, the
// parallel-port interface on LPT1 or a game controller) and calibrating its
// eight channels in three steps: idle, centre, range. Shows the source's name,
// eight live channel bars and the smoothing choice. OK stores the source's
// calibration in the settings and returns the source; Escape returns -1.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/ChannelCalibration.h"
#include "engine/ui/MenuScreen.h"
#include "frontend/controls/ControlRules.h"
#include "platform/input/InputBackend.h"

class Button;
class CheckBox;
class Label;
class RadioGroup;
class SerialController;
class TransmitterPort;

class ControllerSetupScreen : public MenuScreen {
public:
    explicit ControllerSetupScreen(InputSource source);
    ~ControllerSetupScreen() override;

    Result load() override;
    void release() override;
    int32_t run() override;
    void onEnter() override;
    void pollInput() override;
    void handleInput() override;
    void update() override;
    void render() override;

    // Step of the calibration: 0 idle, 1 centre, 2 range. The Calibrate
    // button's click advances it.
    void advanceStep();
    // The first part of every update: the shown source's channels through the
    // working calibration, and the bars.
    void readChannels();

    // The devices of COM1 and LPT1 this screen makes at load; tests hand in
    // replayed ones. Unset: the devices the settings name.
    std::function<SerialController*()> makeSerialController;
    std::function<TransmitterPort*()> makeTransmitterPort;

    InputSource source;
    InputSource openSource = -1;
    ChannelCalibration calibration;
    ChannelCalibration previousCalibration;
    int32_t displayed[kChannelCount] = {};
    CalibrationRun calibrationRun;
    int step = 0;
    int previousStep = 0;
    ControllerInfo controllerInfo;
    std::string sourceName;

    Button* calibrateButton = nullptr;
    Button* previousButton = nullptr;
    Button* nextButton = nullptr;
    Button* helpButton = nullptr;
    Label* nameLabel = nullptr;
    Label* instructionLabel = nullptr;
    CheckBox* smoothingOff = nullptr;
    CheckBox* smoothingOn = nullptr;
    RadioGroup* smoothingGroup = nullptr;

private:
    void switchSource();
    void stepChanged();
    void rawReadings(int32_t raw[kChannelCount]) const;
    void drawChannelBars();
};
