// Requests as the server reads them off a connection: the head reader must
// stay inside its bounds, and every answer must be a whole reply whose log
// note cannot break a log line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/GameList.h"
#include "server/Query.h"
#include "server/RequestHandler.h"
#include "server/RequestReader.h"

namespace {

void checkReply(const gameserver::HttpReply& reply) {
    if (reply.status != 200 && reply.status != 400 && reply.status != 404 && reply.status != 405 &&
        reply.status != 414 && reply.status != 431)
        std::abort();
    if (reply.body.empty()) std::abort();
    for (char ch : reply.note)
        if (ch < 0x20 || ch == 0x7F) std::abort();
    std::string text = gameserver::replyText(reply);
    std::string length = "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (text.find(length) == std::string::npos || text.size() < reply.body.size() ||
        text.compare(text.size() - reply.body.size(), reply.body.size(), reply.body) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    // The first byte chooses how the input is cut into received pieces.
    size_t piece = size > 0 ? static_cast<size_t>(data[0] % 16) + 1 : 1;
    gameserver::RequestReader reader;
    for (size_t at = 0; at < input.size(); at += piece) reader.feed(input.substr(at, piece));
    if (reader.requestLine().size() > gameserver::kMaxRequestLine) std::abort();

    gameserver::GameList games(1700000000);
    gameserver::ScriptSettings settings;
    settings.installerAddress = "//127.0.0.1/files/setup.sh";
    gameserver::RequestHandler handler(games, settings);
    // The request line as read, and each line of the input as a request line
    // of its own, twice so that the second call can join the first's game.
    checkReply(handler.handle(reader.requestLine(), 0x7F000001u, 0));
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        std::string_view line =
            input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        checkReply(handler.handle(line, 0x7F000001u, 1000));
        checkReply(handler.handle(line, 0x7F000002u, 2000));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (games.size() > gameserver::kMaxGames) std::abort();

    gameserver::Query query;
    std::string why;
    if (query.parse(input, why)) {
        for (const char* name : {"addr", "id", "players", "time", "action", "data"}) {
            auto value = query.value(name);
            if (value && (value->size() > gameserver::kMaxQueryValue || gameserver::hasControlByte(*value)))
                std::abort();
        }
    }
    return 0;
}
