#pragma once
// The answers of the two scripts the game calls: the game list
// ("/cgi-bin/gameconnect.cgi") and the numbered actions of the server script
// ("/cgi-bin/skimmerdash.cgi"): 1 the newest version, 41 a listing's
// removal. A reply the game reads as data starts with the line "1"; a refusal
// is a body that starts with "0" followed by the reason, which the game shows
// as the request's error. Nothing here touches a socket.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/GameList.h"

namespace gameserver {

// The game's own version number (102 = 1.02), announced when no other is set.
inline constexpr int32_t kProgramVersion = 102;

struct ScriptSettings {
    int32_t newestVersion = kProgramVersion;
    std::string installerAddress;  // scheme "//" host "/" path; empty: none
    bool usePeerAddress = false;   // list the address a request came from, not the one it names
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string note;  // for the log; every request-derived text in it is escaped
};

class RequestHandler {
public:
    RequestHandler(GameList& games, ScriptSettings settings);

    // Answers one request line ("GET <target> HTTP/1.x").
    HttpReply handle(std::string_view requestLine, uint32_t peerIp, int64_t nowMs);

    // Answers to a request head over its bounds.
    static HttpReply lineTooLong();
    static HttpReply headersTooLong();

private:
    HttpReply gameList(std::string_view query, uint32_t peerIp, int64_t nowMs);
    HttpReply serverScript(std::string_view query, uint32_t peerIp, int64_t nowMs);
    HttpReply removeListing(std::string_view data, uint32_t peerIp, int64_t nowMs);

    GameList& games_;
    ScriptSettings settings_;
};

// The whole reply: an HTTP/1.0 status line, Content-Type, Content-Length and
// "Connection: close", then the body.
std::string replyText(const HttpReply& reply);

// Printable ASCII except '"' and '\\' as it stands, every other byte as
// "\xHH" ('"' and '\\' escaped with a backslash), cut to maxBytes of input
// with "..." after a cut: a log line can never be split or forged from outside.
std::string escapeForLog(std::string_view text, size_t maxBytes = 256);

}  // namespace gameserver
