#pragma once
// Calibration of the eight analogue channels of one input source, and the
// binding of a game action to a key, button, channel half or hat.
#include <cstdint>

// Input sources: 0 keyboard, 1-4 serial interfaces COM1-COM4, 5 parallel-port
// interface, 6-13 game controllers 0-7.
using InputSource = int32_t;
inline constexpr InputSource kSourceKeyboard = 0;
inline constexpr InputSource kSourceFirstSerial = 1;
inline constexpr InputSource kSourceParallel = 5;
inline constexpr InputSource kSourceFirstController = 6;
inline constexpr int kInputSourceCount = 14;
inline constexpr int kChannelCount = 8;

// The controls of a calibration: what the race screens take as the aircraft's
// flight inputs. Control 0 and 5-7 drive further mixer channels.
inline constexpr int kControlThrottle = 1;
inline constexpr int kControlRudder = 2;
inline constexpr int kControlElevator = 3;
inline constexpr int kControlAileron = 4;

struct InputBinding {
    enum Kind : int32_t { Key = 0, Button = 1, ChannelHalf = 2, Hat = 3 };
    int32_t kind = Key;
    int32_t code = 0;  // see the kinds: scan code, or source | number << 8 [| positive << 16]
};

class ChannelCalibration {
public:
    ChannelCalibration();
    virtual ~ChannelCalibration() = default;

    void calibrate(int channel, int32_t minimum, int32_t maximum, int32_t centre);
    void apply(int channel, int32_t raw);
    float channelValue(int channel) const;
    float controlValue(int control) const;
    void setChannelValue(int channel, float value);
    void setControlValue(int control, float value);
    int32_t sourceChannel(int control) const;
    void setSourceChannel(int control, int32_t channel);

    uint8_t reverse[kChannelCount];
    int32_t channelMap[kChannelCount];  // source channel of each control 0-7
    int32_t minimum[kChannelCount];
    int32_t maximum[kChannelCount];
    int32_t centre[kChannelCount];
    float gainAbove[kChannelCount];
    float gainBelow[kChannelCount];
    uint8_t reserved = 0;
    float values[kChannelCount];  // calibrated outputs -1000..1000
    uint8_t smoothing = 0;
};

// Damps small changes between the previous frame's record and the live one.
void filterChannelJitter(const ChannelCalibration& previous, ChannelCalibration& current);
