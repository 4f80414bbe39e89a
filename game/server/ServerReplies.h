#pragma once
// Readers of the reply bodies the program relies on. Lines end with a line
// feed (a carriage return before it is dropped; the last line may end with
// the body). Every number is range-checked and every text bounded; a reply
// that breaks a rule is refused as a whole and the output is left alone.
#include <cstdint>
#include <string>
#include <string_view>

// The version reply is read from an 8192-byte buffer: at most 8191 characters.
inline constexpr size_t kVersionReplyCapacity = 8192;
inline constexpr size_t kMaxInstallerAddress = 511;
inline constexpr int kMaxGamePlayers = 6;

// Line `number` (1 = first) of `body`; false when the body has fewer lines.
bool replyLine(std::string_view body, int number, std::string_view& line);

// Optional blanks, an optional '-', decimal digits, optional blanks; false
// when anything else is there or the value lies outside [low, high].
bool parseDecimal(std::string_view text, int64_t low, int64_t high, int64_t& value);

struct VersionReply {
    int32_t newestVersion = 0;     // line 2, the program's units (102 = 1.02)
    std::string installerAddress;  // line 3: scheme "//" host "/" path
};

// Line 1 is ignored. False for a body over the buffer's size, a missing line
// 2 or 3, a version that is not a number 0..2147483647, or an address that is
// empty or longer than kMaxInstallerAddress.
bool readVersionReply(std::string_view body, VersionReply& reply);

struct GameListReply {
    int players = 0;          // line 2: 1..6, including the caller; 1 makes it host
    uint32_t hostIp = 0;      // line 3, read as a (padded) decimal address
    std::string hostAddress;  // line 3 as sent
    int32_t timestamp = 0;    // line 4
};

enum class GameListResult { Ok, MissingLine2, MissingLine3, MissingLine4, BadPlayers, BadAddress, BadTimestamp };

GameListResult readGameListReply(std::string_view body, GameListReply& reply);
