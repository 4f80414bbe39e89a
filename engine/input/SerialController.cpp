#include "engine/input/SerialController.h"

#include <cstring>

#include "engine/system/Clock.h"

SerialController* serialControllers[4] = {nullptr, nullptr, nullptr, nullptr};

SerialController::SerialController(std::unique_ptr<SerialPort> port, std::function<uint32_t()> clock)
    : device_(std::move(port)), clock_(std::move(clock)) {
    if (!device_) device_ = createTermiosSerialPort();
    if (!clock_) clock_ = timeMs;
}

SerialController::~SerialController() { close(); }

int32_t SerialController::open(int32_t port, const std::string& device) {
    close();
    if (port < 1 || port > 4) return 2;
    std::string path = device.empty() ? "/dev/ttyS" + std::to_string(port - 1) : device;
    switch (device_->open(path)) {
        case SerialPort::Status::Ok: break;
        case SerialPort::Status::NotFound: return 2;
        default: return 3;
    }
    port_ = port;
    reader_.reset();
    return 0;
}

void SerialController::close() {
    device_->close();
    port_ = 0;
    reader_.reset();
    std::memset(frame_, 0, sizeof frame_);
    std::memset(previousFrame_, 0, sizeof previousFrame_);
    hasReading_ = false;
}

bool SerialController::read() {
    std::memcpy(previousFrame_, frame_, sizeof frame_);
    bool ok = port_ != 0 && device_->isOpen();
    uint32_t now = clock_();
    if (ok) {
        // Everything waiting, in bounded chunks; a backlog leaves the newest frame.
        uint8_t buffer[256];
        for (int chunk = 0; chunk < 64; ++chunk) {
            long n = device_->read(buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            reader_.feed(buffer, static_cast<size_t>(n), now);
            if (n < static_cast<long>(sizeof buffer)) break;
        }
    }
    if (!ok) reader_.reset();
    hasReading_ = ok && reader_.hasFrame() && now - reader_.lastFrameMs() <= kFrameTimeoutMs;
    if (hasReading_) {
        std::memcpy(frame_, reader_.frame(), sizeof frame_);
    } else {
        std::memset(frame_, 0, sizeof frame_);
    }
    return ok;
}

int32_t SerialController::channel(int c) const { return (c >= 0 && c < 8) ? frame_[2 + c] : 0; }

bool SerialController::isButtonDown(int b) const { return b >= 0 && b < 8 && ((frame_[1] >> b) & 1); }

bool SerialController::wasButtonPressed(int b) const {
    return isButtonDown(b) && !((previousFrame_[1] >> b) & 1);
}
