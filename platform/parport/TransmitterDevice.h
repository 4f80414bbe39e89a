#pragma once
// The device behind the parallel-port transmitter interface: it is opened,
// claimed and started, and each read delivers the time stamps of the last 32
// edges of the transmitter's pulse train, as 32 little-endian unsigned 64-bit
// values in ticks of kTransmitterTickHz, oldest overwritten first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int kStampCount = 32;
inline constexpr size_t kStampBytes = kStampCount * sizeof(uint64_t);
inline constexpr uint64_t kTransmitterTickHz = 3579545;

class TransmitterDevice {
public:
    enum class Status { Ok, NotFound, AccessDenied, Busy, OutOfMemory, Failed };

    virtual ~TransmitterDevice() = default;
    virtual Status open() = 0;
    virtual Status claim() = 0;
    virtual Status start() = 0;
    virtual void stop() = 0;
    virtual void release() = 0;
    virtual void close() = 0;
    // Bytes delivered into buffer (kStampBytes for a whole read), or -1.
    virtual long read(uint8_t* buffer, size_t size) = 0;
};

// The kernel's parallel-port device (ppdev), e.g. "/dev/parport0".
std::unique_ptr<TransmitterDevice> createPpdevTransmitterDevice(const std::string& path);
