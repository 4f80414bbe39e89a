#include "game/net/ControlHistory.h"

void ControlHistory::add(int32_t time, int32_t aileron, int32_t elevator, int32_t rudder, int32_t throttle) {
    if (count > 0) {
        tail = (tail + 1) % kCapacity;
        if (tail == head) head = (head + 1) % kCapacity;
    }
    samples[tail] = ControlSample{time, {aileron, elevator, rudder, throttle}};
    if (count < kCapacity) ++count;
    oldestTime = samples[head].time;
    newestTime = samples[tail].time;
}
