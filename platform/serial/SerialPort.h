#pragma once
// A serial port opened for reading at 9600 baud, 8 data bits, no parity, one
// stop bit, raw and non-blocking: a read returns at once with what is waiting.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SerialPort {
public:
    enum class Status { Ok, NotFound, Failed };

    virtual ~SerialPort() = default;
    // Opens the device exclusively; an open port is closed first.
    virtual Status open(const std::string& device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The number of bytes read (0 when none is waiting), or -1 when the port
    // is closed or failed (an unplugged adapter, for example).
    virtual long read(uint8_t* buffer, size_t size) = 0;
};

std::unique_ptr<SerialPort> createTermiosSerialPort();
