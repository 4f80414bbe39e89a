#include "server/WebServer.h"

#include <algorithm>

#include "game/server/ServerAddress.h"
#include "platform/net/SocketPoll.h"

namespace gameserver {
namespace {

// Reading stops at the first bytes past the head's bounds, so one read round
// never takes more than this from one connection.
constexpr size_t kReadChunk = 4096;
constexpr int kReadsPerRound = 8;
constexpr int kAcceptsPerRound = 64;
constexpr int64_t kAcceptPauseMs = 1000;

}  // namespace

WebServer::WebServer(RequestHandler& handler, WebServerOptions options, Clock clock, LogSink log)
    : handler_(handler), options_(options), clock_(std::move(clock)), log_(std::move(log)) {}

WebServer::~WebServer() { close(); }

bool WebServer::open(std::string& error) {
    close();
    listener_ = net::listenTcp(options_.bind, 128);
    if (listener_ == net::kNoSocket) {
        error = net::lastErrorText();
        return false;
    }
    port_ = net::localPort(listener_);
    return true;
}

void WebServer::close() {
    for (auto& c : connections_) net::closeSocket(c->socket);
    connections_.clear();
    net::closeSocket(listener_);
}

void WebServer::step(int waitMs) {
    std::vector<net::PollEntry> entries;
    entries.reserve(connections_.size() + 1);
    int64_t now = clock_();
    bool listening = listener_ != net::kNoSocket && connections_.size() < options_.maxConnections &&
                     now >= acceptPausedUntilMs_;
    if (listening) entries.push_back(net::PollEntry{listener_, true, false});
    int64_t soonest = listener_ != net::kNoSocket && now < acceptPausedUntilMs_ ? acceptPausedUntilMs_ : -1;
    for (auto& c : connections_) {
        entries.push_back(net::PollEntry{c->socket, !c->writing, c->writing});
        if (soonest < 0 || c->deadlineMs < soonest) soonest = c->deadlineMs;
    }
    // Wake for the nearest deadline rather than oversleeping it.
    if (soonest >= 0) waitMs = static_cast<int>(std::clamp<int64_t>(soonest - now, 0, waitMs < 0 ? INT32_MAX : waitMs));
    std::string error;
    if (!net::pollSockets(entries, waitMs, &error)) {
        log_("poll failed: " + error);
        return;
    }

    now = clock_();
    size_t first = listening ? 1 : 0;
    for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = *connections_[i];
        const net::PollEntry& e = entries[first + i];
        if (!c.writing && e.readable) readFrom(c, now);
        if (c.writing && !c.done && (e.writable || c.sent == 0)) writeTo(c);
        if (!c.done && now >= c.deadlineMs) {
            logLine(c, c.writing ? "closed: the reply was not taken in time"
                                 : "closed: no complete request in time");
            c.done = true;
        }
    }
    std::erase_if(connections_, [](const std::unique_ptr<Connection>& c) {
        if (!c->done) return false;
        net::closeSocket(c->socket);
        return true;
    });
    if (listening && entries[0].readable) acceptWaiting(now);
}

void WebServer::acceptWaiting(int64_t nowMs) {
    for (int i = 0; i < kAcceptsPerRound && connections_.size() < options_.maxConnections; ++i) {
        net::SocketHandle socket = net::kNoSocket;
        net::Address peer;
        net::AcceptResult result = net::acceptTcp(listener_, socket, &peer);
        if (result == net::AcceptResult::NonePending) return;
        if (result == net::AcceptResult::Failed) {
            // Out of descriptors or memory: the waiting connection stays
            // queued, so taking it again at once would spin and flood the log.
            log_("accept failed: " + net::lastErrorText() + "; accepting again in 1 s");
            acceptPausedUntilMs_ = nowMs + kAcceptPauseMs;
            return;
        }
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->peerIp = peer.ip;
        c->deadlineMs = nowMs + options_.requestTimeoutMs;
        connections_.push_back(std::move(c));
    }
}

void WebServer::readFrom(Connection& c, int64_t nowMs) {
    char chunk[kReadChunk];
    for (int round = 0; round < kReadsPerRound; ++round) {
        net::IoResult r = net::receiveSome(c.socket, chunk, sizeof chunk);
        if (r.status == net::IoStatus::WouldBlock) return;
        if (r.status != net::IoStatus::Ok) {
            logLine(c, "closed: the connection ended before the request was complete");
            c.done = true;
            return;
        }
        switch (c.reader.feed(std::string_view(chunk, r.bytes))) {
            case HeadState::NeedMore:
                continue;
            case HeadState::Complete:
                answer(c, handler_.handle(c.reader.requestLine(), c.peerIp, nowMs), nowMs);
                return;
            case HeadState::LineTooLong:
                answer(c, RequestHandler::lineTooLong(), nowMs);
                return;
            case HeadState::HeadersTooLong:
                answer(c, RequestHandler::headersTooLong(), nowMs);
                return;
        }
    }
}

void WebServer::answer(Connection& c, const HttpReply& reply, int64_t nowMs) {
    logLine(c, std::to_string(reply.status) + " " + reply.note);
    c.output = replyText(reply);
    c.writing = true;
    c.deadlineMs = nowMs + options_.requestTimeoutMs;
}

void WebServer::writeTo(Connection& c) {
    while (c.sent < c.output.size()) {
        net::IoResult r = net::sendSome(c.socket, c.output.data() + c.sent, c.output.size() - c.sent);
        if (r.status == net::IoStatus::WouldBlock) return;
        if (r.status != net::IoStatus::Ok) {
            c.done = true;
            return;
        }
        c.sent += r.bytes;
    }
    c.done = true;
}

void WebServer::logLine(const Connection& c, const std::string& what) {
    std::string line = dottedAddress(c.peerIp) + " \"" + escapeForLog(c.reader.requestLine()) + "\" " + what;
    log_(line);
}

}  // namespace gameserver
