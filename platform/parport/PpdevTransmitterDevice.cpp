#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/parport/EdgeSampler.h"
#include "platform/parport/TransmitterDevice.h"

namespace {

using Status = TransmitterDevice::Status;

Status statusFromErrno(int e, Status otherwise) {
    switch (e) {
        case EACCES:
        case EPERM: return Status::AccessDenied;
        case ENOMEM: return Status::OutOfMemory;
        case EBUSY:
        case EWOULDBLOCK: return Status::Busy;
        default: return otherwise;
    }
}

// The interface feeds the transmitter's pulse train into the acknowledge
// line of the status register; a sampling thread reads the register as fast
// as it can and stamps each rising edge. This keeps one core busy while the
// port is started, and gives stamps to within a few microseconds.
class PpdevTransmitterDevice final : public TransmitterDevice {
public:
    explicit PpdevTransmitterDevice(std::string path) : path_(std::move(path)) {}
    ~PpdevTransmitterDevice() override {
        stop();
        release();
        close();
    }

    Status open() override {
        close();
        int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            int e = errno;
            if (e == ENOENT || e == ENOTDIR || e == ENODEV || e == ENXIO) return Status::NotFound;
            return statusFromErrno(e, Status::Failed);
        }
        // One program at a time: a second one finds the lock taken.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno;
            ::close(fd);
            return statusFromErrno(e, Status::Failed);
        }
        fd_ = fd;
        return Status::Ok;
    }

    Status claim() override {
        if (fd_ < 0) return Status::Failed;
        // Exclusive: the claim fails at once when another driver shares the
        // port, instead of waiting for it.
        if (::ioctl(fd_, PPEXCL) != 0) return statusFromErrno(errno, Status::Busy);
        if (::ioctl(fd_, PPCLAIM) != 0) return statusFromErrno(errno, Status::Busy);
        claimed_ = true;
        return Status::Ok;
    }

    Status start() override {
        if (!claimed_) return Status::Failed;
        if (running_) return Status::Ok;
        sampler_.reset();
        failed_ = false;
        running_ = true;
        try {
            thread_ = std::thread([this] { sampleLoop(); });
        } catch (const std::system_error& error) {
            running_ = false;
            return error.code() == std::errc::resource_unavailable_try_again ? Status::OutOfMemory
                                                                              : Status::Failed;
        }
        return Status::Ok;
    }

    void stop() override {
        if (!thread_.joinable()) return;
        running_ = false;
        thread_.join();
    }

    void release() override {
        if (fd_ < 0 || !claimed_) return;
        ::ioctl(fd_, PPRELEASE);
        claimed_ = false;
    }

    void close() override {
        if (fd_ < 0) return;
        stop();
        release();
        ::close(fd_);
        fd_ = -1;
    }

    long read(uint8_t* buffer, size_t size) override {
        if (fd_ < 0 || !thread_.joinable() || failed_ || size < kStampBytes) return -1;
        return sampler_.snapshot(buffer, monotonicTicks()) ? static_cast<long>(kStampBytes) : -1;
    }

private:
    void sampleLoop() {
        while (running_.load(std::memory_order_relaxed)) {
            unsigned char status = 0;
            if (::ioctl(fd_, PPRSTATUS, &status) != 0) {
                failed_ = true;
                return;
            }
            sampler_.sample((status & PARPORT_STATUS_ACK) != 0, monotonicTicks());
        }
    }

    std::string path_;
    int fd_ = -1;
    bool claimed_ = false;
    std::atomic<bool> running_{false};
    std::atomic<bool> failed_{false};
    std::thread thread_;
    EdgeSampler sampler_;
};

}  // namespace

std::unique_ptr<TransmitterDevice> createPpdevTransmitterDevice(const std::string& path) {
    return std::make_unique<PpdevTransmitterDevice>(path);
}
