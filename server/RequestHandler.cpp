#include "server/RequestHandler.h"

#include <optional>
#include <utility>

#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"
#include "server/Query.h"

namespace gameserver {
namespace {

constexpr std::string_view kGameListPath = "/cgi-bin/gameconnect.cgi";
constexpr std::string_view kServerScriptPath = "/cgi-bin/skimmerdash.cgi";

HttpReply page(int status, std::string body, std::string note) {
    return HttpReply{status, std::move(body), std::move(note)};
}

HttpReply refusal(const std::string& why) { return page(200, "0" + why, "refused: " + why); }

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        default: return "Error";
    }
}

// A required field; `why` names it when it is missing.
std::optional<std::string> required(const Query& query, const char* name, std::string& why) {
    std::optional<std::string> value = query.value(name);
    if (!value) why = std::string("The field '") + name + "' is missing.";
    return value;
}

bool readNumber(const std::string& text, int64_t low, int64_t high, int& value) {
    int64_t read = 0;
    if (!parseDecimal(text, low, high, read)) return false;
    value = static_cast<int>(read);
    return true;
}

}  // namespace

RequestHandler::RequestHandler(GameList& games, ScriptSettings settings)
    : games_(games), settings_(std::move(settings)) {}

HttpReply RequestHandler::lineTooLong() {
    return page(414, "The request line is too long.\n", "request line over the limit");
}

HttpReply RequestHandler::headersTooLong() {
    return page(431, "The request header is too long.\n", "request header over the limit");
}

HttpReply RequestHandler::handle(std::string_view requestLine, uint32_t peerIp, int64_t nowMs) {
    size_t first = requestLine.find(' ');
    size_t second = first == std::string_view::npos ? first : requestLine.find(' ', first + 1);
    if (second == std::string_view::npos || requestLine.find(' ', second + 1) != std::string_view::npos ||
        hasControlByte(requestLine))
        return page(400, "Bad request.\n", "malformed request line");
    std::string_view method = requestLine.substr(0, first);
    std::string_view target = requestLine.substr(first + 1, second - first - 1);
    std::string_view version = requestLine.substr(second + 1);
    if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || version[7] < '0' || version[7] > '9')
        return page(400, "Bad request.\n", "malformed request line");
    if (method != "GET") return page(405, "Only GET is served.\n", "method not allowed");

    size_t mark = target.find('?');
    std::string_view path = target.substr(0, mark);
    std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    if (path == kGameListPath) return gameList(query, peerIp, nowMs);
    if (path == kServerScriptPath) return serverScript(query, peerIp, nowMs);
    return page(404, "Not found.\n", "not found");
}

HttpReply RequestHandler::gameList(std::string_view queryText, uint32_t peerIp, int64_t nowMs) {
    Query query;
    std::string why;
    if (!query.parse(queryText, why)) return refusal(why);
    auto addr = required(query, "addr", why);
    auto id = addr ? required(query, "id", why) : std::nullopt;
    auto players = id ? required(query, "players", why) : std::nullopt;
    auto time = players ? required(query, "time", why) : std::nullopt;
    if (!time) return refusal(why);

    JoinRequest request;
    uint32_t named = 0;
    if (!parsePaddedAddress(*addr, named)) return refusal("The address 'addr' is not a dotted IPv4 address.");
    if (id->empty() || id->size() > kMaxGameIdLength) return refusal("The game identifier 'id' is empty or too long.");
    if (!readNumber(*players, kMinGamePlayers, kMaxGamePlayers, request.players))
        return refusal("The number of players must be 2 to 6.");
    if (!readNumber(*time, kMinWaitSeconds, kMaxWaitSeconds, request.waitSeconds))
        return refusal("The waiting time must be 1 to 300 seconds.");
    request.gameId = *id;
    request.hostIp = settings_.usePeerAddress ? peerIp : named;
    request.peerIp = peerIp;

    JoinResult result = games_.join(request, nowMs);
    if (!result.listed) return refusal("Too many games are open; try again later.");
    std::string host = dottedAddress(result.hostIp);
    std::string body = "1\n" + std::to_string(result.playerCount) + "\n" + host + "\n" +
                       std::to_string(result.timestamp) + "\n";
    std::string note = (result.playerCount == 1 ? "opened " : "joined ") + std::string("\"") + escapeForLog(*id) +
                       "\" as player " + std::to_string(result.playerCount) + ", host " + host;
    return page(200, std::move(body), std::move(note));
}

HttpReply RequestHandler::serverScript(std::string_view queryText, uint32_t peerIp, int64_t nowMs) {
    Query query;
    std::string why;
    if (!query.parse(queryText, why)) return refusal(why);
    auto action = required(query, "action", why);
    auto data = action ? required(query, "data", why) : std::nullopt;
    if (!data) return refusal(why);
    int number = 0;
    if (!readNumber(*action, 0, INT32_MAX, number)) return refusal("The action is not a number.");

    if (number == kActionVersionCheck) {
        int callerVersion = 0;
        if (!readNumber(*data, 0, INT32_MAX, callerVersion)) return refusal("The version is not a number.");
        std::string body = "1\n" + std::to_string(settings_.newestVersion) + "\n" + settings_.installerAddress + "\n";
        return page(200, std::move(body),
                    "version check from " + std::to_string(callerVersion) + ", newest " +
                        std::to_string(settings_.newestVersion));
    }
    if (number == kActionRemoveGame) return removeListing(*data, peerIp, nowMs);
    return refusal("Unknown action.");
}

HttpReply RequestHandler::removeListing(std::string_view data, uint32_t peerIp, int64_t nowMs) {
    // Three texts, each after its length as two decimal digits.
    std::string_view texts[3];
    size_t at = 0;
    for (std::string_view& text : texts) {
        if (data.size() - at < 2 || data[at] < '0' || data[at] > '9' || data[at + 1] < '0' || data[at + 1] > '9')
            return refusal("The removal data is malformed.");
        size_t length = static_cast<size_t>((data[at] - '0') * 10 + (data[at + 1] - '0'));
        at += 2;
        if (data.size() - at < length) return refusal("The removal data is malformed.");
        text = data.substr(at, length);
        at += length;
    }
    if (at != data.size()) return refusal("The removal data is malformed.");
    const std::string_view pilot = texts[0], id = texts[1], address = texts[2];

    std::optional<uint32_t> host;
    if (!address.empty()) {
        uint32_t ip = 0;
        if (!parsePaddedAddress(address, ip)) return refusal("The removal address is not a dotted IPv4 address.");
        host = ip;
    }
    if (!games_.remove(id, host, peerIp, nowMs)) return refusal("No game of yours with that identifier is listed.");
    return page(200, "1", "removed \"" + escapeForLog(id) + "\" for pilot \"" + escapeForLog(pilot) + "\"");
}

std::string replyText(const HttpReply& reply) {
    std::string text = "HTTP/1.0 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    if (reply.status == 405) text += "Allow: GET\r\n";
    text += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n";
    return text + reply.body;
}

std::string escapeForLog(std::string_view text, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    size_t shown = text.size() > maxBytes ? maxBytes : text.size();
    for (size_t i = 0; i < shown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace gameserver
