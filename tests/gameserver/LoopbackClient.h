#pragma once
// A raw client for the server tests on 127.0.0.1: sends bytes exactly as
// given and reads whatever comes back, every wait bounded.
#include <chrono>
#include <string>

#include "platform/net/Socket.h"

struct LoopbackExchange {
    bool connected = false;
    bool closedByServer = false;  // the server ended the connection
    std::string received;
};

// Connects to 127.0.0.1:port, sends `bytes` (nothing when empty), keeps the
// connection open and reads until the server closes it or `limitMs` passes.
inline LoopbackExchange exchangeWith(uint16_t port, const std::string& bytes, int limitMs = 5000) {
    LoopbackExchange result;
    net::SocketHandle socket = net::connectTcp(net::Address{net::kLoopbackIp, port});
    if (socket == net::kNoSocket || net::pollConnect(socket, 2000) != net::ConnectState::Connected) {
        net::closeSocket(socket);
        return result;
    }
    result.connected = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    size_t sent = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (sent < bytes.size()) {
            net::IoResult w = net::sendSome(socket, bytes.data() + sent, bytes.size() - sent);
            if (w.status == net::IoStatus::Ok) sent += w.bytes;
            else if (w.status != net::IoStatus::WouldBlock) break;  // the server has gone: read what it left
        }
        if (net::waitReady(socket, false, 10) != net::WaitResult::Ready) continue;
        char chunk[4096];
        net::IoResult r = net::receiveSome(socket, chunk, sizeof chunk);
        if (r.status == net::IoStatus::Ok) {
            result.received.append(chunk, r.bytes);
        } else if (r.status != net::IoStatus::WouldBlock) {
            result.closedByServer = true;
            break;
        }
    }
    net::closeSocket(socket);
    return result;
}

// The body after the head of a reply; empty when there is no head.
inline std::string replyBody(const std::string& reply) {
    size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}
