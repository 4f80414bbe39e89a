// Reply bodies from the web server and the addresses and signatures they
// name: every reader must refuse or accept without reading past its input,
// and what it accepts must keep its stated bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/server/ServerAddress.h"
#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"
#include "platform/update/UpdateSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);

    VersionReply version;
    if (readVersionReply(body, version)) {
        // An empty address is a server without an installer.
        if (version.newestVersion < 0 || version.installerAddress.size() > kMaxInstallerAddress)
            std::abort();
        InstallerLocation location;
        if (splitInstallerAddress(version.installerAddress, location)) {
            if (!plainFileName(location.fileName) || location.host.empty() || location.path.empty() ||
                location.path[0] != '/' || location.host.size() > kMaxInstallerHost)
                std::abort();
            for (char c : location.host + location.path)
                if (static_cast<unsigned char>(c) <= ' ') std::abort();
        }
    }

    GameListReply game;
    if (readGameListReply(body, game) == GameListResult::Ok) {
        if (game.players < 1 || game.players > kMaxGamePlayers) std::abort();
        std::string padded = dottedAddress(game.hostIp);
        if (!padAddress(padded) || padded.size() != kPaddedAddressLength) std::abort();
    }

    InstallerLocation location;
    splitInstallerAddress(body, location);

    uint32_t ip = 0;
    if (parsePaddedAddress(body, ip) && body.size() > kPaddedAddressLength) std::abort();
    std::string address = body;
    if (padAddress(address) && address.size() != kPaddedAddressLength) std::abort();

    update::Signature signature{};
    if (update::parseSignatureText(body, signature) && update::signatureText(signature).size() > body.size() + 1)
        std::abort();
    return 0;
}
