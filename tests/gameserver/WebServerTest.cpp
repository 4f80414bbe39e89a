// The server on 127.0.0.1 under bad requests, a full connection table and the
// game's own HTTP client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "LoopbackClient.h"
#include "engine/system/HttpRequest.h"
#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"
#include "server/WebServer.h"

namespace {

using namespace gameserver;

// The server on a free loopback port, stepped by a thread of its own.
class RunningServer {
public:
    explicit RunningServer(int timeoutMs = 300, size_t maxConnections = 256, ScriptSettings settings = {})
        : handler_(games_, std::move(settings)),
          server_(handler_, WebServerOptions{net::Address{net::kLoopbackIp, 0}, timeoutMs, maxConnections},
                  [start = std::chrono::steady_clock::now()] {
                      return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
                  },
                  [this](const std::string& line) {
                      std::lock_guard<std::mutex> hold(mutex_);
                      log_.push_back(line);
                  }) {
        std::string error;
        opened_ = server_.open(error);
        EXPECT_TRUE(opened_) << error;
        port = server_.port();
        thread_ = std::thread([this] {
            while (!stop_) {
                server_.step(20);
                open_ = server_.openConnections();
            }
        });
    }
    ~RunningServer() {
        stop_ = true;
        thread_.join();
    }

    std::vector<std::string> log() {
        std::lock_guard<std::mutex> hold(mutex_);
        return log_;
    }

