#include "engine/system/HttpRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/system/Clock.h"
#include "engine/system/GameSettings.h"
#include "platform/net/Socket.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// Printable text for a status line: control bytes dropped, at most 100 characters.
std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) continue;
        if (out.size() == 100) break;
        out += c;
    }
    return out;
}

// Host names and paths go into the request line as they are: nothing that
// could end the line or a field may be in them.
bool fitsRequestLine(const std::string& text, int maxLength) {
    if (text.empty() || static_cast<int>(text.size()) > maxLength) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 32 || u == 127) return false;
    }
    return true;
}

std::string systemError() { return "System error: " + net::lastErrorText(); }

}  // namespace

// ---- HttpReplyReader

size_t HttpReplyReader::feed(const uint8_t* chunk, size_t length, size_t& bodyStart) {
    bodyStart = 0;
    if (failed()) return 0;
    if (headerDone_) return length;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = chunk[i];
        if (c == '\r') {
            ++carriageReturns_;
        } else if (c == '\n') {
            ++lineFeeds_;
        } else {
            carriageReturns_ = 0;
            lineFeeds_ = 0;
        }
        if (lineFeeds_ == 2) {
            header_.append(reinterpret_cast<const char*>(chunk), i + 1);
            headerDone_ = true;
            parseHeader();
            if (failed()) return 0;
            bodyStart = i + 1;
            return length - bodyStart;
        }
    }
    header_.append(reinterpret_cast<const char*>(chunk), length);
    if (header_.size() > kMaxHeaderBytes) error_ = "The server's reply header is too long.";
    return 0;
}

void HttpReplyReader::parseHeader() {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < header_.size()) {
        size_t end = header_.find('\n', from);
        if (end == std::string::npos) end = header_.size();
        std::string line = header_.substr(from, end - from);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    const std::string status = lines.empty() ? std::string() : lines[0];
    size_t space = status.find(' ');
    if (!startsWithNoCase(status, "HTTP/") || space == std::string::npos || status.size() < space + 4) {
        error_ = "The server's reply is not HTTP.";
        return;
    }
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (status[i] < '0' || status[i] > '9') {
            error_ = "The server's reply is not HTTP.";
            return;
        }
        code = code * 10 + (status[i] - '0');
    }
    status_ = code;
    if (code < 200 || code > 299) {
        error_ = "Server error: " + printable(status.substr(space + 1));
        return;
    }
    for (size_t i = 1; i < lines.size() && contentLength_ < 0; ++i) {
        const std::string& line = lines[i];
        if (!startsWithNoCase(line, "content-length:")) continue;
        size_t at = std::strlen("content-length:");
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        int64_t value = 0;
        size_t digits = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 16) {
            value = value * 10 + (line[at] - '0');
            ++at;
            ++digits;
        }
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (digits > 0 && digits < 16 && at == line.size()) contentLength_ = value;
    }
}

// ---- HttpRequest

HttpRequest::HttpRequest() : clock_(timeMs) {}

HttpRequest::~HttpRequest() {
    cancelRequested = true;
    join(-1);
    closeConnection();
}

void HttpRequest::setRequest(const std::string& host, const std::string& path, int port) {
    host_ = host;
    path_ = path;
    port_ = port;
}

void HttpRequest::setServerRequest(const std::string& path) {
    setRequest(theGameSettings.serverHost, path, theGameSettings.serverPort);
}

void HttpRequest::setUserAgent(const std::string& agent) {
    if (agent.empty() || agent.size() > 127) return;
    for (char c : agent) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return;
    }
    userAgent_ = agent;
}

void HttpRequest::setOutputFile(const std::string& path) {
    outputFile_ = path;
    toFile_ = true;
}

void HttpRequest::setOutputDescriptor(int fd) {
    outputFd_ = fd;
    ownsOutputFd_ = false;
    toFile_ = fd >= 0;
}

std::string HttpRequest::getStatusText() {
    lock();
    std::string copy = statusText_;
    unlock();
    return copy;
}

std::string HttpRequest::getReplyText() {
    lock();
    std::string copy = replyText_;
    unlock();
    return copy;
}

int32_t HttpRequest::bytesReceived() {
    lock();
    int32_t n = bytesTotal_;
    unlock();
    return n;
}

void HttpRequest::setStatus(const std::string& text) {
    lock();
    statusText_ = text.substr(0, kMaxStatusLength);
    unlock();
}

void HttpRequest::fail(const std::string& message) {
    failed = true;
    setStatus(message);
    closeConnection();
    running = false;
}

bool HttpRequest::cancelled() {
    if (!cancelRequested) return false;
    closeConnection();
    return true;
}

int HttpRequest::remainingMs() const {
    if (timeoutMs <= 0) return -1;
    uint32_t elapsed = clock_() - startMs_;
    return elapsed >= static_cast<uint32_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
}

void HttpRequest::closeConnection() {
    net::closeSocket(socket_);
    if (ownsOutputFd_ && outputFd_ >= 0) {
        ::close(outputFd_);
        outputFd_ = -1;
        ownsOutputFd_ = false;
    }
}

bool HttpRequest::writeBody(const uint8_t* bytes, size_t length) {
    bodyBytes_ += static_cast<int64_t>(length);
    if (bodyLimit > 0 && bodyBytes_ > bodyLimit) {
        fail("The reply is larger than allowed.");
        return false;
    }
    if (toFile_) {
        while (length > 0) {
            ssize_t n = ::write(outputFd_, bytes, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fail("Failed to write the downloaded data: " +
                     std::error_code(errno, std::generic_category()).message());
                return false;
            }
            bytes += n;
            length -= static_cast<size_t>(n);
        }
        char text[64];
        std::snprintf(text, sizeof text, "Received %d kb", bytesReceived() / 1024);
        setStatus(text);
        return true;
    }
    // Text replies end at a zero byte of the chunk; what the buffer cannot
    // hold is dropped.
    size_t textLength = 0;
    while (textLength < length && bytes[textLength] != 0) ++textLength;
    lock();
    size_t room = kReplyCapacity - 1 - replyText_.size();
    if (textLength > room) {
        replyTruncated = true;
        textLength = room;
    }
    replyText_.append(reinterpret_cast<const char*>(bytes), textLength);
    unlock();
    return true;
}

