#include "platform/gfx/FramePacer.h"

#include <chrono>
#include <thread>

namespace {

class SystemPaceClock : public PaceClock {
public:
    int64_t nowUs() override {
        auto t = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::microseconds>(t).count();
    }
    void sleepUs(int64_t us) override { std::this_thread::sleep_for(std::chrono::microseconds(us)); }
    void waitUntilUs(int64_t deadlineUs) override {
        while (nowUs() < deadlineUs) std::this_thread::yield();
    }
};

}  // namespace

PaceClock& systemPaceClock() {
    static SystemPaceClock clock;
    return clock;
}

void FramePacer::configure(bool immediate, int refreshHz) {
    immediate_ = immediate;
    periodUs_ = 1000000 / (refreshHz > 0 ? refreshHz : kDefaultRefreshHz);
    pacing_ = false;
    shownBefore_ = false;
    earlyRun_ = 0;
    lateRun_ = 0;
}

void FramePacer::frameShown() {
    if (immediate_) return;
    int64_t now = clock_->nowUs();
    if (shownBefore_) {
        bool early = (now - lastShownUs_) * kEarlyDenominator < periodUs_ * kEarlyNumerator;
        if (early) {
            lateRun_ = 0;
            if (++earlyRun_ >= kRunToSwitch) pacing_ = true;
        } else {
            earlyRun_ = 0;
            if (++lateRun_ >= kRunToSwitch) pacing_ = false;
        }
        if (pacing_) {
            const int64_t deadline = lastShownUs_ + periodUs_;
            now = waitUntil(deadline);
            if (now >= deadline && now - deadline <= kKeepCadenceUs) now = deadline;
        }
    }
    lastShownUs_ = now;
    shownBefore_ = true;
}

int64_t FramePacer::waitUntil(int64_t deadlineUs) {
    int64_t now = clock_->nowUs();
    // A sleep that ends early (a signal) is followed by another one.
    while (deadlineUs - now > kSleepMarginUs) {
        clock_->sleepUs(deadlineUs - now - kSleepMarginUs);
        now = clock_->nowUs();
    }
    if (now < deadlineUs) {
        clock_->waitUntilUs(deadlineUs);
        now = clock_->nowUs();
    }
    return now;
}
