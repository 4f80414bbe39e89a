#pragma once
// The input of the control screens without a window: an input manager on the
// scripted back end, the English texts, fresh settings, and replayed
// transmitter interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/InputSources.h"
#include "engine/input/SerialController.h"
#include "engine/input/TransmitterPort.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "engine/system/LanguageTable.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/parport/ReplayTransmitterDevice.h"
#include "platform/serial/SerialPort.h"
#include "tests/support/ScriptedInputManager.h"

// A serial port whose every read delivers the next queued chunk (nothing once
// the queue is empty).
class QueuedSerialPort final : public SerialPort {
public:
    explicit QueuedSerialPort(std::shared_ptr<std::deque<std::vector<uint8_t>>> chunks)
        : chunks_(std::move(chunks)) {}
    Status open(const std::string&) override {
        open_ = true;
        return Status::Ok;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    long read(uint8_t* buffer, size_t size) override {
        if (!open_) return -1;
        if (chunks_->empty()) return 0;
        std::vector<uint8_t> chunk = chunks_->front();
        chunks_->pop_front();
        size_t n = chunk.size() < size ? chunk.size() : size;
        if (n > 0) std::memcpy(buffer, chunk.data(), n);
        return static_cast<long>(n);
    }

private:
    std::shared_ptr<std::deque<std::vector<uint8_t>>> chunks_;
    bool open_ = false;
};

// One 36-byte frame of the serial interface.
inline std::vector<uint8_t> serialFrame(uint8_t buttons, const std::vector<uint8_t>& channels) {
    std::vector<uint8_t> f(SerialFrameReader::kFrameSize, 0);
    f[1] = buttons;
    for (size_t c = 0; c < channels.size() && c < 8; ++c) f[2 + c] = channels[c];
    return f;
}

// 32 stamps of a repeating pulse frame of the parallel-port interface:
// channel values in units of 10 ticks, then a long gap.
inline std::vector<uint8_t> transmitterRead(const std::vector<uint64_t>& values) {
    std::vector<uint64_t> pattern;
    for (uint64_t v : values) pattern.push_back(v * 10);
    pattern.push_back(32000);
    std::vector<uint64_t> stamps(kStampCount);
    uint64_t t = 1000000;
    for (int i = 0; i < kStampCount; ++i) {
        stamps[static_cast<size_t>(i)] = t;
        t += pattern[static_cast<size_t>(i) % pattern.size()];
    }
    return stampBytes(stamps);
}

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        programFolder = SD_DIST_DIR;
        ASSERT_TRUE(loadLanguageFile("English"));
        theGameSettings = GameSettings();
        ASSERT_NO_FATAL_FAILURE(openScriptedInputManager(script));
        serialChunks = std::make_shared<std::deque<std::vector<uint8_t>>>();
    }

    void TearDown() override {
        closeControllerDevices();
        closeScriptedInputManager();
        theGameSettings = GameSettings();
    }

    ScriptedInputBackend::Controller& addController(const std::string& name, int axes, int buttons, int hats) {
        ScriptedInputBackend::Controller c;
        c.name = name;
        c.axisCount = axes;
        c.buttonCount = buttons;
        c.hatCount = hats;
        script->controllers.push_back(c);
        return script->controllers.back();
    }

    void clearKeys() { std::memset(script->keys, 0, sizeof script->keys); }

    // A transmitter port on replayed reads, opened, as the program's one.
    ReplayTransmitterDevice* installTransmitter(std::vector<std::vector<uint8_t>> reads) {
        auto replay = std::make_unique<ReplayTransmitterDevice>();
        replay->reads = std::move(reads);
        ReplayTransmitterDevice* device = replay.get();
        delete theTransmitterPort;
        theTransmitterPort = new TransmitterPort(std::move(replay));
        EXPECT_EQ(theTransmitterPort->open(1), 0);
        return device;
    }

    // COM1 on the queued chunks, with a clock that moves 10 ms per read.
    SerialController* makeSerial() {
        auto* serial = new SerialController(std::make_unique<QueuedSerialPort>(serialChunks),
                                            [this] { return serialClock += 10; });
        EXPECT_EQ(serial->open(1, "queued"), 0);
        return serial;
    }

    std::shared_ptr<ScriptedInputBackend::Script> script;
    std::shared_ptr<std::deque<std::vector<uint8_t>>> serialChunks;
    uint32_t serialClock = 1000;
};
