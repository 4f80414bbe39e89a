#include "game/net/NetPeer.h"

#include <utility>

#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"

uint16_t gamePort() {
    int32_t port = theGameSettings.gamePort;
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultGamePort;
}

NetPeer::NetPeer() : clock_(timeMs) {}

NetPeer::~NetPeer() {
    closeAll();
    net::closeSocket(listenSocket_);
    closeConnection(host_);
    for (Connection& c : clients_) closeConnection(c);
}

// ---- Opening and handing over

bool NetPeer::openHost(uint16_t port, uint32_t bindIp) {
    net::SocketHandle s = net::listenTcp(net::Address{bindIp, port});
    if (s == net::kNoSocket) {
        lastError_ = net::lastErrorText();
        return false;
    }
    net::closeSocket(listenSocket_);
    listenSocket_ = s;
    isHost = true;
    isOpen = true;
    return true;
}

bool NetPeer::openClient(const net::Address& host) {
    net::SocketHandle s = net::connectTcp(host);
    if (s == net::kNoSocket) {
        lastError_ = net::lastErrorText();
        return false;
    }
    closeConnection(host_);
    host_.socket = s;
    host_.bytesSent = host_.bytesReceived = 0;
    host_.connecting = true;
    isHost = false;
    isOpen = true;
    return true;
}

void NetPeer::moveConnection(Connection& to, Connection& from) {
    closeConnection(to);
    to.socket = std::exchange(from.socket, net::kNoSocket);
    to.connecting = std::exchange(from.connecting, false);
    to.queue = std::move(from.queue);
    to.output = std::move(from.output);
    from.output.clear();
    to.lastProgressMs = from.lastProgressMs;
    to.bytesSent = std::exchange(from.bytesSent, 0);
    to.bytesReceived = std::exchange(from.bytesReceived, 0);
}

void NetPeer::takeConnectionFrom(NetPeer& other) {
    if (&other == this) return;
    net::closeSocket(listenSocket_);
    listenSocket_ = std::exchange(other.listenSocket_, net::kNoSocket);
    moveConnection(host_, other.host_);
    for (int i = 0; i < kClientSlots; ++i) moveConnection(clients_[i], other.clients_[i]);
    ownIndex = other.ownIndex;
    playerCount = other.playerCount;
    isHost = other.isHost;
    isOpen = other.isOpen;
    clientCount = other.clientCount;
    maxClients = other.maxClients;
    other.isOpen = false;
}

// ---- Connections

NetPeer::Connection* NetPeer::connection(int slot) {
    if (slot == kFromHost) return &host_;
    return slot >= 0 && slot < kClientSlots ? &clients_[slot] : nullptr;
}

const NetPeer::Connection* NetPeer::connection(int slot) const {
    return const_cast<NetPeer*>(this)->connection(slot);
}

NetPeer::Connection* NetPeer::target(int peer) {
    if (!isHost) return &host_;
    if (clientCount <= 0 || peer < 0 || peer >= kClientSlots) return nullptr;
    return &clients_[peer];
}

void NetPeer::closeConnection(Connection& c) {
    net::closeSocket(c.socket);
    c.connecting = false;
    c.output.clear();
    c.queue.resetPartial();
}

void NetPeer::failConnection(Connection& c, const std::string& why) {
    lastError_ = why;
    closeConnection(c);
}

bool NetPeer::queueBytes(Connection& c, const uint8_t* bytes, size_t length) {
    if (c.output.size() + length > kOutputLimitBytes) {
        failConnection(c, "the connection is not taking its output");
        return false;
    }
    if (c.output.empty()) c.lastProgressMs = clock_();
    c.output.insert(c.output.end(), bytes, bytes + length);
    return true;
}

