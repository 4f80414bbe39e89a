#pragma once
// The serial transmitter interface: 36-byte frames with the buttons in byte 1
// (bit b = button b) and channels 0-7 as unsigned bytes in bytes 2-9, read at
// 9600 baud 8N1 from the port of COM n (/dev/ttyS<n-1> unless a setting names
// another device, a USB adapter for example).
//
// A port that is closed, whose read failed, or that has sent no whole frame
// for kFrameTimeoutMs has no reading: its frame is cleared and the input
// sources give its channels their centre.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/SerialFrameReader.h"
#include "platform/serial/SerialPort.h"

class SerialController {
public:
    static constexpr uint32_t kFrameTimeoutMs = 500;

    // Without a port the termios one is used; without a clock, timeMs.
    explicit SerialController(std::unique_ptr<SerialPort> port = nullptr, std::function<uint32_t()> clock = {});
    virtual ~SerialController();

    // Port 1-4 → 0 success, 2 no such port, 3 any other failure. An empty
    // device is /dev/ttyS<port-1>.
    int32_t open(int32_t port, const std::string& device = {});
    void close();
    // Takes the bytes waiting; false when closed or the read failed.
    bool read();

    int32_t port() const { return port_; }
    bool hasReading() const { return hasReading_; }
    int32_t channel(int c) const;
    bool isButtonDown(int b) const;
    bool wasButtonPressed(int b) const;
    const SerialFrameReader& frameReader() const { return reader_; }

private:
    std::unique_ptr<SerialPort> device_;
    std::function<uint32_t()> clock_;
    int32_t port_ = 0;
    SerialFrameReader reader_;
    uint8_t frame_[SerialFrameReader::kFrameSize] = {};
    uint8_t previousFrame_[SerialFrameReader::kFrameSize] = {};
    bool hasReading_ = false;
};

// COM1-COM4: InputSources 1-4. Made and deleted by openControllerDevices and
// closeControllerDevices (and the controller setup screen).
extern SerialController* serialControllers[4];
