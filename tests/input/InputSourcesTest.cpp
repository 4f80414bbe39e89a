// The input sources together: the per-frame update of the calibrations, and
// what bindings mean, over scripted controllers, a scripted serial port and
// a replayed parallel-port device.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/input/InputManager.h"
#include "engine/input/InputSources.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "engine/system/GameSettings.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/parport/ReplayTransmitterDevice.h"

namespace {

// Delivers one queued chunk per read; fails when told to.
class ScriptedSerialPort final : public SerialPort {
public:
    std::deque<std::vector<uint8_t>>* chunks;
    bool* failing;
    ScriptedSerialPort(std::deque<std::vector<uint8_t>>* c, bool* f) : chunks(c), failing(f) {}
    Status open(const std::string&) override {
        open_ = true;
        return Status::Ok;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    long read(uint8_t* buffer, size_t size) override {
        if (!open_ || *failing) return -1;
        if (chunks->empty()) return 0;
        std::vector<uint8_t> chunk = chunks->front();
        chunks->pop_front();
        size_t n = chunk.size() < size ? chunk.size() : size;
        std::copy(chunk.begin(), chunk.begin() + static_cast<long>(n), buffer);
        return static_cast<long>(n);
    }

private:
    bool open_ = false;
};

std::vector<uint8_t> serialFrame(uint8_t buttons, std::vector<uint8_t> channels) {
    std::vector<uint8_t> f(36, 0);
    f[1] = buttons;
    for (size_t c = 0; c < channels.size() && c < 8; ++c) f[2 + c] = channels[c];
    return f;
}

std::vector<uint8_t> stampRead(const std::vector<uint64_t>& pattern) {
    std::vector<uint64_t> stamps(kStampCount);
    uint64_t t = 100000;
    for (int i = 0; i < kStampCount; ++i) {
        stamps[i] = t;
        t += pattern[i % pattern.size()];
    }
    return stampBytes(stamps);
}

int32_t code(InputSource source, int item, bool positive = false) {
    return source | (item << 8) | (positive ? 1 << 16 : 0);
}

class InputSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend->script();
        manager = std::make_unique<InputManager>(std::move(backend));
        ASSERT_EQ(manager->createInputSystem(), RC_OK);
        ASSERT_EQ(manager->createKeyboard(), RC_OK);
        ASSERT_EQ(manager->createMouse(true, false), RC_OK);
        theInputManager = manager.get();
    }
    void TearDown() override {
        closeControllerDevices();
        theInputManager = nullptr;
    }

    void addController(int axes) {
        ScriptedInputBackend::Controller c;
        c.name = "Stick";
        c.axisCount = axes;
        c.hatCount = 1;
        c.buttonCount = 8;
        script->controllers.push_back(c);
        ASSERT_EQ(manager->enumerateControllers(), RC_OK);
    }

    void addSerial() {
        serialControllers[0] = new SerialController(std::make_unique<ScriptedSerialPort>(&chunks, &serialFailing),
                                                    [this] { return now; });
        ASSERT_EQ(serialControllers[0]->open(1), 0);
    }

    void addTransmitter(std::vector<std::vector<uint8_t>> reads) {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        replay->reads = std::move(reads);
        theTransmitterPort = new TransmitterPort(std::move(replay));
        ASSERT_EQ(theTransmitterPort->open(1), 0);
    }

    void frame() {
        now += 20;
        updateInputFrame(20, live, saved);
    }

    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::unique_ptr<InputManager> manager;
    std::deque<std::vector<uint8_t>> chunks;
    bool serialFailing = false;
    uint32_t now = 5000;
    CalibrationSet live;
    CalibrationSet saved;
};

TEST_F(InputSourcesTest, MissingSourcesGiveTheCentreOnEveryChannel) {
    // Outputs left over from an earlier frame, on every channel of every source.
    for (InputSource s = 1; s < kInputSourceCount; ++s) {
        for (int c = 0; c < kChannelCount; ++c) live[s].values[c] = 700;
        live[s].channelMap[5] = 2;  // control 5 follows channel 2, as by default
    }
    frame();
    for (InputSource s = 1; s < kInputSourceCount; ++s) {
        for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(live[s].channelValue(c), 0) << s << " " << c;
        EXPECT_EQ(saved[s].channelValue(3), 700) << s;
    }
}

