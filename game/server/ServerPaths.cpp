#include "game/server/ServerPaths.h"

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool finish(std::string& path, std::string built) {
    if (built.size() > kMaxPathLength) {
        path.clear();
        return false;
    }
    path = std::move(built);
    return true;
}

}  // namespace

std::string escapeQueryData(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool buildGameListPath(std::string& path, std::string_view address, std::string_view gameId,
                       int players, int time) {
    std::string built = kGameListScript;
    built += "addr=" + escapeQueryData(address);
    built += "&id=" + escapeQueryData(gameId);
    built += "&players=" + std::to_string(players);
    built += "&time=" + std::to_string(time);
    return finish(path, std::move(built));
}

bool buildActionPath(int action, std::string_view data, std::string& path) {
    std::string built = kServerScript;
    built += "action=" + std::to_string(action);
    built += "&data=" + escapeQueryData(data);
    return finish(path, std::move(built));
}

bool buildVersionCheckPath(std::string& path, int32_t version) {
    return buildActionPath(kActionVersionCheck, std::to_string(version), path);
}

bool buildRemoveGamePath(std::string& path, std::string_view a, std::string_view b,
                         std::string_view c) {
    std::string data;
    for (std::string_view text : {a, b, c}) {
        if (text.size() > kMaxPrefixedText) {
            path.clear();
            return false;
        }
        data += static_cast<char>('0' + text.size() / 10);
        data += static_cast<char>('0' + text.size() % 10);
        data += text;
    }
    return buildActionPath(kActionRemoveGame, data, path);
}
