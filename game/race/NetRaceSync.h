#pragma once
// The bookkeeping that keeps the simulations of a network race in step,
// apart from any scene so that it is tested alone: which received messages
// count, the chunks of catch-up and re-simulation with their budgets, which
// states are applied, the display blend after a correction, the send timers
// and the silence of each remote player.
//
// Every machine numbers its 20 ms physics steps from 0; timed messages carry
// the sender's step. A receiver behind a stamp steps its whole world forward
// (catch-up, at most 5 steps per scene step); a state from the past is
// applied and that aircraft alone is simulated forward again (re-simulation,
// at most 10 steps per scene step). A peer's stamps are outside input, so the
// work they can cause in one frame is bounded here.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/MathTypes.h"

class NetMsg;

inline constexpr int kNetRacePilots = 6;

// Steps simulated by catch-up in one frame, over every message; a bigger
// lead is caught up over the following frames.
inline constexpr int kCatchUpBudgetSteps = 250;
// A state this many steps or more older than the local step is dropped.
inline constexpr int kMaxStateAgeSteps = 250;
// Re-simulations one frame runs at most; later states wait for the next Pos.
inline constexpr int kMaxResimsPerFrame = 6;
inline constexpr int kCatchUpChunkSteps = 5;   // 0.1 s
inline constexpr int kResimChunkSteps = 10;    // 0.2 s
// The countdown's length; a Synch never moves a countdown past it.
inline constexpr int32_t kCountdownMs = 7000;

// The steps of each scene step when n steps are covered in chunks of at most
// `chunk`: 12 in chunks of 5 is 5, 5, 2.
std::vector<int> chunkSteps(int n, int chunk);
inline float stepsToSeconds(int steps) { return static_cast<float>(steps) * 0.02f; }

// What one machine needs to know to judge a received message.
struct NetReceiver {
    bool isHost = false;
    int ownIndex = 0;
    // The aircraft this machine flies: its own and its computer pilots'.
    std::array<bool, kNetRacePilots> fliesHere{};
};

struct NetAdmission {
    // The sender may speak for this player: it resets the player's silence.
    bool heard = false;
    // The message's effect is applied.
    bool apply = false;
    // The host passes it on to every client but the sender.
    bool relay = false;
};

// Header player (and a Pos's plane) of 6 or more: nothing. On the host a
// message from client slot c counts only when its player (and a Pos's plane)
// is c + 1. No machine applies Input, Pos, Respawn, Crashed, FireWeapon or
// Checkpoint about an aircraft it flies, nor a Disconnect about itself. Synch
// is applied only on a client and only with player 0; the host relays none.
// Pos is never relayed.
NetAdmission admitMessage(const NetMsg* msg, int fromSlot, const NetReceiver& receiver);

// A Synch moves the countdown up to its stamp, never past the countdown's end.
inline int32_t synchCountdown(int32_t currentMs, int32_t stampMs) {
    int32_t s = stampMs < 0 ? 0 : (stampMs > kCountdownMs ? kCountdownMs : stampMs);
    return s > currentMs ? s : currentMs;
}

// Normalises a received rotation; false when its norm is below 0.5 (no
// rotation a sender means).
bool normaliseReceivedQuaternion(Quat& q);

enum class StateVerdict {
    Ahead,     // catch up to the stamp, then apply
    Apply,     // apply; re-simulate when older than the local step
    Stale,     // older than a state already applied: nothing
    TooOld,    // kMaxStateAgeSteps or more behind: dropped
    OverBudget // this frame's re-simulations are used up: dropped
};

// How the shown pose of a corrected aircraft is chosen (display smoothing).
struct DisplayBlend {
    enum Kind { Simulated, BeforeCorrection, Blend } kind = Simulated;
    float x = 0;  // Blend: 0 at the correction, 1 at the simulated pose
};

class NetRaceSync {
public:
    // A new frame: the catch-up budget and re-simulation count start afresh.
    void beginFrame();

    // Catch-up towards `stamp` from step `counter`: the steps to simulate now
    // (within what is left of the frame's budget). A stamp beyond the budget
    // is kept as the pending target.
    int catchUpSteps(int32_t stamp, int32_t counter);
    // Steps of a lead kept from earlier frames that may run now.
    int pendingCatchUpSteps(int32_t counter);
    int32_t pendingTarget() const { return pendingTarget_; }
    int budgetLeft() const { return budgetLeft_; }

    // Judges a state stamped `stamp` at local step `counter` with
    // `lastApplied` the largest stamp applied so far; an Apply with a stamp
    // behind the counter takes one of the frame's re-simulations.
    StateVerdict judgeState(int32_t stamp, int32_t counter, int32_t lastApplied);
    int resimsLeft() const { return resimsLeft_; }

    // The shown pose of a remote aircraft: its simulated pose when this
    // machine flies it or no correction was made (lastPosStep <= 0); the
    // pose before the correction at the correction's step; then a blend
    // over posPeriodMs / 20 steps.
    static DisplayBlend blend(int32_t counter, int32_t lastPosStep, int32_t posPeriodMs, bool flownHere);

private:
    int budgetLeft_ = kCatchUpBudgetSteps;
    int resimsLeft_ = kMaxResimsPerFrame;
    int32_t pendingTarget_ = 0;
};

// The two send timers. The input timer falls by each frame's time from the
// start; Input and the own controls go out while it is below 0, and it is
// set back to its period after the frame's poll. The state timer falls only
// while racing and is set back when the states go out.
class NetSendClock {
public:
    int32_t inputPeriodMs = 50, posPeriodMs = 1000;
    int32_t inputTimerMs = 0, posTimerMs = 0;

    void frameStarted(int32_t frameMs) { inputTimerMs -= frameMs; }
    void racingFrame(int32_t frameMs) { posTimerMs -= frameMs; }
    bool inputDue() const { return inputTimerMs < 0; }
    bool posDue() const { return posTimerMs < 0; }
    void posSent() { posTimerMs = posPeriodMs; }
    void afterPoll() {
        if (inputTimerMs < 0) inputTimerMs = inputPeriodMs;
    }
};

// Time since the last message from each player. A player silent for more
// than the limit is lost once; a message afterwards makes it heard again.
class NetSilenceWatch {
public:
    int32_t limitMs = 15000;

    void heard(int player);
    // Adds the frame's time; true on the frame the player becomes lost.
    bool advance(int player, int32_t ms);
    int32_t silenceMs(int player) const;
    bool lost(int player) const;
    void clear();

private:
    std::array<int32_t, kNetRacePilots> ms_{};
    std::array<bool, kNetRacePilots> lost_{};
};

// Bytes per second of a connection's traffic for the debug display: the
// average since the first sample and the highest whole second.
class NetTrafficMeter {
public:
    // Running totals of the bytes sent and received, and the clock.
    void sample(uint64_t sent, uint64_t received, uint32_t nowMs);
    double sentAverage = 0, sentHighest = 0, receivedAverage = 0, receivedHighest = 0;

private:
    bool started_ = false;
    uint32_t firstMs_ = 0, secondMs_ = 0;
    uint64_t firstSent_ = 0, firstReceived_ = 0, secondSent_ = 0, secondReceived_ = 0;
};
