#pragma once
// The game list: which machine hosts the current game of each game
// identifier. Time is passed in (milliseconds of a clock that never goes
// back), so the matching runs the same under a scripted clock as under the
// real one; nothing here touches a socket.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

// Bounds for a server that faces a network: a flood of callers can fill the
// list, never grow it.
inline constexpr size_t kMaxGames = 1024;
// A game is forgotten this long after its wait has ended.
inline constexpr int64_t kForgetAfterMs = 10000;

inline constexpr int kMinGamePlayers = 2;
inline constexpr int kMaxGamePlayers = 6;
inline constexpr int kMinWaitSeconds = 1;
inline constexpr int kMaxWaitSeconds = 300;
inline constexpr size_t kMaxGameIdLength = 64;

struct JoinRequest {
    std::string gameId;
    uint32_t hostIp = 0;  // the address listed when the caller opens a game
    uint32_t peerIp = 0;  // where the request came from
    int players = kMaxGamePlayers;  // most players in one game, kMinGamePlayers..kMaxGamePlayers
    int waitSeconds = 30;           // a game takes joiners this long after it opened
};

struct JoinResult {
    bool listed = false;   // false: the list is full and no game was opened
    int playerCount = 0;   // players in the game including the caller; 1: the caller hosts
    uint32_t hostIp = 0;
    int32_t timestamp = 0;  // when the game opened, whole seconds
};

class GameList {
public:
    // `epochSeconds`: the wall-clock time at clock time 0, for the timestamps.
    explicit GameList(int64_t epochSeconds = 0);

    // The caller joins the newest game of its identifier when that game
    // opened less than waitSeconds ago and has fewer than `players` players;
    // otherwise it opens a new game and hosts it.
    JoinResult join(const JoinRequest& request, int64_t nowMs);

    // Removes the newest listing of `gameId` that was opened from `peerIp`
    // (and, when `hostIp` is given, lists that host): only the machine that
    // opened a listing can take it down. False when none matches.
    bool remove(std::string_view gameId, std::optional<uint32_t> hostIp, uint32_t peerIp, int64_t nowMs);

    // Drops the games whose wait ended more than kForgetAfterMs ago.
    void forgetOld(int64_t nowMs);

    size_t size() const { return games_.size(); }

private:
    struct Game {
        std::string id;
        uint32_t hostIp = 0;
        uint32_t openerIp = 0;
        int64_t openedMs = 0;
        int64_t waitMs = 0;
        int playerCount = 0;
        int32_t timestamp = 0;
    };

    int32_t timestampAt(int64_t ms) const;

    int64_t epochSeconds_ = 0;
    std::vector<Game> games_;  // oldest first
};

}  // namespace gameserver
