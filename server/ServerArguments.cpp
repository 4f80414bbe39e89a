#include "server/ServerArguments.h"

#include "game/server/ServerAddress.h"
#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"

namespace gameserver {

std::string usageText() {
    return "usage: skimmerdash-server [--port N] [--bind ADDRESS] [--version N] [--installer //host/path/file]\n"
           "                          [--use-peer-address]\n"
           "  --port N            TCP port to listen on (default 80; 0: any free port)\n"
           "  --bind ADDRESS      IPv4 address to listen on (default 0.0.0.0: every interface)\n"
           "  --version N         newest version announced to the game (default " +
           std::to_string(kProgramVersion) +
           ", that is 1.02)\n"
           "  --installer ADDR    address of the newest version's installer (default none)\n"
           "  --use-peer-address  list each host by the address its request came from\n";
}

bool parseServerArguments(const std::vector<std::string>& args, ServerConfig& config, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            config.help = true;
            continue;
        }
        if (option == "--use-peer-address") {
            config.scripts.usePeerAddress = true;
            continue;
        }
        if (option != "--port" && option != "--bind" && option != "--version" && option != "--installer") {
            error = "unknown option '" + escapeForLog(option, 64) + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        int64_t number = 0;
        if (option == "--port") {
            if (!parseDecimal(value, 0, 65535, number) || value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--port needs a number 0 to 65535";
                return false;
            }
            config.web.bind.port = static_cast<uint16_t>(number);
        } else if (option == "--bind") {
            if (!parsePaddedAddress(value, config.web.bind.ip)) {
                error = "--bind needs a dotted IPv4 address such as 127.0.0.1";
                return false;
            }
        } else if (option == "--version") {
            if (!parseDecimal(value, 0, INT32_MAX, number) ||
                value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--version needs a whole number such as 102 (for 1.02)";
                return false;
            }
            config.scripts.newestVersion = static_cast<int32_t>(number);
        } else {
            InstallerLocation location;
            if (value.size() > kMaxInstallerAddress || !splitInstallerAddress(value, location)) {
                error = "--installer needs an address of the form //host/path/file (or scheme://host/path/file) "
                        "with a plain file name";
                return false;
            }
            config.scripts.installerAddress = value;
        }
    }
    return true;
}

}  // namespace gameserver
