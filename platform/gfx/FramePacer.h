#pragma once
// Presents paced to the display when the swap does not wait for it.
//
// A device asks for one swap per refresh unless it presents immediately, but
// a driver or window system may return from the swap at once all the same (a
// virtual X server never waits, nor do some compositors and virtual
// machines); the frame loop would then render as fast as it can. The pacer
// watches the time between presents: after a few swaps in a row that came
// back well inside one refresh period it sleeps out the rest of each period,
// and after a few that did not it stops. Immediate presentation never waits:
// it is the setting for measuring the most frames per second.
#include <cstdint>

// The pacer's time, in microseconds of a monotonic clock. Passed in, so that
// a scripted clock can stand in for the system's.
class PaceClock {
public:
    virtual ~PaceClock() = default;
    virtual int64_t nowUs() = 0;
    // Sleeps about that long; may end a little early or late.
    virtual void sleepUs(int64_t us) = 0;
    // Waits without sleeping until the clock reaches the deadline. Called
    // only for the last moments before one (at most kSleepMarginUs).
    virtual void waitUntilUs(int64_t deadlineUs) = 0;
};

// The system's steady clock, thread sleeps and yields.
PaceClock& systemPaceClock();

class FramePacer {
public:
    // A swap counts as early when it comes back sooner than 3/4 of a period
    // after the previous present.
    static constexpr int64_t kEarlyNumerator = 3;
    static constexpr int64_t kEarlyDenominator = 4;
    // This many early swaps in a row start the pacing, this many others end it.
    static constexpr int kRunToSwitch = 3;
    // The sleep ends this much before the deadline (a little more than a
    // sleep usually overruns by); the short wait does the rest. Every
    // microsecond of it is a busy one, 60 times a second.
    static constexpr int64_t kSleepMarginUs = 250;
    // A paced present that ends at most this much after its deadline (a
    // sleep that overran on a busy machine) leaves the next deadline one
    // period after this one, so that such overruns do not add up; later than
    // that (a slow frame), the next period starts from the present itself.
    static constexpr int64_t kKeepCadenceUs = 2000;
    // The refresh rate of a display mode that reports none.
    static constexpr int kDefaultRefreshHz = 60;

    explicit FramePacer(PaceClock& clock = systemPaceClock()) : clock_(&clock) {}

    // Immediate presentation never waits; otherwise the period is one refresh
    // of refreshHz (0 or less: kDefaultRefreshHz). Starts the watch afresh.
    void configure(bool immediate, int refreshHz);
    // The clock from now on; the configuration and the watch are kept.
    void setClock(PaceClock& clock) { clock_ = &clock; }
    // Called right after every swap; returns once the frame may go on.
    void frameShown();

    bool isPacing() const { return pacing_; }
    int64_t periodUs() const { return periodUs_; }

private:
    int64_t waitUntil(int64_t deadlineUs);

    PaceClock* clock_;
    bool immediate_ = false;
    int64_t periodUs_ = 1000000 / kDefaultRefreshHz;
    bool pacing_ = false;
    bool shownBefore_ = false;
    int64_t lastShownUs_ = 0;
    int earlyRun_ = 0;
    int lateRun_ = 0;
};