bool NetPeer::flushConnection(Connection& c, int ms) {
    if (c.socket == net::kNoSocket) return true;
    if (ms < 0) ms = static_cast<int>(kStallLimitMs);
    const uint32_t start = clock_();
    for (;;) {
        int remaining = ms - static_cast<int>(clock_() - start);
        if (remaining < 0) remaining = 0;
        if (c.connecting) {
            if (c.output.empty()) return true;
            net::ConnectState state = net::pollConnect(c.socket, remaining);
            if (state == net::ConnectState::Failed) {
                failConnection(c, net::lastErrorText());
                return false;
            }
            if (state == net::ConnectState::Pending) break;
            c.connecting = false;
            c.lastProgressMs = clock_();
            continue;
        }
        while (!c.output.empty()) {
            net::IoResult r = net::sendSome(c.socket, c.output.data(), c.output.size());
            if (r.status == net::IoStatus::WouldBlock) break;
            if (r.status != net::IoStatus::Ok) {
                failConnection(c, net::lastErrorText());
                return false;
            }
            c.output.erase(c.output.begin(), c.output.begin() + static_cast<std::ptrdiff_t>(r.bytes));
            c.bytesSent += r.bytes;
            c.lastProgressMs = clock_();
        }
        if (c.output.empty()) return true;
        if (remaining == 0) break;
        net::WaitResult w = net::waitReady(c.socket, true, remaining);
        if (w == net::WaitResult::TimedOut) break;
        if (w == net::WaitResult::Failed) {
            failConnection(c, net::lastErrorText());
            return false;
        }
    }
    if (clock_() - c.lastProgressMs > kStallLimitMs) {
        failConnection(c, "the connection has not taken its output in time");
        return false;
    }
    return true;
}

bool NetPeer::sendBytes(Connection& c, const uint8_t* bytes, size_t length, int ms) {
    if (c.socket == net::kNoSocket) return true;
    return queueBytes(c, bytes, length) && flushConnection(c, ms);
}

bool NetPeer::flushOutput() {
    bool ok = flushConnection(host_, 0);
    for (Connection& c : clients_) ok = flushConnection(c, 0) && ok;
    return ok;
}

void NetPeer::closeClient(int slot) {
    if (slot >= 0 && slot < kClientSlots) closeConnection(clients_[slot]);
}

void NetPeer::closeHost() { closeConnection(host_); }

bool NetPeer::hasClient(int slot) const {
    return slot >= 0 && slot < kClientSlots && clients_[slot].socket != net::kNoSocket;
}

size_t NetPeer::pendingOutput(int slot) const {
    const Connection* c = connection(slot);
    return c ? c->output.size() : 0;
}

uint16_t NetPeer::listenPort() const { return net::localPort(listenSocket_); }

// ---- Reading and dispatch

void NetPeer::poll() {
    if (!isOpen) return;
    if (isHost)
        readAsHost();
    else
        readAsClient();
}

void NetPeer::readConnection(Connection& c) {
    if (c.socket == net::kNoSocket) return;
    if (!flushConnection(c, 0)) {
        onReadError();
        return;
    }
    if (c.socket == net::kNoSocket) return;
    if (c.connecting) {
        net::ConnectState state = net::pollConnect(c.socket, 0);
        if (state == net::ConnectState::Pending) return;
        if (state == net::ConnectState::Failed) {
            failConnection(c, net::lastErrorText());
            onReadError();
            return;
        }
        c.connecting = false;
    }
    size_t budget = kReadLimitBytes;
    while (budget > 0) {
        uint8_t chunk[1024];
        net::IoResult r = net::receiveSome(c.socket, chunk, budget < sizeof chunk ? budget : sizeof chunk);
        if (r.status == net::IoStatus::WouldBlock) return;
        if (r.status != net::IoStatus::Ok) {
            failConnection(c, net::lastErrorText());
            onReadError();
            return;
        }
        budget -= r.bytes;
        c.bytesReceived += r.bytes;
        if (!c.queue.feed(chunk, r.bytes)) {
            failConnection(c, "a message length no message has: the stream cannot be followed");
            onReadError();
            return;
        }
    }
}

void NetPeer::readAsHost() {
    for (int slot = 0; slot < kClientSlots; ++slot) {
        readConnection(clients_[slot]);
        dispatchFrom(slot);
    }
}

void NetPeer::readAsClient() {
    readConnection(host_);
    dispatchFrom(kFromHost);
}

