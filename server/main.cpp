// skimmerdash-server: the game list and the server script on one port. One
// line per request goes to standard output; SIGINT and SIGTERM end it.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game/server/ServerAddress.h"
#include "server/GameList.h"
#include "server/RequestHandler.h"
#include "server/ServerArguments.h"
#include "server/WebServer.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

void writeLine(std::FILE* to, const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(to, "%s %s\n", stamp, text.c_str());
    std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gameserver;
    ServerConfig config;
    std::string error;
    if (!parseServerArguments(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
        std::fprintf(stderr, "skimmerdash-server: %s\n%s", error.c_str(), usageText().c_str());
        return 2;
    }
    if (config.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    // A log reader that goes away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    const auto start = std::chrono::steady_clock::now();
    auto clock = [start] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    GameList games(static_cast<int64_t>(std::time(nullptr)));
    RequestHandler handler(games, config.scripts);
    WebServer server(handler, config.web, clock, [](const std::string& line) { writeLine(stdout, line); });
    if (!server.open(error)) {
        std::string hint = config.web.bind.port != 0 && config.web.bind.port < 1024
                               ? " (ports below 1024 need privileges; try --port 8080)"
                               : "";
        std::fprintf(stderr, "skimmerdash-server: cannot listen on %s:%u: %s%s\n",
                     dottedAddress(config.web.bind.ip).c_str(), config.web.bind.port, error.c_str(), hint.c_str());
        return 1;
    }
    writeLine(stdout, "listening on " + dottedAddress(config.web.bind.ip) + ":" + std::to_string(server.port()) +
                          ", newest version " + std::to_string(config.scripts.newestVersion) + ", installer " +
                          (config.scripts.installerAddress.empty() ? "none" : config.scripts.installerAddress) +
                          (config.scripts.usePeerAddress ? ", hosts listed by the address their request came from"
                                                         : ", hosts listed by the address they send"));
    while (!stopSignal) server.step(250);
    server.close();
    writeLine(stdout, std::string("stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM"));
    return 0;
}
