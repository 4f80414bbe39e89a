#include "engine/system/GameSettings.h"

GameSettings theGameSettings;

namespace {

// DirectInput-numbered scan codes: U J Down Up Left Right H K R right-Ctrl
// Space Q F5 F6 V Enter G.
constexpr int32_t kDefaultKeys[kGameActionCount] = {22, 36, 208, 200, 203, 205, 35, 37, 19,
                                                    157, 57, 16, 63, 64, 47, 28, 34};

// As ChannelCalibration::calibrate does it for a range with min < max.
void setRange(ChannelCalibration& c, int channel, int32_t minimum, int32_t maximum, int32_t centre) {
    c.minimum[channel] = minimum;
    c.maximum[channel] = maximum;
    c.centre[channel] = centre;
    c.gainAbove[channel] = maximum > centre ? 1000.0f / static_cast<float>(maximum - centre) : 0.0f;
    c.gainBelow[channel] = centre > minimum ? 1000.0f / static_cast<float>(centre - minimum) : 0.0f;
}

void setControlMap(ChannelCalibration& c, int32_t control1, int32_t control2, int32_t control3, int32_t control4) {
    c.channelMap[1] = control1;
    c.channelMap[2] = control2;
    c.channelMap[3] = control3;
    c.channelMap[4] = control4;
}

}  // namespace

ChannelCalibration defaultCalibration(InputSource source) {
    ChannelCalibration c;
    if (source >= kSourceFirstSerial && source < kSourceParallel) {
        setControlMap(c, 2, 3, 1, 0);
        c.reverse[1] = 1;
        for (int ch = 0; ch < 4; ++ch) setRange(c, ch, 75, 165, 120);
    } else if (source == kSourceParallel) {
        setControlMap(c, 2, 3, 1, 0);
        c.reverse[1] = 1;
        setRange(c, 0, 370, 710, 540);
        setRange(c, 1, 390, 700, 530);
        setRange(c, 2, 390, 700, 540);
        setRange(c, 3, 380, 700, 540);
        c.smoothing = 1;
    } else if (source >= kSourceFirstController && source < kInputSourceCount) {
        for (int ch = 0; ch < kChannelCount; ++ch) setRange(c, ch, -1000, 1000, 0);
        setControlMap(c, 6, 5, 1, 0);
    }
    return c;
}

GameSettings::GameSettings() {
    for (int s = 0; s < kInputSourceCount; ++s) calibrations[s] = defaultCalibration(s);
    savedCalibrations = calibrations;
    setDefaultKeys();
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        for (int c = 0; c < kCourseVariantCount; ++c) {
            bestCourseMs[l][c] = kDefaultBestCourseMs;
            bestLapMs[l][c] = kDefaultBestLapMs;
        }
    }
}

void GameSettings::setDefaultKeys() {
    for (int a = 0; a < kGameActionCount; ++a) bindings[a] = InputBinding{InputBinding::Key, kDefaultKeys[a]};
}

bool GameSettings::hasWonAllChampionships(int aircraftClass) const {
    if (aircraftClass < 0 || aircraftClass >= kClassCount) return false;
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        if (championshipPlaces[aircraftClass][l][kOverallPlace] != 1) return false;
    }
    return true;
}

bool GameSettings::hasPodiumsInAllChampionships(int aircraftClass) const {
    if (aircraftClass < 0 || aircraftClass >= kClassCount) return false;
    for (int l = 0; l < kRecordLandscapeCount; ++l) {
        int32_t place = championshipPlaces[aircraftClass][l][kOverallPlace];
        if (place < 1 || place > 3) return false;
    }
    return true;
}

std::string serialDevicePath(const GameSettings& settings, InputSource source) {
    if (source < kSourceFirstSerial || source >= kSourceFirstSerial + kSerialPortCount) return {};
    const std::string& chosen = settings.serialDevices[source - kSourceFirstSerial];
    if (!chosen.empty()) return chosen;
    return "/dev/ttyS" + std::to_string(source - kSourceFirstSerial);
}
