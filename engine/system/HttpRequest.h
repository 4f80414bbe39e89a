#pragma once
// One HTTP/1.0 GET on a worker thread, the reply body into a text buffer or a
// file. The owner polls the status text, the byte count and `failed` once a
// frame; see WorkerThread for starting and joining.
//
// Every wait of the worker is a short poll that also watches
// cancelRequested, so a cancelled request ends within kPollSliceMs (except
// while a host name is being resolved). The time-out covers connecting,
// sending and reading together.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/system/WorkerThread.h"

// Follows a reply as it arrives. The header ends at the second line feed of a
// run of carriage returns and line feeds (so "\n\n" ends it as well as
// "\r\n\r\n"); then the status line must be HTTP with a 2xx code, and
// Content-Length is read from the whole header, in any letter case.
class HttpReplyReader {
public:
    static constexpr size_t kMaxHeaderBytes = 16384;

    // Takes the next chunk; the body bytes in it are chunk[bodyStart ..
    // bodyStart + return value). Nothing once failed().
    size_t feed(const uint8_t* chunk, size_t length, size_t& bodyStart);

    bool headerDone() const { return headerDone_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    int status() const { return status_; }
    // -1 when the header named none (or no readable one).
    int64_t contentLength() const { return contentLength_; }

private:
    void parseHeader();

    std::string header_;
    int carriageReturns_ = 0;
    int lineFeeds_ = 0;
    bool headerDone_ = false;
    int status_ = 0;
    int64_t contentLength_ = -1;
    std::string error_;
};

class HttpRequest : public WorkerThread {
public:
    static constexpr int kMaxHostLength = 127;
    static constexpr int kMaxPathLength = 511;
    static constexpr int kMaxStatusLength = 511;
    static constexpr size_t kReplyCapacity = 131072;  // 131071 characters and a terminator
    static constexpr int kPollSliceMs = 50;

    using Clock = uint32_t (*)();

    HttpRequest();
    ~HttpRequest() override;

    // The request's target: host name or dotted address, path with its query.
    void setRequest(const std::string& host, const std::string& path, int port = 80);
    // The same on the web server of the settings ("Server Host", "Server
    // Port"); with no host set the request fails at once and sends nothing.
    void setServerRequest(const std::string& path);
    // Total time for the request; 0 or less: none.
    void setTimeout(int ms) { timeoutMs = ms; }
    // The body goes into this file (created or emptied) instead of the text.
    void setOutputFile(const std::string& path);
    // The body goes into this open file, which stays open and the caller's.
    void setOutputDescriptor(int fd);
    // A body longer than this fails the request (0: no limit).
    void setBodyLimit(int64_t bytes) { bodyLimit = bytes; }
    // The clock of the time-out (tests give their own).
    void setClock(Clock clock) { clock_ = clock; }
    // The User-Agent header's value; printable characters only, else the
    // default stays.
    void setUserAgent(const std::string& agent);

    std::string getStatusText();
    std::string getReplyText();
    int32_t bytesReceived();

    int run() override;
    // Closes the socket (and a file this request opened).
    void closeConnection();

    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> failed{false};
    std::atomic<int32_t> contentLength{0};
    // The text reply was longer than the buffer; the first 131071 characters
    // are kept.
    std::atomic<bool> replyTruncated{false};
    // Kept for owners that share one network set-up; sockets need none here.
    bool manageNetwork = true;

private:
    void setStatus(const std::string& text);
    void fail(const std::string& message);
    bool cancelled();
    // Milliseconds left of the time-out; -1 when there is none.
    int remainingMs() const;
    bool writeBody(const uint8_t* bytes, size_t length);

    std::string host_;
    std::string path_;
    int port_ = 80;
    int timeoutMs = 15000;
    int64_t bodyLimit = 0;
    std::string userAgent_ = "Kestrelworks Wingtussle Program";
    std::string outputFile_;
    int outputFd_ = -1;
    bool ownsOutputFd_ = false;
    bool toFile_ = false;
    int socket_ = -1;
    uint32_t startMs_ = 0;
    Clock clock_;

    std::string statusText_;  // guarded
    std::string replyText_;   // guarded
    int32_t bytesTotal_ = 0;  // guarded
    int64_t bodyBytes_ = 0;
};
