// The serial transmitter interface over a pseudo-terminal: frames that arrive
// whole, split over polls, misaligned, backed up, and a port that goes away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/SerialController.h"

namespace {

std::vector<uint8_t> frame(uint8_t buttons, uint8_t firstChannel) {
    std::vector<uint8_t> f(SerialFrameReader::kFrameSize, 0xEE);
    f[0] = 0x55;
    f[1] = buttons;
    for (int c = 0; c < 8; ++c) f[2 + c] = static_cast<uint8_t>(firstChannel + c);
    return f;
}

class SerialPty : public ::testing::Test {
protected:
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
        controller = std::make_unique<SerialController>(nullptr, [this] { return now; });
        ASSERT_EQ(controller->open(1, path), 0);
        EXPECT_EQ(controller->port(), 1);
    }
    void TearDown() override {
        controller.reset();
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }

    void send(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until the reader holds `pending` bytes of an unfinished frame or
    // `frames` more whole frames came; the terminal passes bytes on with a
    // small delay, so this waits up to two seconds for them.
    bool readUntil(int pending, bool wantFrame) {
        for (int attempt = 0; attempt < 2000; ++attempt) {
            bool ok = controller->read();
            if (!ok) return false;
            if (wantFrame ? controller->hasReading() && controller->frameReader().pendingCount() == pending
                          : controller->frameReader().pendingCount() == pending)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    int master = -1, slave = -1;
    std::string path;
    uint32_t now = 1000;
    std::unique_ptr<SerialController> controller;
};

TEST_F(SerialPty, WholeFrame) {
    EXPECT_TRUE(controller->read());
    EXPECT_FALSE(controller->hasReading());
    send(frame(0x05, 100));
    ASSERT_TRUE(readUntil(0, true));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(controller->channel(c), 100 + c);
    EXPECT_TRUE(controller->isButtonDown(0));
    EXPECT_FALSE(controller->isButtonDown(1));
    EXPECT_TRUE(controller->isButtonDown(2));
    EXPECT_TRUE(controller->wasButtonPressed(2));
    EXPECT_FALSE(controller->isButtonDown(8));
    EXPECT_EQ(controller->channel(8), 0);
    EXPECT_EQ(controller->channel(-1), 0);
    // The frame holds between frames; the edge lasts one poll.
    EXPECT_TRUE(controller->read());
    EXPECT_TRUE(controller->isButtonDown(2));
    EXPECT_FALSE(controller->wasButtonPressed(2));
}

TEST_F(SerialPty, SplitFrameIsTakenOnlyWhole) {
    std::vector<uint8_t> f = frame(0x01, 40);
    send(std::vector<uint8_t>(f.begin(), f.begin() + 20));
    ASSERT_TRUE(readUntil(20, false));
    EXPECT_FALSE(controller->hasReading());
    EXPECT_EQ(controller->channel(0), 0);
    now += 1;  // well inside the frame's own byte times
    send(std::vector<uint8_t>(f.begin() + 20, f.end()));
    ASSERT_TRUE(readUntil(0, true));
    EXPECT_EQ(controller->channel(0), 40);
    EXPECT_EQ(controller->channel(7), 47);
}

TEST_F(SerialPty, MisalignedBytesAreDroppedAtThePause) {
    std::vector<uint8_t> tail = frame(0x00, 7);
    send(std::vector<uint8_t>(tail.begin(), tail.begin() + 10));  // the end of a frame we came in on
    ASSERT_TRUE(readUntil(10, false));
    now += SerialFrameReader::kPauseMs;
    EXPECT_TRUE(controller->read());  // nothing waiting after the pause
    EXPECT_EQ(controller->frameReader().pendingCount(), 0);
    send(frame(0x02, 200));
    ASSERT_TRUE(readUntil(0, true));
    EXPECT_EQ(controller->channel(0), 200);
    EXPECT_TRUE(controller->isButtonDown(1));
}

TEST_F(SerialPty, BackloggedFramesGiveTheNewestAndExtraBytesStartTheNext) {
    std::vector<uint8_t> bytes = frame(0x00, 10);
    std::vector<uint8_t> second = frame(0x00, 20);
    std::vector<uint8_t> third = frame(0x00, 30);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), third.begin(), third.begin() + 5);
    send(bytes);
    ASSERT_TRUE(readUntil(5, true));
    EXPECT_EQ(controller->channel(0), 20);
    send(std::vector<uint8_t>(third.begin() + 5, third.end()));
    ASSERT_TRUE(readUntil(0, true));
    EXPECT_EQ(controller->channel(0), 30);
}

TEST_F(SerialPty, SilentInterfaceAndLostPortGiveNoReading) {
    send(frame(0x01, 90));
    ASSERT_TRUE(readUntil(0, true));
    now += SerialController::kFrameTimeoutMs;
    EXPECT_TRUE(controller->read());
    EXPECT_TRUE(controller->hasReading());
    now += 1;
    EXPECT_TRUE(controller->read());
    EXPECT_FALSE(controller->hasReading());
    EXPECT_EQ(controller->channel(0), 0);
    EXPECT_FALSE(controller->isButtonDown(0));

    send(frame(0x01, 90));
    ASSERT_TRUE(readUntil(0, true));
    ::close(master);  // the adapter goes away: the read fails
    master = -1;
    bool failedRead = false;
    for (int attempt = 0; attempt < 2000 && !failedRead; ++attempt) {
        failedRead = !controller->read();
        if (!failedRead) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failedRead);
    EXPECT_FALSE(controller->hasReading());
    EXPECT_EQ(controller->channel(3), 0);
}

TEST_F(SerialPty, OpenResults) {
    // The port is held: a second opener fails.
    SerialController second;
    EXPECT_EQ(second.open(1, path), 3);
    controller->close();
    EXPECT_EQ(controller->port(), 0);
    EXPECT_FALSE(controller->read());
    EXPECT_EQ(second.open(2, path), 0);
    EXPECT_EQ(second.port(), 2);

    SerialController other;
    EXPECT_EQ(other.open(1, "/nonexistent/ttyUSB0"), 2);
    EXPECT_EQ(other.open(0, path), 2);
    EXPECT_EQ(other.open(5, path), 2);
    char file[] = "/tmp/sd-serial-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(other.open(1, file), 3);  // not a terminal
    ::close(fd);
    std::remove(file);
    EXPECT_EQ(other.port(), 0);
}

}  // namespace
