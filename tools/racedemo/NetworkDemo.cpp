#include "tools/racedemo/NetworkDemo.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine/system/Globals.h"
#include "engine/ui/ScreenHost.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/physics/PhysicsScene.h"
#include "game/race/NetworkRace.h"
#include "platform/net/Socket.h"

namespace {

// The client waits this long for the host, the host for its client.
constexpr int kConnectWaitMs = 30000;

class NetworkDemo final : public NetworkRace {
public:
    explicit NetworkDemo(const NetworkDemoOptions& options) : options_(options) {}

    void update() override {
        NetworkRace::update();
        if (!theScreenHost || !scene) return;
        const uint32_t now = theScreenHost->now();
        if (startMs_ == 0) startMs_ = lastPrintMs_ = now;
        if (now - lastPrintMs_ >= 1000) {
            lastPrintMs_ += 1000;
            print("second");
        }
        if (options_.seconds > 0 && now - startMs_ >= static_cast<uint32_t>(options_.seconds) * 1000u) done = 1;
    }

    void print(const char* what) {
        const int peer = ownIndex == 0 ? 1 : 0;
        std::printf("racedemo: %s %u: step %d, peer step %d, position error %.3f (max %.3f), "
                    "sent %d, received %d, dropped %d, relayed %d%s\n",
                    what, (lastPrintMs_ - startMs_) / 1000, scene ? scene->stepCounter() : 0,
                    lastInputStamp[static_cast<size_t>(peer)], static_cast<double>(positionError),
                    static_cast<double>(maxPositionError), counts.sent, counts.received, counts.dropped,
                    counts.relayed, isHost && ownIndex != 0 ? ", took over" : "");
        std::fflush(stdout);
    }

private:
    NetworkDemoOptions options_;
    uint32_t startMs_ = 0, lastPrintMs_ = 0;
};

bool waitFor(NetworkRace& race, bool host) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (host) {
            race.accept();
            if (race.clientCount > 0) return true;
        } else if (race.sendWithTimeout(0, NetMsg(NETMSG_AVATAR_LINE, 1), 1000) && race.hasHost()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

int runNetworkDemo(const NetworkDemoOptions& options) {
    auto race = std::make_unique<NetworkDemo>(options);
    race->trackPositionError = true;
    race->saveSettings = false;
    if (options.host) {
        if (!race->openHost(options.port, net::kAnyIp)) {
            std::fprintf(stderr, "racedemo: cannot host: %s\n", race->lastError().c_str());
            return 1;
        }
        std::printf("racedemo: host listening on port %u\n", race->listenPort());
        std::fflush(stdout);
        race->ownIndex = 0;
    } else {
        net::Address address;
        const size_t colon = options.address.rfind(':');
        const std::string name = colon == std::string::npos ? options.address : options.address.substr(0, colon);
        const int port = colon == std::string::npos ? 4001 : std::atoi(options.address.c_str() + colon + 1);
        if (port <= 0 || port > 65535 || !net::resolveHost(name, static_cast<uint16_t>(port), address)) {
            std::fprintf(stderr, "racedemo: no host %s\n", options.address.c_str());
            return 1;
        }
        if (!race->openClient(address)) {
            std::fprintf(stderr, "racedemo: cannot connect: %s\n", race->lastError().c_str());
            return 1;
        }
        race->ownIndex = 1;
    }
    if (!waitFor(*race, options.host)) {
        std::fprintf(stderr, "racedemo: no %s within %d s\n", options.host ? "client" : "host", kConnectWaitMs / 1000);
        return 1;
    }
    race->playerCount = 2;
    race->cameraPilot = race->ownIndex;
    race->setPilot(0, -1, "Pilot 1");
    race->setPilot(1, -1, "Pilot 2");
    race->ownByComputerPilot = options.computerPilot;
    const int32_t result = race->run();
    if (result < 0) {
        std::fprintf(stderr, "racedemo: %s\n", race->error().empty() ? "the race did not start" : race->error().c_str());
        return 1;
    }
    race->print("end");
    return 0;
}
