// The message loop of Screen::run driven by a scripted host and a screen
// that logs its operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/system/Globals.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenHost.h"
#include "tests/shell/ScriptedHost.h"

namespace {

class LoggingScreen : public Screen {
public:
    explicit LoggingScreen(std::vector<std::string>& log, std::string name = "") : log_(log), name_(std::move(name)) {}

    Result loadResult = RC_OK;
    std::function<void(LoggingScreen&)> onHandleInput;
    std::function<void(LoggingScreen&)> onUpdate;
    int32_t wakeAfter = -1;
    std::function<void(LoggingScreen&)> onWakeCall;

    Result load() override {
        note("load");
        return loadResult;
    }
    void release() override { note("release"); }
    void onEnter() override { note("onEnter"); }
    void pollInput() override { note("poll"); }
    void handleInput() override {
        note("handle");
        if (onHandleInput) onHandleInput(*this);
    }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void render() override { note("render"); }
    int32_t msUntilWake() const override { return wakeAfter; }
    void onWake() override {
        note("wake");
        if (onWakeCall) onWakeCall(*this);
    }

private:
    void note(const char* what) { log_.push_back(name_ + what); }
    std::vector<std::string>& log_;
    std::string name_;
};

class ScreenLoop : public ::testing::Test {
protected:
    void SetUp() override {
        theScreenHost = &host;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        shellExitStatus = 0;
    }
    void TearDown() override {
        theScreenHost = nullptr;
        appActive = 1;
        quitRequested = 0;
        resetRequested = 0;
        shellExitStatus = 0;
    }
    ScriptedHost host;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ScreenLoop, FailingLoadReturnsMinusOneWithoutAFrame) {
    LoggingScreen screen(log);
    screen.loadResult = RC_FAIL;
    EXPECT_EQ(screen.run(), -1);
    EXPECT_EQ(log, (Log{"onEnter", "load"}));
    EXPECT_EQ(host.presents, 0);
    EXPECT_TRUE(screen.done);
}

TEST_F(ScreenLoop, DoneInHandleInputSkipsUpdateAndRenderButPresents) {
    LoggingScreen screen(log);
    int frames = 0;
    screen.onHandleInput = [&](LoggingScreen& s) {
        if (++frames == 2) {
            s.done = 1;
            s.result = 7;
        }
    };
    EXPECT_EQ(screen.run(), 7);
    EXPECT_EQ(log, (Log{"onEnter", "load", "poll", "handle", "update", "render", "poll", "handle"}));
    EXPECT_EQ(host.presents, 2);
}

TEST_F(ScreenLoop, AMessageTakesTheWholeIteration) {
    LoggingScreen screen(log);
    host.messages = {message(WindowMessageKind::Paint), message(WindowMessageKind::MouseMove)};
    screen.onHandleInput = [](LoggingScreen& s) { s.done = 1; };
    screen.run();
    EXPECT_EQ(host.dispatched, (std::vector<WindowMessageKind>{WindowMessageKind::Paint, WindowMessageKind::MouseMove}));
    EXPECT_EQ(log, (Log{"onEnter", "load", "poll", "handle"}));
    EXPECT_EQ(host.presents, 1);
}

TEST_F(ScreenLoop, QuitRequestedThreeLevelsDeepUnwindsEveryLoop) {
    LoggingScreen outer(log, "1:"), middle(log, "2:"), inner(log, "3:");
    outer.onHandleInput = [&](LoggingScreen&) { outer.result = 10 + middle.run(); };
    middle.onHandleInput = [&](LoggingScreen&) { middle.result = 20 + inner.run(); };
    inner.onHandleInput = [&](LoggingScreen& s) {
        s.result = 3;
        quitRequested = 1;
    };
    EXPECT_EQ(outer.run(), 33);
    // Each level sees the request at once: no update or render anywhere,
    // each frame presented, and no level polls again.
    EXPECT_EQ(log, (Log{"1:onEnter", "1:load", "1:poll", "1:handle", "2:onEnter", "2:load", "2:poll", "2:handle",
                        "3:onEnter", "3:load", "3:poll", "3:handle"}));
    EXPECT_EQ(host.presents, 3);
}

TEST_F(ScreenLoop, CloseMessageDuringAFrameEndsTheLoopWithoutAnotherFrame) {
    LoggingScreen screen(log);
    host.messages = {message(WindowMessageKind::Close)};
    host.onDispatch = [](const WindowMessage&) { quitRequested = 1; };
    screen.run();
    EXPECT_EQ(log, (Log{"onEnter", "load"}));
    EXPECT_EQ(host.presents, 0);
}

TEST_F(ScreenLoop, InactiveWindowBlocksUntilAMessage) {
    LoggingScreen screen(log);
    appActive = 0;
    host.messages = {message(WindowMessageKind::SetFocus)};
    host.onDispatch = [](const WindowMessage& m) {
        if (m.kind == WindowMessageKind::SetFocus) appActive = 1;
    };
    screen.onHandleInput = [](LoggingScreen& s) { s.done = 1; };
    screen.run();
    EXPECT_EQ(host.waits, (std::vector<int>{-1}));
    EXPECT_EQ(log, (Log{"onEnter", "load", "poll", "handle"}));
}

TEST_F(ScreenLoop, InactiveWindowWakesForADeadline) {
    LoggingScreen screen(log);
    appActive = 0;
    screen.wakeAfter = 250;
    host.onIdleWait = [&](int waitMs) { host.clock += static_cast<uint32_t>(waitMs); };
    screen.onWakeCall = [](LoggingScreen& s) { s.done = 1; };
    screen.run();
    EXPECT_EQ(host.waits, (std::vector<int>{250}));
    EXPECT_EQ(log, (Log{"onEnter", "load", "wake"}));
    EXPECT_EQ(host.presents, 0);
}

TEST_F(ScreenLoop, LostDeviceIsRestoredWhenItCanBeReset) {
    LoggingScreen screen(log);
    host.presentResults = {GFXERR_DEVICELOST};
    host.cooperativeLevel = GFXERR_DEVICENOTRESET;
    int frames = 0;
    screen.onHandleInput = [&](LoggingScreen& s) {
        if (++frames == 2) s.done = 1;
    };
    screen.run();
    EXPECT_EQ(host.recreations, 1);
    EXPECT_EQ(log, (Log{"onEnter", "load", "poll", "handle", "update", "render", "release", "load", "poll", "handle"}));
    EXPECT_EQ(appActive, 1);
}

TEST_F(ScreenLoop, LostDeviceThatCannotBeResetWaitsForFocus) {
    LoggingScreen screen(log);
    host.presentResults = {GFXERR_DEVICELOST};
    host.cooperativeLevel = GFXERR_DEVICELOST;
    // The focus comes back and the device can be reset by then.
    host.onIdleWait = [&](int) {
        host.messages.push_back(message(WindowMessageKind::SetFocus));
        host.cooperativeLevel = GFXERR_DEVICENOTRESET;
    };
    host.onDispatch = [](const WindowMessage&) { appActive = 1; };
    int frames = 0;
    screen.onHandleInput = [&](LoggingScreen& s) {
        if (++frames == 2) s.done = 1;
    };
    screen.run();
    EXPECT_EQ(host.recreations, 1);
    EXPECT_EQ(host.waits, (std::vector<int>{-1}));
    EXPECT_EQ(frames, 2);
}

TEST_F(ScreenLoop, ResetRequestReloadsInsideTheSameRun) {
    LoggingScreen screen(log);
    int frames = 0;
    screen.onUpdate = [&](LoggingScreen& s) {
        if (++frames == 1) resetRequested = 1;
        if (frames == 2) s.done = 1;
    };
    screen.run();
    EXPECT_EQ(host.recreations, 1);
    EXPECT_EQ(resetRequested, 0);
    EXPECT_EQ(log, (Log{"onEnter", "load", "poll", "handle", "update", "render", "release", "load", "poll", "handle",
                        "update"}));
}

TEST_F(ScreenLoop, FailedDeviceRecreationIsReportedAndEndsTheProgram) {
    LoggingScreen outer(log, "1:"), inner(log, "2:");
    host.recreateResult = GFXERR_NOTAVAILABLE;
    outer.onHandleInput = [&](LoggingScreen&) { inner.run(); };
    inner.onUpdate = [](LoggingScreen&) { resetRequested = 1; };
    outer.run();
    EXPECT_EQ(host.failures, (std::vector<Result>{GFXERR_NOTAVAILABLE}));
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(shellExitStatus, 1);
    // Nothing is loaded onto the missing device and no frame follows.
    EXPECT_EQ(log, (Log{"1:onEnter", "1:load", "1:poll", "1:handle", "2:onEnter", "2:load", "2:poll", "2:handle",
                        "2:update", "2:render", "2:release"}));
}

TEST_F(ScreenLoop, ModalChildReleasesTheParentAroundItsRun) {
    LoggingScreen parent(log, "p:");
    auto* child = new LoggingScreen(log, "c:");
    child->onHandleInput = [](LoggingScreen& s) {
        s.result = 5;
        s.done = 1;
    };
    EXPECT_EQ(parent.runModal(child), 5);
    EXPECT_EQ(log, (Log{"p:release", "c:onEnter", "c:load", "c:poll", "c:handle", "p:load"}));
}

TEST(DebugKeys, SequenceSwitchesOnOneFrameAfterTheSeventhKey) {
    // Scan codes: Q 16, U 22, A 30, K 37, T 20, O 24, V 47; 0 is a frame
    // without a new key press.
    struct Case {
        const char* name;
        std::vector<int> presses;
        bool on;
    };
    const Case cases[] = {
        {"typed", {16, 22, 30, 37, 20, 24, 47, 0}, true},
        {"with idle frames", {16, 0, 22, 0, 30, 37, 0, 20, 24, 47, 0}, true},
        {"not yet after the seventh", {16, 22, 30, 37, 20, 24, 47}, false},
        {"QUAQUAKTOV", {16, 22, 30, 16, 22, 30, 37, 20, 24, 47, 0}, false},
        {"wrong key restarts", {16, 22, 2, 16, 22, 30, 37, 20, 24, 47, 0}, true},
        {"lower half only", {16, 22, 30, 37, 0, 0}, false},
    };
    for (const Case& c : cases) {
        DebugKeySequence sequence;
        bool on = false;
        for (int code : c.presses) on = sequence.step(code != 0, [&](int scan) { return scan == code; });
        EXPECT_EQ(on, c.on) << c.name;
    }
}

}  // namespace