TEST_F(InputSourcesTest, TransmitterWithoutReadingIsCentredNotDeflected) {
    // Calibrated as the parallel port's defaults: a raw 0 would be full deflection.
    live[kSourceParallel].calibrate(0, 370, 710, 540);
    live[kSourceParallel].calibrate(1, 390, 700, 530);
    addTransmitter({stampRead({5400, 7100, 3700, 30000}), {}, stampRead({5400, 5400, 5400})});
    frame();
    EXPECT_EQ(live[kSourceParallel].channelValue(0), 0);  // 540 is the centre
    EXPECT_EQ(live[kSourceParallel].channelValue(1), 1000);
    frame();  // the read fails
    EXPECT_EQ(live[kSourceParallel].channelValue(0), 0);
    EXPECT_EQ(live[kSourceParallel].channelValue(1), 0);
    frame();  // no frame in the stamps
    EXPECT_EQ(live[kSourceParallel].channelValue(1), 0);
}

TEST_F(InputSourcesTest, SerialChannelsThroughTheirCalibration) {
    ChannelCalibration& cal = live[1];
    for (int c = 0; c < 4; ++c) cal.calibrate(c, 75, 165, 120);
    cal.reverse[1] = 1;
    addSerial();
    frame();  // nothing has come yet
    for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(cal.channelValue(c), 0);
    chunks.push_back(serialFrame(0, {165, 165, 121, 120}));
    frame();
    EXPECT_EQ(cal.channelValue(0), 999);
    EXPECT_EQ(cal.channelValue(1), -999);
    EXPECT_EQ(cal.channelValue(2), 4);
    EXPECT_EQ(cal.channelValue(3), 0);
    serialFailing = true;
    frame();
    EXPECT_EQ(cal.channelValue(0), 0);
    EXPECT_EQ(cal.channelValue(1), 0);
}

TEST_F(InputSourcesTest, ControllerAxesAndSmoothing) {
    addController(8);
    ChannelCalibration& cal = live[kSourceFirstController];
    cal.channelMap[kControlThrottle] = 6;
    script->controllers[0].state.axes[6] = 640;
    script->controllers[0].state.axes[0] = -300;
    frame();
    EXPECT_EQ(cal.controlValue(kControlThrottle), 640);
    EXPECT_EQ(cal.channelValue(0), -300);
    // Smoothing damps a small change: 640 → 600 moves by 40² / 100 - 1 = 15.
    cal.smoothing = 1;
    script->controllers[0].state.axes[6] = 600;
    frame();
    EXPECT_EQ(cal.channelValue(6), 625);
    // The controller goes away: all its outputs drop to 0.
    script->controllers[0].attached = false;
    frame();
    for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(cal.channelValue(c), 0) << c;
}

TEST_F(InputSourcesTest, BindingTable) {
    addController(4);
    addSerial();
    const InputSource stick = kSourceFirstController;
    scriptKey(*script, 57, true);
    script->controllers[0].state.buttons[3] = 0x80;
    script->controllers[0].state.hats[0] = 18000;
    chunks.push_back(serialFrame(0x04, {}));
    live[stick].values[1] = 501;
    saved[stick].values[1] = 499;
    live[stick].values[2] = -500;
    saved[stick].values[2] = -499;
    pollInputDevices(20);

    struct Case {
        const char* what;
        InputBinding binding;
        bool down, pressed;
        float value;
    };
    const Case cases[] = {
        {"key", {InputBinding::Key, 57}, true, true, 0},
        {"other key", {InputBinding::Key, 58}, false, false, 0},
        {"controller button", {InputBinding::Button, code(stick, 3)}, true, true, 0},
        {"serial button", {InputBinding::Button, code(1, 2)}, true, true, 0},
        {"serial button up", {InputBinding::Button, code(1, 1)}, false, false, 0},
        {"parallel button", {InputBinding::Button, code(kSourceParallel, 2)}, false, false, 0},
        {"keyboard button", {InputBinding::Button, code(0, 3)}, false, false, 0},
        {"hat", {InputBinding::Hat, code(stick, 0)}, true, true, 0},
        {"hat of the serial port", {InputBinding::Hat, code(1, 0)}, false, false, 0},
        {"positive half crossing 500", {InputBinding::ChannelHalf, code(stick, 1, true)}, true, true, 501},
        {"negative half at -500", {InputBinding::ChannelHalf, code(stick, 2)}, false, true, -500},
        {"positive half of a negative value", {InputBinding::ChannelHalf, code(stick, 2, true)}, false, false, -500},
        // Bad stored bindings read as not pressed.
        {"scan code beyond 255", {InputBinding::Key, 256 + 57}, false, false, 0},
        {"negative scan code", {InputBinding::Key, -1}, false, false, 0},
        {"button 40", {InputBinding::Button, code(stick, 40)}, false, false, 0},
        {"serial button 9", {InputBinding::Button, code(1, 9)}, false, false, 0},
        {"hat 4", {InputBinding::Hat, code(stick, 4)}, false, false, 0},
        {"channel 8", {InputBinding::ChannelHalf, code(stick, 8, true)}, false, false, 0},
        {"source 14", {InputBinding::ChannelHalf, code(14, 1, true)}, false, false, 0},
        {"source 200", {InputBinding::Button, code(200, 3)}, false, false, 0},
        {"controller beyond the count", {InputBinding::Button, code(stick + 1, 3)}, false, false, 0},
        {"serial port not made", {InputBinding::Button, code(2, 2)}, false, false, 0},
        {"kind 7", {7, code(stick, 3)}, false, false, 0},
        {"negative code", {InputBinding::Button, -1}, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBindingDown(c.binding, live), c.down) << c.what;
        EXPECT_EQ(wasBindingPressed(c.binding, live, saved), c.pressed) << c.what;
        EXPECT_EQ(bindingValue(c.binding, live), c.value) << c.what;
    }
    // Exactly 500 is not down; the edge lasts one frame.
    live[stick].values[1] = 500;
    EXPECT_FALSE(isBindingDown({InputBinding::ChannelHalf, code(stick, 1, true)}, live));
    EXPECT_TRUE(wasBindingPressed({InputBinding::ChannelHalf, code(stick, 1, true)}, live, saved));
    saved[stick].values[1] = 501;
    EXPECT_FALSE(wasBindingPressed({InputBinding::ChannelHalf, code(stick, 1, true)}, live, saved));
}

