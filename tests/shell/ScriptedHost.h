#pragma once
// A screen host without window or device: messages come from a queue the
// test fills, present and device answers are scripted, and the clock is the
// test's.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "engine/system/Globals.h"
#include "engine/ui/ScreenHost.h"

class ScriptedHost : public ScreenHost {
public:
    std::deque<WindowMessage> messages;
    std::vector<int> waits;  // waitMs of every blocking take
    std::vector<WindowMessageKind> dispatched;
    std::function<void(const WindowMessage&)> onDispatch;
    // A wait with nothing queued: what it does (e.g. advance the clock); by
    // default the program would hang, so the test fails loudly.
    std::function<void(int waitMs)> onIdleWait;
    int presents = 0;
    // After each present, with the number of presents so far.
    std::function<void(int presents)> onPresent;
    std::deque<Result> presentResults;
    Result cooperativeLevel = GFXERR_DEVICENOTRESET;
    int recreations = 0;
    Result recreateResult = RC_OK;
    std::vector<Result> failures;
    uint32_t clock = 1000;

    bool takeMessage(WindowMessage& message, int waitMs) override {
        if (waitMs != 0) waits.push_back(waitMs);
        if (messages.empty()) {
            if (waitMs != 0) {
                if (onIdleWait) {
                    onIdleWait(waitMs);
                    if (!messages.empty()) return takeMessage(message, 0);
                } else {
                    ADD_FAILURE() << "the loop blocked with no message to come";
                    quitRequested = 1;
                }
            }
            return false;
        }
        message = messages.front();
        messages.pop_front();
        return true;
    }
    void dispatchMessage(const WindowMessage& message) override {
        dispatched.push_back(message.kind);
        if (onDispatch) onDispatch(message);
    }
    Result present() override {
        ++presents;
        Result r = RC_OK;
        if (!presentResults.empty()) {
            r = presentResults.front();
            presentResults.pop_front();
        }
        if (onPresent) onPresent(presents);
        return r;
    }
    Result testCooperativeLevel() override { return cooperativeLevel; }
    Result recreateDevice() override {
        ++recreations;
        return recreateResult;
    }
    void deviceFailed(Result error) override { failures.push_back(error); }
    uint32_t now() override { return clock; }
};

inline WindowMessage message(WindowMessageKind kind) {
    WindowMessage m;
    m.kind = kind;
    return m;
}
