#include "game/server/VersionCheck.h"

namespace {

bool cleanRequestText(std::string_view text) {
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

std::string checkingVersionText(uint32_t msSinceEnter) {
    return "Checking version." + std::string((msSinceEnter / 500) % 5, '.');
}

std::string versionCheckFailedText(std::string_view status) {
    return "Version check failed: " + std::string(status) + "\nStarting program locally...";
}

std::string downloadProgressText(int32_t bytesReceived, int32_t contentLength) {
    std::string text = "Downloading update..." + std::to_string(bytesReceived / 1024);
    if (contentLength > 0) text += " of " + std::to_string(contentLength / 1024);
    return text + " kb";
}

VersionDecision decideVersion(std::string_view replyBody, int32_t programVersion, VersionReply& reply) {
    VersionReply read;
    if (!readVersionReply(replyBody, read)) return VersionDecision::Failed;
    reply = read;
    return read.newestVersion > programVersion ? VersionDecision::Newer : VersionDecision::Current;
}

bool plainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    if (name[0] == '-' || name[0] == '.') return false;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

bool splitInstallerAddress(std::string_view address, InstallerLocation& location) {
    size_t slashes = address.find("//");
    if (slashes == std::string_view::npos) return false;
    size_t hostStart = slashes + 2;
    size_t pathStart = address.find('/', hostStart);
    if (pathStart == std::string_view::npos) return false;
    std::string_view host = address.substr(hostStart, pathStart - hostStart);
    std::string_view path = address.substr(pathStart);
    std::string_view fileName = path.substr(path.rfind('/') + 1);

    uint16_t port = 0;
    size_t colon = host.rfind(':');
    if (colon != std::string_view::npos) {
        int64_t value = 0;
        std::string_view portText = host.substr(colon + 1);
        if (portText.empty() || portText.find_first_not_of("0123456789") != std::string_view::npos ||
            !parseDecimal(portText, 1, 65535, value))
            return false;
        port = static_cast<uint16_t>(value);
        host = host.substr(0, colon);
    }
    if (host.empty() || host.size() > kMaxInstallerHost || path.size() > kMaxInstallerPath) return false;
    if (!cleanRequestText(host) || !cleanRequestText(path) || !plainFileName(fileName))
        return false;
    location.host = std::string(host);
    location.port = port;
    location.path = std::string(path);
    location.fileName = std::string(fileName);
    return true;
}