TEST_F(InputSourcesTest, OpenAndCloseControllerDevices) {
    ControllerDevicePaths paths;
    paths.serial[0] = "/nonexistent/ttyS0";
    paths.parallel = "/nonexistent/parport0";
    EXPECT_EQ(openControllerDevices(paths), 1);
    ASSERT_NE(serialControllers[0], nullptr);
    ASSERT_NE(theTransmitterPort, nullptr);
    EXPECT_EQ(serialControllers[0]->port(), 0);
    TransmitterPort* port = theTransmitterPort;
    EXPECT_EQ(openControllerDevices(paths), 0);  // already made
    EXPECT_EQ(theTransmitterPort, port);
    frame();
    for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(live[1].channelValue(c), 0);
    closeControllerDevices();
    EXPECT_EQ(serialControllers[0], nullptr);
    EXPECT_EQ(theTransmitterPort, nullptr);
}

TEST_F(InputSourcesTest, SettingsRecordDevicesCalibrationsAndBindings) {
    GameSettings keep = theGameSettings;
    theGameSettings = GameSettings();
    theGameSettings.serialDevices[0] = "/nonexistent/ttyUSB0";
    theGameSettings.parallelDevice = "/nonexistent/parport0";
    EXPECT_EQ(openControllerDevices(), 1);
    ASSERT_NE(serialControllers[0], nullptr);
    EXPECT_EQ(serialControllers[0]->port(), 0);
    // The default calibrations of the transmitters would read a raw 0 as
    // full deflection; without readings they give the centre.
    for (InputSource s : {1, 5}) {
        for (int c = 0; c < kChannelCount; ++c) theGameSettings.calibrations[s].values[c] = 300;
    }
    scriptKey(*script, 22, true);
    updateInputFrame(20);
    for (InputSource s : {1, 5}) {
        for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(theGameSettings.calibrations[s].channelValue(c), 0);
        EXPECT_EQ(theGameSettings.savedCalibrations[s].channelValue(0), 300);
    }
    const InputBinding& throttleUp = theGameSettings.bindings[kActionThrottleUp];
    EXPECT_TRUE(isBindingDown(throttleUp));
    EXPECT_TRUE(wasBindingPressed(throttleUp));
    EXPECT_EQ(bindingValue(throttleUp), 0);
    InputBinding half{InputBinding::ChannelHalf, code(kSourceFirstController, 1, true)};
    theGameSettings.calibrations[kSourceFirstController].values[1] = 800;
    EXPECT_TRUE(isBindingDown(half));
    EXPECT_EQ(bindingValue(half), 800);
    theGameSettings = keep;
}

}  // namespace
