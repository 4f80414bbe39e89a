#pragma once
// TCP sockets of the game's network play and its HTTP requests. Sockets are
// non-blocking from the start; nothing here waits unless a call takes a wait
// time. Handles are plain ints so that records can carry them; -1 is none.
// Failures leave a text for lastErrorText() on the calling thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net {

using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;

// An IPv4 address and port, both in host byte order.
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0;
};

inline constexpr uint32_t kAnyIp = 0;
inline constexpr uint32_t kLoopbackIp = 0x7F000001u;

// "a.b.c.d" and "a.b.c.d:port".
std::string ipText(uint32_t ip);
std::string addressText(const Address& address);

// A host name or dotted address (no port) with the port given; false when the
// name resolves to no IPv4 address.
bool resolveHost(std::string_view host, uint16_t port, Address& out);

// A resolved address of either family, for clients that may be sent to an
// IPv6 server (the HTTP worker). Opaque to callers.
struct Endpoint {
    alignas(8) unsigned char bytes[128] = {};
    unsigned size = 0;
};

// Every TCP address of a host name or numeric address (IPv4 or IPv6), in the
// order the resolver prefers; at most 8. Empty on failure.
std::vector<Endpoint> resolveEndpoints(std::string_view host, uint16_t port);

// The machine's own address in dotted form: the first IPv4 address of an
// interface that is up and not loopback, else "127.0.0.1". (The host name is
// no guide: it often names a loopback address.)
std::string localAddress();

// Text of the last failure of a call in this file on this thread.
const std::string& lastErrorText();

// A listening socket bound to `local` (port 0: any free port), with
// address reuse on so that a restarted host can listen at once.
SocketHandle listenTcp(const Address& local, int backlog = 8);

enum class AcceptResult { Accepted, NonePending, Failed };
// Takes one waiting connection. Errors that belong to the connection that was
// waiting (it was reset before it was taken) count as none pending.
AcceptResult acceptTcp(SocketHandle listener, SocketHandle& accepted, Address* remote);

// Starts a connection; it completes in the background (see pollConnect).
// No-delay is set: the game sends small messages that must leave at once.
SocketHandle connectTcp(const Address& remote);

// The same for a resolved endpoint of either family.
SocketHandle connectTcp(const Endpoint& remote);

enum class ConnectState { Connected, Pending, Failed };
// Waits at most waitMs (0: only looks) for a started connection.
ConnectState pollConnect(SocketHandle socket, int waitMs);

enum class IoStatus { Ok, WouldBlock, Closed, Failed };
struct IoResult {
    IoStatus status = IoStatus::Failed;
    size_t bytes = 0;  // bytes moved when Ok (never 0 when Ok)
};

// Writes what the socket takes now; never raises a signal on a broken
// connection (that is Failed).
IoResult sendSome(SocketHandle socket, const void* bytes, size_t length);
// Reads what has arrived; Closed when the other side has ended the stream.
IoResult receiveSome(SocketHandle socket, void* bytes, size_t capacity);

enum class WaitResult { Ready, TimedOut, Failed };
// Waits at most waitMs (negative: no limit) until a read or write would not
// block; an error or hang-up on the socket counts as ready so that the next
// read or write reports it.
WaitResult waitReady(SocketHandle socket, bool forWrite, int waitMs);

// The local port a socket is bound to; 0 when unknown.
uint16_t localPort(SocketHandle socket);

// Closes a socket that is not kNoSocket and sets the handle to kNoSocket.
void closeSocket(SocketHandle& socket);

}  // namespace net
