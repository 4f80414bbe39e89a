#include "game/server/ServerReplies.h"

#include "game/server/ServerAddress.h"

bool replyLine(std::string_view body, int number, std::string_view& line) {
    if (number < 1) return false;
    size_t start = 0;
    for (int i = 1; i < number; ++i) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
    if (start >= body.size()) return false;
    size_t end = body.find('\n', start);
    std::string_view text = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line = text;
    return true;
}

bool parseDecimal(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Eighteen digits cannot overflow 64 bits; more is out of every range here.
    int64_t magnitude = 0;
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (++digits > 18) return false;
        magnitude = magnitude * 10 + (text[pos] - '0');
        ++pos;
    }
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (digits == 0 || pos != text.size()) return false;
    int64_t result = negative ? -magnitude : magnitude;
    if (result < low || result > high) return false;
    value = result;
    return true;
}

bool readVersionReply(std::string_view body, VersionReply& reply) {
    if (body.size() >= kVersionReplyCapacity) return false;
    std::string_view versionLine, addressLine;
    if (!replyLine(body, 2, versionLine) || !replyLine(body, 3, addressLine)) return false;
    int64_t version = 0;
    if (!parseDecimal(versionLine, 0, INT32_MAX, version)) return false;
    // An empty line 3 is a server without an installer: only a newer version
    // needs an address, and the download refuses an empty one.
    if (addressLine.size() > kMaxInstallerAddress) return false;
    reply.newestVersion = static_cast<int32_t>(version);
    reply.installerAddress = std::string(addressLine);
    return true;
}

GameListResult readGameListReply(std::string_view body, GameListReply& reply) {
    std::string_view playersLine, addressLine, timeLine;
    if (!replyLine(body, 2, playersLine)) return GameListResult::MissingLine2;
    if (!replyLine(body, 3, addressLine)) return GameListResult::MissingLine3;
    if (!replyLine(body, 4, timeLine)) return GameListResult::MissingLine4;
    int64_t players = 0, timestamp = 0;
    if (!parseDecimal(playersLine, 1, kMaxGamePlayers, players)) return GameListResult::BadPlayers;
    uint32_t ip = 0;
    if (!parsePaddedAddress(addressLine, ip)) return GameListResult::BadAddress;
    if (!parseDecimal(timeLine, INT32_MIN, INT32_MAX, timestamp)) return GameListResult::BadTimestamp;
    reply.players = static_cast<int>(players);
    reply.hostIp = ip;
    reply.hostAddress = std::string(addressLine);
    reply.timestamp = static_cast<int32_t>(timestamp);
    return GameListResult::Ok;
}
