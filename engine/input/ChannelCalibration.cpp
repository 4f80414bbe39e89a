#include "engine/input/ChannelCalibration.h"

ChannelCalibration::ChannelCalibration() {
    static constexpr int32_t kDefaultMap[kChannelCount] = {0, 1, 2, 3, 4, 2, 6, 7};
    for (int i = 0; i < kChannelCount; ++i) {
        reverse[i] = 0;
        channelMap[i] = kDefaultMap[i];
        minimum[i] = -1000;
        maximum[i] = 1000;
        centre[i] = 0;
        gainAbove[i] = 1.0f;
        gainBelow[i] = 1.0f;
        values[i] = 0.0f;
    }
}

// The remaining operations (calibrate, apply, value access, jitter filter) are
// part of the input layer and live in ChannelCalibrationOps.cpp.