int HttpRequest::run() {
    if (cancelled()) return 0;
    if (host_.empty()) {
        fail("No server is set (Server Host is empty).");
        return 0;
    }
    if (!fitsRequestLine(host_, kMaxHostLength) || !fitsRequestLine(path_, kMaxPathLength) || port_ <= 0 ||
        port_ > 65535) {
        fail("Request refused: the server name, port or path is empty, too long or holds spaces or control "
             "characters.");
        return 0;
    }

    if (cancelled()) return 0;
    setStatus("Resolving address...");
    std::vector<net::Endpoint> endpoints = net::resolveEndpoints(host_, static_cast<uint16_t>(port_));
    if (endpoints.empty()) {
        fail(systemError());
        return 0;
    }
    setStatus("Resolving address...ok");

    const char* timedOut = "Request timed out. Please try again.";
    auto slice = [this] {
        int left = remainingMs();
        return left < 0 || left > kPollSliceMs ? kPollSliceMs : left;
    };

    // Each address of the host in turn until one takes the connection.
    startMs_ = clock_();
    bool connected = false;
    for (const net::Endpoint& endpoint : endpoints) {
        if (cancelled()) return 0;
        setStatus("Opening network connection...");
        socket_ = net::connectTcp(endpoint);
        if (socket_ == net::kNoSocket) continue;
        setStatus("Opening network connection...ok");
        setStatus("Connecting to server...");
        for (;;) {
            if (cancelled()) return 0;
            if (remainingMs() == 0) {
                fail(timedOut);
                return 0;
            }
            net::ConnectState state = net::pollConnect(socket_, slice());
            if (state == net::ConnectState::Pending) continue;
            connected = state == net::ConnectState::Connected;
            break;
        }
        if (connected) break;
        net::closeSocket(socket_);
    }
    if (!connected) {
        fail(systemError());
        return 0;
    }
    setStatus("Connecting to server...ok");

    if (cancelled()) return 0;
    setStatus("Requesting data...");
    std::string hostField = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    if (port_ != 80) hostField += ":" + std::to_string(port_);
    std::string request = "GET " + path_ + " HTTP/1.0\r\nHost: " + hostField +
                          "\r\nAccept: */*\r\nUser-Agent: " + userAgent_ + "\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        if (cancelled()) return 0;
        if (remainingMs() == 0) {
            fail(timedOut);
            return 0;
        }
        net::IoResult r = net::sendSome(socket_, request.data() + sent, request.size() - sent);
        if (r.status == net::IoStatus::Ok) {
            sent += r.bytes;
        } else if (r.status == net::IoStatus::WouldBlock) {
            net::waitReady(socket_, true, slice());
        } else {
            fail(systemError());
            return 0;
        }
    }
    setStatus("Requesting data...ok");

    if (cancelled()) return 0;
    setStatus("Retrieving data...");
    if (toFile_ && outputFd_ < 0) {
        outputFd_ = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (outputFd_ < 0) {
            fail("Failed to allocate local storage for downloading data.");
            return 0;
        }
        ownsOutputFd_ = true;
    }

    HttpReplyReader reader;
    for (;;) {
        if (cancelled()) return 0;
        if (remainingMs() == 0) {
            fail(timedOut);
            return 0;
        }
        net::WaitResult ready = net::waitReady(socket_, false, slice());
        if (ready == net::WaitResult::TimedOut) continue;
        if (ready == net::WaitResult::Failed) {
            fail(systemError());
            return 0;
        }
        uint8_t chunk[4096];
        net::IoResult r = net::receiveSome(socket_, chunk, sizeof chunk - 1);
        if (r.status == net::IoStatus::WouldBlock) continue;
        if (r.status == net::IoStatus::Closed) break;
        if (r.status != net::IoStatus::Ok) {
            fail(systemError());
            return 0;
        }
        lock();
        bytesTotal_ += static_cast<int32_t>(r.bytes);
        unlock();
        bool wasInHeader = !reader.headerDone();
        size_t bodyStart = 0;
        size_t body = reader.feed(chunk, r.bytes, bodyStart);
        if (reader.failed()) {
            fail(reader.error());
            return 0;
        }
        if (wasInHeader && reader.headerDone() && reader.contentLength() >= 0)
            contentLength = reader.contentLength() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(reader.contentLength());
        if (body > 0 && !writeBody(chunk + bodyStart, body)) return 0;
    }
    if (!reader.headerDone()) {
        fail("The server closed the connection before its reply was complete.");
        return 0;
    }
    if (reader.contentLength() >= 0 && bodyBytes_ < reader.contentLength()) {
        char text[128];
        std::snprintf(text, sizeof text, "The reply was cut short: %lld of %lld bytes arrived.",
                      static_cast<long long>(bodyBytes_), static_cast<long long>(reader.contentLength()));
        fail(text);
        return 0;
    }
    setStatus("Retrieving data...complete");
    closeConnection();

    if (!toFile_) {
        std::string reply = getReplyText();
        if (!reply.empty() && reply[0] == '0') {
            fail(reply.substr(1));
            return 0;
        }
    }
    running = false;
    return 0;
}
