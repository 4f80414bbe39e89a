#pragma once
// The command line of skimmerdash-server.
#include <string>
#include <vector>

#include "server/RequestHandler.h"
#include "server/WebServer.h"

namespace gameserver {

struct ServerConfig {
    WebServerOptions web;
    ScriptSettings scripts;
    bool help = false;
};

// Reads the arguments after the program name. False, with `error` set, for
// an unknown option, a missing or malformed value, or an installer address
// the game would refuse.
bool parseServerArguments(const std::vector<std::string>& args, ServerConfig& config, std::string& error);

std::string usageText();

}  // namespace gameserver