    // Waits (bounded) until the server holds `count` connections.
    bool waitForConnections(size_t count) {
        for (int tries = 0; tries < 400 && open_ != count; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return open_ == count;
    }

    uint16_t port = 0;

private:
    GameList games_;
    RequestHandler handler_;
    std::mutex mutex_;
    std::vector<std::string> log_;
    WebServer server_;
    bool opened_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> open_{0};
    std::thread thread_;
};

std::string request(const std::string& target) { return "GET " + target + " HTTP/1.0\r\nHost: h\nAccept: */*\r\n\r\n"; }

const std::string kGoodList = "/cgi-bin/gameconnect.cgi?addr=010.000.000.001&id=skimdash&players=6&time=30";

TEST(WebServer, BadRequestsLeaveTheServerAnswering) {
    RunningServer server;
    enum class Outcome { Refusal, NotFound, BadRequest, TooLongOrClosed, ClosedWithNothing };
    struct Case {
        const char* what;
        std::string bytes;
        Outcome outcome;
    } cases[] = {
        {"no query", request("/cgi-bin/gameconnect.cgi"), Outcome::Refusal},
        {"missing field", request("/cgi-bin/gameconnect.cgi?addr=10.0.0.1&players=6&time=30"), Outcome::Refusal},
        {"players 0", request("/cgi-bin/gameconnect.cgi?addr=10.0.0.1&id=s&players=0&time=30"), Outcome::Refusal},
        {"players 99", request("/cgi-bin/gameconnect.cgi?addr=10.0.0.1&id=s&players=99&time=30"), Outcome::Refusal},
        {"unknown action", request("/cgi-bin/skimmerdash.cgi?action=7&data=1"), Outcome::Refusal},
        {"unknown path", request("/index.html"), Outcome::NotFound},
        {"control byte", "GET /a\x01" "b HTTP/1.0\r\n\r\n", Outcome::BadRequest},
        {"20 KB request line", "GET /" + std::string(20 * 1024, 'a') + " HTTP/1.0\r\n\r\n", Outcome::TooLongOrClosed},
        {"20 KB of headers", "GET / HTTP/1.0\r\n" + std::string(20 * 1024, 'h') + "\r\n\r\n", Outcome::TooLongOrClosed},
        {"stops half-way", "GET /cgi-bin/gameconnect.cgi?addr=10.0", Outcome::ClosedWithNothing},
        {"head without its end", "GET / HTTP/1.0\r\nHost: h\r\n", Outcome::ClosedWithNothing},
        {"sends nothing", "", Outcome::ClosedWithNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackExchange bad = exchangeWith(server.port, c.bytes);
        ASSERT_TRUE(bad.connected);
        EXPECT_TRUE(bad.closedByServer);
        switch (c.outcome) {
            case Outcome::Refusal:
                EXPECT_EQ(bad.received.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << bad.received;
                EXPECT_EQ(replyBody(bad.received).substr(0, 1), "0");
                break;
            case Outcome::NotFound:
                EXPECT_EQ(bad.received.rfind("HTTP/1.0 404 ", 0), 0u) << bad.received;
                break;
            case Outcome::BadRequest:
                EXPECT_EQ(bad.received.rfind("HTTP/1.0 400 ", 0), 0u) << bad.received;
                break;
            case Outcome::TooLongOrClosed:
                // The rest of the request is never read, so the kernel may
                // reset the connection before the reply is taken.
                EXPECT_TRUE(bad.received.empty() || bad.received.rfind("HTTP/1.0 414 ", 0) == 0 ||
                            bad.received.rfind("HTTP/1.0 431 ", 0) == 0)
                    << bad.received.substr(0, 80);
                break;
            case Outcome::ClosedWithNothing:
                EXPECT_EQ(bad.received, "");
                break;
        }

        LoopbackExchange next = exchangeWith(server.port, request(kGoodList));
        GameListReply game;
        EXPECT_EQ(readGameListReply(replyBody(next.received), game), GameListResult::Ok) << next.received;
    }

    // One line per request, with what came from outside escaped.
    std::vector<std::string> log = server.log();
    EXPECT_EQ(log.size(), 2 * std::size(cases));
    bool escaped = false;
    for (const std::string& line : log) {
        for (char ch : line) ASSERT_TRUE(ch >= 0x20 && ch < 0x7F) << line;
        if (line == "127.0.0.1 \"GET /a\\x01b HTTP/1.0\" 400 malformed request line") escaped = true;
    }
    EXPECT_TRUE(escaped);
    EXPECT_EQ(log.back().find("127.0.0.1 \"GET " + kGoodList + " HTTP/1.0\" 200 joined \"skimdash\" as player "), 0u)
        << log.back();
}

TEST(WebServer, AFullConnectionTableWaitsForTheIdleToTimeOut) {
    RunningServer server(300, 2);
    LoopbackExchange idle[2];
    std::thread idlers[2];
    for (int i = 0; i < 2; ++i) idlers[i] = std::thread([&, i] { idle[i] = exchangeWith(server.port, ""); });
    EXPECT_TRUE(server.waitForConnections(2));
    LoopbackExchange caller = exchangeWith(server.port, request(kGoodList));
    for (std::thread& t : idlers) t.join();
    GameListReply game;
    EXPECT_EQ(readGameListReply(replyBody(caller.received), game), GameListResult::Ok) << caller.received;
    for (const LoopbackExchange& e : idle) EXPECT_TRUE(e.closedByServer);

    // The caller is served once an idle connection has timed out; the other
    // idle one may time out in the same turn of the loop, before or after it.
    std::vector<std::string> log = server.log();
    ASSERT_EQ(log.size(), 3u);
    int closed = 0, answeredAt = -1;
    for (int i = 0; i < 3; ++i) {
        if (log[i].find("closed: no complete request in time") != std::string::npos) ++closed;
        if (log[i].find(" 200 opened ") != std::string::npos) answeredAt = i;
    }
    EXPECT_EQ(closed, 2);
    EXPECT_GE(answeredAt, 1) << "the caller was answered before any idle connection timed out";
}

// The game's own HTTP worker reads the version and the game list.
TEST(WebServer, TheGamesHttpRequestReadsTheReplies) {
    ScriptSettings settings;
    settings.newestVersion = 104;
    settings.installerAddress = "//127.0.0.1/files/setup.sh";
    RunningServer server(2000, 256, settings);

    std::string versionPath, address = "10.1.2.3", listPath;
    ASSERT_TRUE(buildVersionCheckPath(versionPath, 102));
    ASSERT_TRUE(padAddress(address));
    ASSERT_TRUE(buildGameListPath(listPath, address, "skimdash", 6, 30));

    HttpRequest version;
    version.setRequest("127.0.0.1", versionPath, server.port);
    version.setTimeout(5000);
    ASSERT_TRUE(version.start());
    ASSERT_TRUE(version.join(10000));
    ASSERT_FALSE(version.failed) << version.getStatusText();
    VersionReply reply;
    EXPECT_EQ(decideVersion(version.getReplyText(), 102, reply), VersionDecision::Newer);
    EXPECT_EQ(reply.installerAddress, "//127.0.0.1/files/setup.sh");

    HttpRequest list;
    list.setRequest("127.0.0.1", listPath, server.port);
    list.setTimeout(5000);
    ASSERT_TRUE(list.start());
    ASSERT_TRUE(list.join(10000));
    ASSERT_FALSE(list.failed) << list.getStatusText();
    GameListReply game;
    ASSERT_EQ(readGameListReply(list.getReplyText(), game), GameListResult::Ok);
    EXPECT_EQ(game.players, 1);
    EXPECT_EQ(game.hostIp, 0x0A010203u);

    // A refusal reaches the game as the request's error, with the reason.
    HttpRequest refused;
    refused.setRequest("127.0.0.1", "/cgi-bin/skimmerdash.cgi?action=9&data=1", server.port);
    refused.setTimeout(5000);
    ASSERT_TRUE(refused.start());
    ASSERT_TRUE(refused.join(10000));
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.getStatusText(), "Unknown action.");
}

}  // namespace
