#include "engine/system/Clock.h"

#include <chrono>

namespace {
std::chrono::steady_clock::time_point timerStart = std::chrono::steady_clock::now();
}

void initTimer() { timerStart = std::chrono::steady_clock::now(); }

uint32_t timeMs() {
    auto elapsed = std::chrono::steady_clock::now() - timerStart;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
