#pragma once
// A per-tick signal of the physics parts. Its intervals and draws run as
// designed, but the signal it gives is always 1.0: parts that multiply by it
// are unchanged, while the draws it takes from the one generator still count
// for the sequence that replays depend on.
class RandomWobble {
public:
    explicit RandomWobble(int period = 20, int spread = 100) : period_(period), spread_(spread) {}

    // Once per tick. When the tick counter passes the interval it restarts,
    // two numbers are drawn (a new target and the new interval of period +
    // spread x draw ticks).
    float next();

    int interval() const { return interval_; }
    int tick() const { return tick_; }
    float value() const { return value_; }
    float target() const { return target_; }

private:
    int period_;
    int spread_;
    int tick_ = 0;
    int interval_ = 5;
    float value_ = 1;
    float target_ = 1;
};
