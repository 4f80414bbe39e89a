#pragma once
// Binding game actions to inputs: the player clicks a row, then presses a key,
// a controller button or hat, or moves a channel of any input source past half
// its travel; the first such input becomes the row's binding. The screen
// works on a copy of the whole settings record, which Finish writes back and
// Escape drops. It keeps the transmitter interfaces open while it runs and
// leads to the controller set-up and calibration.
#include <cstdint>
#include <string>

#include "engine/system/GameSettings.h"
#include "engine/ui/MenuScreen.h"
#include "frontend/controls/ControlRules.h"

class Button;
class ScreenElement;

class ControlAssignmentScreen : public MenuScreen {
public:
    ControlAssignmentScreen();
    ~ControlAssignmentScreen() override;

    Result load() override;
    void release() override;
    // The menu screen's run, then the transmitter interfaces are closed.
    int32_t run() override;
    void onEnter() override;
    void pollInput() override;
    void handleInput() override;
    void update() override;
    void render() override;

    // The first new input of this frame (see ControlRules.h).
    bool captureBinding(int32_t& kind, int32_t& code) const;
    // The partner of an axis action gets the other half of the channel.
    void pairAxis(int action, int32_t kind, int32_t code);

    // Starts and ends the capture of a row, as a click and a captured input do.
    void startCapture(int row);
    void finishCapture(int32_t kind, int32_t code);
    // The row texts from the working copy.
    void refreshRows();

    GameSettings workingCopy;
    Button* bindingButtons[kAssignmentRowCount] = {};
    Button* functionLabels[kAssignmentRowCount] = {};
    Button* calibrateButton = nullptr;
    ScreenElement* highlight = nullptr;
    int captureRow = -1;
    uint32_t enteredAt = 0;

private:
    void setRowsEnabled(bool on);
    void calibrate();
};
