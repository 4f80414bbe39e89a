#pragma once
// The start-up screen's version check and update, as plain functions: the
// status texts it shows, the reading of the version reply, the decision it
// leads to, and the split of the installer's address.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/server/ServerReplies.h"

// Shown while the check runs: "Checking version." and 0-4 further dots, one
// more every 500 ms of the screen's time.
std::string checkingVersionText(uint32_t msSinceEnter);
// "Version check failed: %s\nStarting program locally...".
std::string versionCheckFailedText(std::string_view status);
// "Downloading update...%d of %d kb", or "...%d kb" without a content length.
std::string downloadProgressText(int32_t bytesReceived, int32_t contentLength);

inline constexpr const char* kInvalidLocationText =
    "Error: The location of the new version was not valid.";
inline constexpr const char* kExecuteErrorText = "There was an error executing the downloaded file.";
// The reasons given to versionCheckFailedText when no request is made or the
// reply cannot be read.
inline constexpr const char* kNoServerStatus = "No server is set (Server Host is empty).";
inline constexpr const char* kBadVersionReplyStatus = "The server's version reply could not be read.";

enum class VersionDecision {
    Current,  // the program is as new as the server's version or newer: go on
    Newer,    // download the installer at VersionReply::installerAddress
    Failed,   // the reply is unreadable: the check has failed
};

VersionDecision decideVersion(std::string_view replyBody, int32_t programVersion, VersionReply& reply);

// Request limits; the path leaves room for the signature's ".sig".
inline constexpr size_t kMaxInstallerHost = 127;
inline constexpr size_t kMaxInstallerPath = 507;

struct InstallerLocation {
    std::string host;
    uint16_t port = 0;  // 0: the address named none; the caller's server port applies
    std::string path;   // from the '/' after the host, query included
    std::string fileName;
};

// A name that can only land inside the download folder: not empty, not "."
// or "..", no '/', '\\', ':' or control byte, no leading '-' or '.', at most
// 255 bytes.
bool plainFileName(std::string_view name);

// scheme "//" host [":" port] "/" path. The host runs from after the first
// "//" to the next '/'; the file name is what follows the last '/'. False
// when a part is missing, the host or path holds a blank or control byte, the
// port is not 1..65535, a part is over its limit, or the file name is not
// plain.
bool splitInstallerAddress(std::string_view address, InstallerLocation& location);
