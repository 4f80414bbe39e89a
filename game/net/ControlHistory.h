#pragma once
// The control values received from one remote pilot, by physics step, in a
// ring of the newest 512 samples.
#include <cstdint>

struct ControlSample {
    int32_t time = 0;  // physics step of the sender
    int32_t values[4] = {};  // aileron, elevator, rudder, throttle
};

class ControlHistory {
public:
    static constexpr int kCapacity = 512;

    virtual ~ControlHistory() = default;

    // Stores a sample after the newest; once the ring is full the oldest is
    // overwritten.
    void add(int32_t time, int32_t aileron, int32_t elevator, int32_t rudder, int32_t throttle);
    // The i-th sample counted from the oldest (0 .. count - 1).
    const ControlSample& sample(int i) const { return samples[(head + i) % kCapacity]; }

    int head = 0;   // oldest sample
    int tail = 0;   // newest sample (when count > 0)
    int count = 0;
    int32_t oldestTime = 1000000;
    int32_t newestTime = -1;

private:
    ControlSample samples[kCapacity];
};
