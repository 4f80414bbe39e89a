#include "platform/net/SocketPoll.h"

#include <poll.h>

#include <cerrno>
#include <system_error>

namespace net {

bool pollSockets(std::vector<PollEntry>& entries, int waitMs, std::string* error) {
    std::vector<pollfd> fds(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        PollEntry& e = entries[i];
        e.readable = e.writable = false;
        fds[i].fd = e.socket;  // a negative handle is skipped by poll
        fds[i].events = static_cast<short>((e.wantRead ? POLLIN : 0) | (e.wantWrite ? POLLOUT : 0));
    }
    int n = ::poll(fds.data(), fds.size(), waitMs < 0 ? -1 : waitMs);
    if (n < 0) {
        if (errno == EINTR) return true;
        if (error) *error = "poll: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        short r = fds[i].revents;
        bool broken = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        entries[i].readable = entries[i].wantRead && ((r & POLLIN) || broken);
        entries[i].writable = entries[i].wantWrite && ((r & POLLOUT) || broken);
    }
    return true;
}

}  // namespace net
