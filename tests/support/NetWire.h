#pragma once

// Helpers of the network tests: a message's bytes as they go on the wire,
// and a bounded wait for loopback traffic.

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "game/net/NetMsg.h"

inline std::vector<uint8_t> wire(const NetMsg& msg) {
    uint8_t buffer[256];
    msg.write(buffer);
    return std::vector<uint8_t>(buffer, buffer + msg.length());
}

// Runs `step` until `done` holds; false when that takes longer than a
// generous bound (a failure, never the normal path).
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}
