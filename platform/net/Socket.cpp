#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/net/LocalAddress.h"

namespace net {
namespace {

thread_local std::string errorText;

void setError(const char* what, int code) {
    errorText = std::string(what) + ": " + std::error_code(code, std::generic_category()).message();
}

sockaddr_in toSockaddr(const Address& address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address.ip);
    sa.sin_port = htons(address.port);
    return sa;
}

SocketHandle newTcpSocket() {
    SocketHandle s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) setError("socket", errno);
    return s;
}

void setNoDelay(SocketHandle s) {
    int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Errors accept() passes on from a connection that failed while it waited.
bool isWaitingConnectionError(int code) {
    switch (code) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
        case EPERM:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string ipText(uint32_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u,
                  ip & 255u);
    return text;
}

std::string addressText(const Address& address) { return ipText(address.ip) + ":" + std::to_string(address.port); }

bool resolveHost(std::string_view host, uint16_t port, Address& out) {
    std::string name(host);
    if (name.empty() || name.find('\0') != std::string::npos) {
        errorText = "resolve: empty or invalid host name";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0 || !list) {
        errorText = std::string("resolve '") + name + "': " + ::gai_strerror(rc);
        if (list) ::freeaddrinfo(list);
        return false;
    }
    const auto* sa = reinterpret_cast<const sockaddr_in*>(list->ai_addr);
    out.ip = ntohl(sa->sin_addr.s_addr);
    out.port = port;
    ::freeaddrinfo(list);
    return true;
}

std::vector<Endpoint> resolveEndpoints(std::string_view host, uint16_t port) {
    std::vector<Endpoint> endpoints;
    std::string name(host);
    if (name.empty() || name.find('\0') != std::string::npos) {
        errorText = "resolve: empty or invalid host name";
        return endpoints;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &list);
    if (rc != 0 || !list) {
        errorText = std::string("resolve '") + name + "': " + ::gai_strerror(rc);
        if (list) ::freeaddrinfo(list);
        return endpoints;
    }
    for (addrinfo* it = list; it && endpoints.size() < 8; it = it->ai_next) {
        if ((it->ai_family != AF_INET && it->ai_family != AF_INET6) || it->ai_addrlen > sizeof(Endpoint::bytes))
            continue;
        Endpoint e;
        std::memcpy(e.bytes, it->ai_addr, it->ai_addrlen);
        e.size = static_cast<unsigned>(it->ai_addrlen);
        endpoints.push_back(e);
    }
    ::freeaddrinfo(list);
    if (endpoints.empty()) errorText = "resolve '" + name + "': no usable address";
    return endpoints;
}

std::string localAddress() { return ipText(machineAddress()); }

const std::string& lastErrorText() { return errorText; }

SocketHandle listenTcp(const Address& local, int backlog) {
    SocketHandle s = newTcpSocket();
    if (s < 0) return kNoSocket;
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = toSockaddr(local);
    if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        setError("bind", errno);
        ::close(s);
        return kNoSocket;
    }
    if (::listen(s, backlog) != 0) {
        setError("listen", errno);
        ::close(s);
        return kNoSocket;
    }
    return s;
}

AcceptResult acceptTcp(SocketHandle listener, SocketHandle& accepted, Address* remote) {
    accepted = kNoSocket;
    if (listener < 0) {
        errorText = "accept: no listening socket";
        return AcceptResult::Failed;
    }
    sockaddr_in sa{};
    socklen_t size = sizeof sa;
    SocketHandle s = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) {
        int code = errno;
        if (isWaitingConnectionError(code)) return AcceptResult::NonePending;
        setError("accept", code);
        return AcceptResult::Failed;
    }
    setNoDelay(s);
    if (remote) {
        remote->ip = ntohl(sa.sin_addr.s_addr);
        remote->port = ntohs(sa.sin_port);
    }
    accepted = s;
    return AcceptResult::Accepted;
}

