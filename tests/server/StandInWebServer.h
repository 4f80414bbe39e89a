#pragma once
// A web server of the tests' own on 127.0.0.1 (a free port): it answers each
// request for a known path with the raw reply set for it, and anything else
// with a 404 page. A reply can also be silence (the connection stays open
// until the client goes or the server stops) or an early close.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Socket.h"

class StandInWebServer {
public:
    enum class Behaviour { Answer, Silent, CloseEarly };

    StandInWebServer();
    ~StandInWebServer();

    void route(const std::string& path, const std::string& rawReply, Behaviour behaviour = Behaviour::Answer);
    // Request paths in the order they arrived.
    std::vector<std::string> requestedPaths();
    // The whole text of the last request.
    std::string lastRequest();

    uint16_t port = 0;

    // "HTTP/1.0 200 OK" with a Content-Length, then the body.
    static std::string ok(const std::string& body);
    static std::string notFound();

private:
    struct Route {
        std::string reply;
        Behaviour behaviour = Behaviour::Answer;
    };
    void serve();
    void answer(net::SocketHandle socket);

    net::SocketHandle listen_ = net::kNoSocket;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> paths_;
    std::string lastRequest_;
};