void NetPeer::dispatchFrom(int slot) {
    Connection* c = connection(slot);
    // The handler may close or hand over the connection; the queue is looked
    // at afresh for every message.
    while (c && c->queue.count > 0) {
        std::unique_ptr<NetMsg> msg = c->queue.pop();
        handleMessage(msg.get(), slot);
    }
}

void NetPeer::dispatch() {
    dispatchFrom(kFromHost);
    for (int slot = 0; slot < kClientSlots; ++slot) dispatchFrom(slot);
}

void NetPeer::accept() {
    if (listenSocket_ == net::kNoSocket || clientCount >= maxClients || clientCount >= kClientSlots ||
        clientCount < 0)
        return;
    net::SocketHandle s = net::kNoSocket;
    net::Address remote;
    switch (net::acceptTcp(listenSocket_, s, &remote)) {
        case net::AcceptResult::Accepted: {
            Connection& c = clients_[clientCount];
            closeConnection(c);
            c.queue.clear();
            c.bytesSent = c.bytesReceived = 0;
            c.socket = s;
            ++clientCount;
            onPeerJoined(net::addressText(remote));
            break;
        }
        case net::AcceptResult::NonePending:
            break;
        case net::AcceptResult::Failed:
            // Only the listening socket is lost: the clients already in are
            // still read and the game can start with them.
            lastError_ = net::lastErrorText();
            net::closeSocket(listenSocket_);
            onNetworkError();
            break;
    }
}

void NetPeer::closeAll() {
    if (!isOpen) return;
    constexpr int kRoundMs = 10;
    for (int round = 0; round < kCloseFlushMs / kRoundMs; ++round) {
        flushOutput();
        const Connection* waiting = nullptr;
        if (!host_.output.empty() && host_.socket != net::kNoSocket) waiting = &host_;
        for (const Connection& c : clients_)
            if (!waiting && !c.output.empty() && c.socket != net::kNoSocket) waiting = &c;
        if (!waiting) break;
        net::waitReady(waiting->socket, true, kRoundMs);
    }
    net::closeSocket(listenSocket_);
    closeConnection(host_);
    host_.queue.clear();
    for (Connection& c : clients_) {
        closeConnection(c);
        c.queue.clear();
    }
    isOpen = false;
}

// ---- Sending

bool NetPeer::sendWithTimeout(int peer, const NetMsg& msg, int ms) {
    Connection* c = target(peer);
    if (!c) return true;
    uint8_t buffer[256];
    msg.write(buffer);
    return sendBytes(*c, buffer, static_cast<size_t>(msg.length()), ms);
}

bool NetPeer::sendToOthersWithTimeout(int exceptPeer, const NetMsg& msg, int ms) {
    uint8_t buffer[256];
    msg.write(buffer);
    bool ok = true;
    for (int slot = 0; slot < clientCount && slot < kClientSlots; ++slot) {
        if (slot == exceptPeer) continue;
        Connection* c = target(slot);
        if (c && !sendBytes(*c, buffer, static_cast<size_t>(msg.length()), ms)) ok = false;
    }
    return ok;
}

bool NetPeer::sendToAllWithTimeout(const NetMsg& msg, int ms) { return sendToOthersWithTimeout(-1, msg, ms); }

bool NetPeer::write(int peer, const NetMsg& msg) {
    sendWithTimeout(peer, msg, 0);
    return true;
}

bool NetPeer::writeToAll(const NetMsg& msg) {
    sendToAllWithTimeout(msg, 0);
    return true;
}

bool NetPeer::writeToOthers(int exceptPeer, const NetMsg& msg) {
    sendToOthersWithTimeout(exceptPeer, msg, 0);
    return true;
}

// ---- Hooks

void NetPeer::handleMessage(const NetMsg*, int) {}
void NetPeer::onPeerJoined(const std::string&) {}
void NetPeer::onGameFull() {}
void NetPeer::onReadError() {}
void NetPeer::onNetworkError() {}

uint64_t NetPeer::bytesSent(int slot) const {
    const Connection* c = connection(slot);
    return c ? c->bytesSent : 0;
}

uint64_t NetPeer::bytesReceived(int slot) const {
    const Connection* c = connection(slot);
    return c ? c->bytesReceived : 0;
}
