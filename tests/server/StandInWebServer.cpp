#include "StandInWebServer.h"

StandInWebServer::StandInWebServer() {
    listen_ = net::listenTcp(net::Address{net::kLoopbackIp, 0});
    port = net::localPort(listen_);
    thread_ = std::thread([this] { serve(); });
}

StandInWebServer::~StandInWebServer() {
    stop_ = true;
    thread_.join();
    net::closeSocket(listen_);
}

void StandInWebServer::route(const std::string& path, const std::string& rawReply, Behaviour behaviour) {
    std::lock_guard<std::mutex> hold(mutex_);
    routes_[path] = Route{rawReply, behaviour};
}

std::vector<std::string> StandInWebServer::requestedPaths() {
    std::lock_guard<std::mutex> hold(mutex_);
    return paths_;
}

std::string StandInWebServer::lastRequest() {
    std::lock_guard<std::mutex> hold(mutex_);
    return lastRequest_;
}

std::string StandInWebServer::ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string StandInWebServer::notFound() {
    std::string page = "<html><body><h1>404 Not Found</h1></body></html>\n";
    return "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\n\r\n" + page;
}

void StandInWebServer::serve() {
    while (!stop_) {
        if (net::waitReady(listen_, false, 10) != net::WaitResult::Ready) continue;
        net::SocketHandle socket = net::kNoSocket;
        if (net::acceptTcp(listen_, socket, nullptr) != net::AcceptResult::Accepted) continue;
        answer(socket);
        net::closeSocket(socket);
    }
}

void StandInWebServer::answer(net::SocketHandle socket) {
    std::string request;
    bool open = true;
    while (!stop_ && open && request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
        if (net::waitReady(socket, false, 10) != net::WaitResult::Ready) continue;
        char chunk[1024];
        net::IoResult r = net::receiveSome(socket, chunk, sizeof chunk);
        if (r.status == net::IoStatus::Ok)
            request.append(chunk, r.bytes);
        else if (r.status != net::IoStatus::WouldBlock)
            open = false;
    }
    // "GET <path> HTTP/1.0"
    std::string path;
    size_t first = request.find(' ');
    size_t second = first == std::string::npos ? std::string::npos : request.find(' ', first + 1);
    if (second != std::string::npos) path = request.substr(first + 1, second - first - 1);

    Route route{notFound(), Behaviour::Answer};
    {
        std::lock_guard<std::mutex> hold(mutex_);
        paths_.push_back(path);
        lastRequest_ = request;
        auto found = routes_.find(path);
        if (found != routes_.end()) route = found->second;
    }
    if (route.behaviour == Behaviour::CloseEarly) return;
    while (route.behaviour == Behaviour::Silent && !stop_ && open) {
        if (net::waitReady(socket, false, 10) != net::WaitResult::Ready) continue;
        char chunk[256];
        net::IoStatus status = net::receiveSome(socket, chunk, sizeof chunk).status;
        open = status == net::IoStatus::Ok || status == net::IoStatus::WouldBlock;
    }
    size_t sent = 0;
    while (route.behaviour == Behaviour::Answer && open && sent < route.reply.size() && !stop_) {
        net::IoResult r = net::sendSome(socket, route.reply.data() + sent, route.reply.size() - sent);
        if (r.status == net::IoStatus::Ok)
            sent += r.bytes;
        else if (r.status == net::IoStatus::WouldBlock)
            net::waitReady(socket, true, 10);
        else
            open = false;
    }
}
