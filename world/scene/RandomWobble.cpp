#include "world/scene/RandomWobble.h"

#include "engine/system/Random.h"

float RandomWobble::next() {
    if (++tick_ <= interval_) return value_;
    tick_ = 0;
    target_ = static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax);
    interval_ = period_ + static_cast<int>(static_cast<float>(randomDraw()) / static_cast<float>(kRandomMax) *
                                           static_cast<float>(spread_));
    value_ = 1.0f;
    return value_;
}
