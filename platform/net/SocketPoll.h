#pragma once
// Waiting on many sockets at once, for a server that serves every connection
// from one thread.
#include <string>
#include <vector>

#include "platform/net/Socket.h"

namespace net {

struct PollEntry {
    SocketHandle socket = kNoSocket;
    bool wantRead = false;
    bool wantWrite = false;
    // Set by pollSockets. An error or hang-up counts as ready for what was
    // wanted, so that the next read or write reports it.
    bool readable = false;
    bool writable = false;
};

// Waits at most waitMs (negative: no limit) until one of the entries is
// ready. A signal ends the wait early with nothing ready, so a loop that
// checks a stop flag between waits sees the flag at once. False only when
// the wait itself fails; `error` then says why.
bool pollSockets(std::vector<PollEntry>& entries, int waitMs, std::string* error = nullptr);

}  // namespace net
