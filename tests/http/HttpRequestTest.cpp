// The HTTP worker against a small web server of the test's own on loopback:
// replies, the server's error conventions, cancelling and the time-out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/GameSettings.h"
#include "engine/system/HttpRequest.h"
#include "platform/net/Socket.h"

namespace {

// Answers each connection with the current reply once the request's blank
// line has arrived; a silent reply holds the connection open until the
// client closes it or the server stops.
class TestServer {
public:
    TestServer() {
        listen_ = net::listenTcp(net::Address{net::kLoopbackIp, 0});
        port = net::localPort(listen_);
        thread_ = std::thread([this] { serve(); });
    }
    ~TestServer() {
        stop_ = true;
        thread_.join();
        net::closeSocket(listen_);
    }
    void reply(const std::string& text, bool silent = false) {
        std::lock_guard<std::mutex> hold(mutex_);
        reply_ = text;
        silent_ = silent;
    }
    std::string lastRequest() {
        std::lock_guard<std::mutex> hold(mutex_);
        return request_;
    }
    int connections() const { return connections_; }

    uint16_t port = 0;

private:
    void serve() {
        while (!stop_) {
            if (net::waitReady(listen_, false, 10) != net::WaitResult::Ready) continue;
            net::SocketHandle s = net::kNoSocket;
            if (net::acceptTcp(listen_, s, nullptr) != net::AcceptResult::Accepted) continue;
            ++connections_;
            std::string request;
            bool open = true;
            while (!stop_ && open && request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
                if (net::waitReady(s, false, 10) != net::WaitResult::Ready) continue;
                char chunk[1024];
                net::IoResult r = net::receiveSome(s, chunk, sizeof chunk);
                if (r.status == net::IoStatus::Ok)
                    request.append(chunk, r.bytes);
                else if (r.status != net::IoStatus::WouldBlock)
                    open = false;
            }
            std::string text;
            bool silent;
            {
                std::lock_guard<std::mutex> hold(mutex_);
                request_ = request;
                text = reply_;
                silent = silent_;
            }
            while (silent && !stop_ && open) {
                if (net::waitReady(s, false, 10) != net::WaitResult::Ready) continue;
                char chunk[256];
                net::IoStatus status = net::receiveSome(s, chunk, sizeof chunk).status;
                open = status == net::IoStatus::Ok || status == net::IoStatus::WouldBlock;
            }
            size_t sent = 0;
            while (!silent && open && sent < text.size() && !stop_) {
                net::IoResult r = net::sendSome(s, text.data() + sent, text.size() - sent);
                if (r.status == net::IoStatus::Ok)
                    sent += r.bytes;
                else if (r.status == net::IoStatus::WouldBlock)
                    net::waitReady(s, true, 10);
                else
                    open = false;
            }
            net::closeSocket(s);
        }
    }

