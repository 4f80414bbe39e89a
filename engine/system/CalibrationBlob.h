#pragma once
// The stored form of a ChannelCalibration: 244 bytes, little-endian.
//
//   offset size  contents
//        0    4  reserved (written 0, ignored)
//        4    8  reverse flag per channel, one byte each
//       12   32  channel map, int32 per control
//       44   32  minimum per channel, int32
//       76   32  maximum per channel, int32
//      108   32  centre per channel, int32
//      140   32  gain above centre per channel, float
//      172   32  gain below centre per channel, float
//      204    1  reserved byte (0), then 3 bytes padding
//      208   32  last calibrated value per channel, float
//      240    1  jitter smoothing flag, then 3 bytes padding
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/input/ChannelCalibration.h"

inline constexpr size_t kCalibrationBlobSize = 244;
using CalibrationBlob = std::array<uint8_t, kCalibrationBlobSize>;

CalibrationBlob encodeCalibration(const ChannelCalibration& calibration);

// Fills `out` from a blob only when every field is in range: flags 0 or 1,
// channel map entries 0-7, raw limits within +-10000000, finite gains and
// values within -1000..1000. Otherwise `out` is left unchanged and the
// result is false.
bool decodeCalibration(const CalibrationBlob& blob, ChannelCalibration& out);
