#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/serial/SerialPort.h"

namespace {

class TermiosSerialPort final : public SerialPort {
public:
    ~TermiosSerialPort() override { close(); }

    Status open(const std::string& device) override {
        close();
        int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            int e = errno;
            return (e == ENOENT || e == ENOTDIR || e == ENODEV || e == ENXIO) ? Status::NotFound : Status::Failed;
        }
        if (!configure(fd)) {
            ::close(fd);
            return Status::Failed;
        }
        fd_ = fd;
        return Status::Ok;
    }

    void close() override {
        if (fd_ < 0) return;
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }

    bool isOpen() const override { return fd_ >= 0; }

    long read(uint8_t* buffer, size_t size) override {
        if (fd_ < 0) return -1;
        // A hung-up terminal (an unplugged adapter) reads as empty: ask first.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) < 0 && errno != EINTR) return -1;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
        if (!(p.revents & POLLIN)) return 0;
        for (;;) {
            ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<long>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return -1;
        }
    }

private:
    static bool configure(int fd) {
        // Exclusive against other programs: an advisory lock, and the
        // terminal's own exclusive mode for those that do not lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
        if (::ioctl(fd, TIOCEXCL) != 0) return false;
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) return false;
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0) return false;
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
        ::tcflush(fd, TCIFLUSH);
        return true;
    }

    int fd_ = -1;
};

}  // namespace

std::unique_ptr<SerialPort> createTermiosSerialPort() { return std::make_unique<TermiosSerialPort>(); }