    net::SocketHandle listen_ = net::kNoSocket;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::string reply_;
    bool silent_ = false;
    std::string request_;
};

std::string ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Runs `request` to its end (bounded).
void finish(HttpRequest& request) {
    ASSERT_TRUE(request.start());
    ASSERT_TRUE(request.join(10000)) << request.getStatusText();
}

bool waitForStatus(HttpRequest& request, const std::string& status) {
    for (int i = 0; i < 10000; ++i) {
        if (request.getStatusText() == status) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::atomic<uint32_t> fakeNow{0};
uint32_t fakeClock() { return fakeNow.load(); }

}  // namespace

TEST(HttpRequest, TextReplyAndTheRequestSent) {
    TestServer server;
    const std::string body = "1\n2.01\nhttp://example.invalid/x";
    server.reply(ok(body));
    HttpRequest request;
    request.setRequest("127.0.0.1", "/cgi-bin/skimmerdash.cgi?action=1", server.port);
    finish(request);
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(request.getStatusText(), "Retrieving data...complete");
    EXPECT_EQ(request.getReplyText(), body);
    EXPECT_EQ(request.contentLength, static_cast<int32_t>(body.size()));
    EXPECT_EQ(request.bytesReceived(), static_cast<int32_t>(ok(body).size()));
    EXPECT_EQ(server.lastRequest(), "GET /cgi-bin/skimmerdash.cgi?action=1 HTTP/1.0\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.port) +
                                        "\r\nAccept: */*\r\nUser-Agent: Kestrelworks Wingtussle Program\r\n\r\n");
}

TEST(HttpRequest, ServerComesFromTheSettings) {
    TestServer server;
    server.reply(ok("2\nhost"));
    GameSettings saved = theGameSettings;
    theGameSettings.serverHost = "127.0.0.1";
    theGameSettings.serverPort = server.port;
    HttpRequest request;
    request.setServerRequest("/cgi-bin/gameconnect.cgi?id=skimdash");
    finish(request);
    EXPECT_FALSE(request.failed) << request.getStatusText();
    EXPECT_EQ(request.getReplyText(), "2\nhost");
    EXPECT_EQ(server.lastRequest().rfind("GET /cgi-bin/gameconnect.cgi?id=skimdash HTTP/1.0\r\n", 0), 0u);

    theGameSettings.serverHost = "";
    HttpRequest none;
    none.setServerRequest("/cgi-bin/gameconnect.cgi?id=skimdash");
    finish(none);
    EXPECT_TRUE(none.failed);
    EXPECT_EQ(none.getStatusText(), "No server is set (Server Host is empty).");
    EXPECT_EQ(server.connections(), 1);
    theGameSettings = saved;
}

TEST(HttpRequest, RepliesThatFail) {
    using namespace std::string_literals;
    struct Case {
        std::string reply;
        bool failed;
        std::string status;
        std::string text;
    } cases[] = {
        {ok("0Server busy"), true, "Server busy", "0Server busy"},
        {"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nNot here.", true, "Server error: 404 Not Found", ""},
        {"HTTP/1.1 500 Internal\r\n\r\n", true, "Server error: 500 Internal", ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..", true,
         "The reply was cut short: 10 of 100 bytes arrived.", "only ten.."},
        {"HTTP/1.0 200 OK\r\nContent-", true, "The server closed the connection before its reply was complete.", ""},
        {"", true, "The server closed the connection before its reply was complete.", ""},
        {"hello\n\nworld", true, "The server's reply is not HTTP.", ""},
        {"HTTP/1.0 200 OK\ncontent-LENGTH: 2\n\nok", false, "Retrieving data...complete", "ok"},
        {"HTTP/1.0 204 No Content\r\n\r\n", false, "Retrieving data...complete", ""},
        {"HTTP/1.0 200 OK\r\n\r\nno length\0after zero"s, false, "Retrieving data...complete", "no length"},
    };
    TestServer server;
    for (const Case& c : cases) {
        server.reply(c.reply);
        HttpRequest request;
        request.setRequest("localhost", "/", server.port);
        finish(request);
        EXPECT_EQ(request.failed.load(), c.failed) << c.reply;
        EXPECT_EQ(request.getStatusText(), c.status) << c.reply;
        EXPECT_EQ(request.getReplyText(), c.text) << c.reply;
    }
}

TEST(HttpRequest, NothingIsSentForAMissingOrUnsafeTarget) {
    TestServer server;
    server.reply(ok("x"));
    HttpRequest empty;
    empty.setRequest("", "/", server.port);
    finish(empty);
    EXPECT_TRUE(empty.failed);
    EXPECT_EQ(empty.getStatusText(), "No server is set (Server Host is empty).");

    const std::pair<std::string, std::string> unsafe[] = {
        {"127.0.0.1", "/x HTTP/1.0\r\nEvil: 1"}, {"127.0.0.1", "/a b"}, {"127.0.0.1", ""},
        {"127.0.0.1\r\n", "/"},                  {"a b", "/"},          {std::string(128, 'h'), "/"},
        {"127.0.0.1", "/" + std::string(511, 'p')},
    };
    for (const auto& [host, path] : unsafe) {
        HttpRequest request;
        request.setRequest(host, path, server.port);
        finish(request);
        EXPECT_TRUE(request.failed) << host << path;
        EXPECT_EQ(request.getStatusText().rfind("Request refused", 0), 0u) << request.getStatusText();
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST(HttpRequest, RefusedConnectionReportsTheSystemError) {
    uint16_t port;
    {
        TestServer gone;
        port = gone.port;
    }
    for (const char* host : {"127.0.0.1", "::1", "localhost"}) {
        HttpRequest request;
        request.setRequest(host, "/", port);
        finish(request);
        EXPECT_TRUE(request.failed);
        EXPECT_EQ(request.getStatusText().rfind("System error: ", 0), 0u) << request.getStatusText();
    }
}

TEST(HttpRequest, CancelEndsASilentRequestAndLeavesItsStatus) {
    TestServer server;
    server.reply("", true);
    HttpRequest request;
    request.setRequest("127.0.0.1", "/", server.port);
    request.setTimeout(0);  // no time-out: only the server or the owner ends it
    ASSERT_TRUE(request.start());
    ASSERT_TRUE(waitForStatus(request, "Retrieving data..."));
    EXPECT_TRUE(request.isRunning());
    request.cancelRequested = true;
    EXPECT_TRUE(request.join(WorkerThread::kJoinLimitMs));
    EXPECT_FALSE(request.failed);
    EXPECT_EQ(request.getStatusText(), "Retrieving data...");
}

TEST(HttpRequest, TimeOutCoversTheWholeRequest) {
    TestServer server;
    server.reply("", true);
    fakeNow = 5000;
    HttpRequest request;
    request.setClock(fakeClock);
    request.setRequest("127.0.0.1", "/", server.port);
    request.setTimeout(10000);
    ASSERT_TRUE(request.start());
    ASSERT_TRUE(waitForStatus(request, "Retrieving data..."));
    fakeNow = 5000 + 9999;
    for (int i = 0; i < 20; ++i) std::this_thread::yield();
    EXPECT_FALSE(request.failed);
    fakeNow = 5000 + 10000;
    ASSERT_TRUE(request.join(10000));
    EXPECT_TRUE(request.failed);
    EXPECT_EQ(request.getStatusText(), "Request timed out. Please try again.");
}

TEST(HttpRequest, LongTextKeepsTheBufferAndFilesTakeEveryByte) {
    std::string body(200 * 1024, 'a');
    for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>('b' + i % 20);
    TestServer server;
    server.reply(ok(body));
    HttpRequest text;
    text.setRequest("127.0.0.1", "/big", server.port);
    finish(text);
    EXPECT_FALSE(text.failed);
    EXPECT_TRUE(text.replyTruncated);
    EXPECT_EQ(text.getReplyText(), body.substr(0, HttpRequest::kReplyCapacity - 1));

    std::string binary;
    for (int i = 0; i < 50000; ++i) binary += static_cast<char>(i * 7);
    server.reply(ok(binary));
    char folder[] = "/tmp/sd_http_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/download.bin";
    HttpRequest file;
    file.setRequest("127.0.0.1", "/file", server.port);
    file.setOutputFile(path);
    finish(file);
    EXPECT_FALSE(file.failed) << file.getStatusText();
    EXPECT_EQ(file.getReplyText(), "");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), binary);

    HttpRequest limited;
    limited.setRequest("127.0.0.1", "/file", server.port);
    limited.setOutputFile(path);
    limited.setBodyLimit(40000);
    finish(limited);
    EXPECT_TRUE(limited.failed);
    EXPECT_EQ(limited.getStatusText(), "The reply is larger than allowed.");
    std::remove(path.c_str());
    ::rmdir(folder);

    HttpRequest nowhere;
    nowhere.setRequest("127.0.0.1", "/file", server.port);
    nowhere.setOutputFile("/nonexistent-sd-folder/x.bin");
    finish(nowhere);
    EXPECT_TRUE(nowhere.failed);
    EXPECT_EQ(nowhere.getStatusText(), "Failed to allocate local storage for downloading data.");
}

TEST(HttpReplyReader, SameResultWhereverTheReplyIsCut) {
    const std::string replies[] = {
        "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Length: 12\r\n\r\nbody\r\n\r\nmore",
        "HTTP/1.1 200 OK\nCONTENT-length:  12 \n\nbody\r\n\r\nmore",
        "HTTP/1.0 200 OK\n\r\nbody\r\n\r\nmore",
    };
    for (const std::string& reply : replies) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(reply.data());
        for (size_t cut = 0; cut <= reply.size(); ++cut) {
            HttpReplyReader reader;
            std::string body;
            size_t start = 0;
            size_t n = reader.feed(bytes, cut, start);
            body.append(reply, start, n);
            n = reader.feed(bytes + cut, reply.size() - cut, start);
            body.append(reply, cut + start, n);
            ASSERT_TRUE(reader.headerDone()) << cut;
            ASSERT_FALSE(reader.failed()) << cut;
            ASSERT_EQ(body, "body\r\n\r\nmore") << reply << " cut at " << cut;
            ASSERT_EQ(reader.status(), 200);
        }
    }
    HttpReplyReader withLength, without;
    size_t start;
    std::string a = replies[1], b = replies[2];
    withLength.feed(reinterpret_cast<const uint8_t*>(a.data()), a.size(), start);
    without.feed(reinterpret_cast<const uint8_t*>(b.data()), b.size(), start);
    EXPECT_EQ(withLength.contentLength(), 12);
    EXPECT_EQ(without.contentLength(), -1);

    HttpReplyReader endless;
    std::string header = "HTTP/1.0 200 OK\r\nX: " + std::string(HttpReplyReader::kMaxHeaderBytes, 'x');
    endless.feed(reinterpret_cast<const uint8_t*>(header.data()), header.size(), start);
    EXPECT_TRUE(endless.failed());
}

TEST(WorkerThread, JoinWaitsWithinItsLimit) {
    struct Gate : WorkerThread {
        std::atomic<bool> open{false};
        int run() override {
            while (!open) std::this_thread::yield();
            running = false;
            return 0;
        }
        ~Gate() override {
            open = true;
            join(-1);
        }
    } gate;
    EXPECT_FALSE(gate.isRunning());
    ASSERT_TRUE(gate.start());
    EXPECT_TRUE(gate.isRunning());
    EXPECT_FALSE(gate.start());  // one thread at a time
    EXPECT_FALSE(gate.join(0));
    gate.open = true;
    EXPECT_TRUE(gate.join(10000));
    EXPECT_TRUE(gate.join(0));  // nothing left to join
    ASSERT_TRUE(gate.start());  // and it can run again
    EXPECT_TRUE(gate.join(10000));
}