SocketHandle connectTcp(const Address& remote) {
    SocketHandle s = newTcpSocket();
    if (s < 0) return kNoSocket;
    setNoDelay(s);
    sockaddr_in sa = toSockaddr(remote);
    if (::connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS && errno != EINTR) {
        setError("connect", errno);
        ::close(s);
        return kNoSocket;
    }
    return s;
}

SocketHandle connectTcp(const Endpoint& remote) {
    if (remote.size < sizeof(sa_family_t)) {
        errorText = "connect: no address";
        return kNoSocket;
    }
    const auto* address = reinterpret_cast<const sockaddr*>(remote.bytes);
    SocketHandle s = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        setError("socket", errno);
        return kNoSocket;
    }
    setNoDelay(s);
    if (::connect(s, address, remote.size) != 0 && errno != EINPROGRESS && errno != EINTR) {
        setError("connect", errno);
        ::close(s);
        return kNoSocket;
    }
    return s;
}

ConnectState pollConnect(SocketHandle socket, int waitMs) {
    if (socket < 0) {
        errorText = "connect: no socket";
        return ConnectState::Failed;
    }
    WaitResult ready = waitReady(socket, true, waitMs);
    if (ready == WaitResult::TimedOut) return ConnectState::Pending;
    if (ready == WaitResult::Failed) return ConnectState::Failed;
    int code = 0;
    socklen_t size = sizeof code;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
    if (code != 0) {
        setError("connect", code);
        return ConnectState::Failed;
    }
    return ConnectState::Connected;
}

IoResult sendSome(SocketHandle socket, const void* bytes, size_t length) {
    IoResult result;
    if (socket < 0) {
        errorText = "send: no socket";
        return result;
    }
    for (;;) {
        ssize_t n = ::send(socket, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (n == 0) return {IoStatus::WouldBlock, 0};
        int code = errno;
        if (code == EINTR) continue;
        if (code == EAGAIN || code == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
        setError("send", code);
        result.status = (code == EPIPE || code == ECONNRESET) ? IoStatus::Closed : IoStatus::Failed;
        return result;
    }
}

IoResult receiveSome(SocketHandle socket, void* bytes, size_t capacity) {
    IoResult result;
    if (socket < 0) {
        errorText = "receive: no socket";
        return result;
    }
    if (capacity == 0) return {IoStatus::WouldBlock, 0};
    for (;;) {
        ssize_t n = ::recv(socket, bytes, capacity, MSG_DONTWAIT);
        if (n > 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (n == 0) {
            errorText = "receive: connection closed by the other side";
            return {IoStatus::Closed, 0};
        }
        int code = errno;
        if (code == EINTR) continue;
        if (code == EAGAIN || code == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
        setError("receive", code);
        result.status = code == ECONNRESET ? IoStatus::Closed : IoStatus::Failed;
        return result;
    }
}

WaitResult waitReady(SocketHandle socket, bool forWrite, int waitMs) {
    if (socket < 0) {
        errorText = "wait: no socket";
        return WaitResult::Failed;
    }
    pollfd entry{};
    entry.fd = socket;
    entry.events = forWrite ? POLLOUT : POLLIN;
    for (;;) {
        int n = ::poll(&entry, 1, waitMs < 0 ? -1 : waitMs);
        if (n > 0) {
            if (entry.revents & POLLNVAL) {
                errorText = "wait: not a socket";
                return WaitResult::Failed;
            }
            return WaitResult::Ready;
        }
        if (n == 0) return WaitResult::TimedOut;
        if (errno == EINTR) continue;
        setError("poll", errno);
        return WaitResult::Failed;
    }
}

uint16_t localPort(SocketHandle socket) {
    sockaddr_in sa{};
    socklen_t size = sizeof sa;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &size) != 0) return 0;
    return ntohs(sa.sin_port);
}

void closeSocket(SocketHandle& socket) {
    if (socket >= 0) ::close(socket);
    socket = kNoSocket;
}

}  // namespace net
