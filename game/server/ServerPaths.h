#pragma once
// Request paths for the web server's two scripts: the game list and the
// numbered actions of the server script. Every builder returns false and
// leaves `path` empty when the result would not fit kMaxPathLength, so a cut
// query never reaches the server.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kMaxPathLength = 511;
// Texts of action 41 carry a two-digit length, so none may be longer.
inline constexpr size_t kMaxPrefixedText = 99;

inline constexpr const char* kGameListScript = "/cgi-bin/gameconnect.cgi?";
inline constexpr const char* kServerScript = "/cgi-bin/skimmerdash.cgi?";

inline constexpr int kActionVersionCheck = 1;
inline constexpr int kActionRemoveGame = 41;

// Letters, digits, '-', '.' and '_' are copied; every other byte, those above
// 127 and control bytes included, becomes '%' and two lower-case hex digits
// ("a b" gives "a%20b", ";" gives "%3b").
std::string escapeQueryData(std::string_view text);

// "addr=%s&id=%s&players=%d&time=%d" after the game-list script. The address
// and identifier are escaped too; the padded address and "skimdash" come
// through unchanged.
bool buildGameListPath(std::string& path, std::string_view address, std::string_view gameId,
                       int players, int time);

// "action=%d&data=%s" after the server script, with the data escaped.
bool buildActionPath(int action, std::string_view data, std::string& path);

// Action 1 with the program version as decimal text.
bool buildVersionCheckPath(std::string& path, int32_t version);

// Action 41: each text preceded by its length as two decimal digits. False
// when a text is longer than kMaxPrefixedText.
bool buildRemoveGamePath(std::string& path, std::string_view a, std::string_view b,
                         std::string_view c);
