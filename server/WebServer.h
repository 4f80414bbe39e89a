#pragma once
// The socket side of the server: one thread, one poll loop, HTTP/1.0 with
// one request per connection. Each connection reads its request head within
// fixed bounds (RequestReader), gets its answer from the RequestHandler,
// writes it and is closed. A connection must deliver its whole request head
// within the request time-out and take its reply within the same time again;
// one that does not is closed. While maxConnections are open no further
// connection is taken (they wait in the listen queue).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Socket.h"
#include "server/RequestHandler.h"
#include "server/RequestReader.h"

namespace gameserver {

struct WebServerOptions {
    net::Address bind{net::kAnyIp, 80};  // port 0: any free port
    int requestTimeoutMs = 5000;
    size_t maxConnections = 256;
};

class WebServer {
public:
    // Milliseconds of a clock that never goes back.
    using Clock = std::function<int64_t()>;
    // One finished line of the request log, without a line end.
    using LogSink = std::function<void(const std::string&)>;

    WebServer(RequestHandler& handler, WebServerOptions options, Clock clock, LogSink log);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and listens; false with `error` set when that fails.
    bool open(std::string& error);
    // The port listened on (the chosen one when the options asked for 0).
    uint16_t port() const { return port_; }

    // One round of the loop: waits at most waitMs for something to do, then
    // accepts, reads, answers, writes and closes what is due.
    void step(int waitMs);

    // Closes the listener and every connection.
    void close();

    size_t openConnections() const { return connections_.size(); }

private:
    struct Connection {
        net::SocketHandle socket = net::kNoSocket;
        uint32_t peerIp = 0;
        int64_t deadlineMs = 0;
        RequestReader reader;
        std::string output;
        size_t sent = 0;
        bool writing = false;
        bool done = false;
    };

    void acceptWaiting(int64_t nowMs);
    void readFrom(Connection& c, int64_t nowMs);
    void writeTo(Connection& c);
    void answer(Connection& c, const HttpReply& reply, int64_t nowMs);
    void logLine(const Connection& c, const std::string& what);

    RequestHandler& handler_;
    WebServerOptions options_;
    Clock clock_;
    LogSink log_;
    net::SocketHandle listener_ = net::kNoSocket;
    uint16_t port_ = 0;
    int64_t acceptPausedUntilMs_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace gameserver
