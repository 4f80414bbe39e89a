#pragma once
// A pace clock that moves only when the code under test sleeps or waits, so
// every present's timing is exact. It records each sleep and each short wait.
#include <cstdint>
#include <vector>

#include "platform/gfx/FramePacer.h"

class ScriptedPaceClock : public PaceClock {
public:
    int64_t now = 1000000;
    // Every sleep ends this much late.
    int64_t sleepLateUs = 0;
    // The next so many sleeps end half way (woken by a signal).
    int earlyWakes = 0;
    std::vector<int64_t> sleeps;
    std::vector<int64_t> shortWaits;  // how long each short wait lasted

    int64_t nowUs() override { return now; }
    void sleepUs(int64_t us) override {
        sleeps.push_back(us);
        if (earlyWakes > 0) {
            --earlyWakes;
            now += us / 2;
        } else {
            now += us + sleepLateUs;
        }
    }
    void waitUntilUs(int64_t deadlineUs) override {
        shortWaits.push_back(deadlineUs - now);
        if (deadlineUs > now) now = deadlineUs;
    }
};
