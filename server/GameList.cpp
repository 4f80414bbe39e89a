#include "server/GameList.h"

#include <algorithm>
#include <limits>

namespace gameserver {

GameList::GameList(int64_t epochSeconds) : epochSeconds_(epochSeconds) {}

int32_t GameList::timestampAt(int64_t ms) const {
    int64_t seconds = epochSeconds_ + ms / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

JoinResult GameList::join(const JoinRequest& request, int64_t nowMs) {
    forgetOld(nowMs);
    auto newest = std::find_if(games_.rbegin(), games_.rend(), [&](const Game& g) { return g.id == request.gameId; });
    if (newest != games_.rend() && nowMs - newest->openedMs < int64_t{request.waitSeconds} * 1000 &&
        newest->playerCount < request.players) {
        newest->playerCount += 1;
        return JoinResult{true, newest->playerCount, newest->hostIp, newest->timestamp};
    }
    if (games_.size() >= kMaxGames) return JoinResult{};
    Game game;
    game.id = request.gameId;
    game.hostIp = request.hostIp;
    game.openerIp = request.peerIp;
    game.openedMs = nowMs;
    game.waitMs = int64_t{request.waitSeconds} * 1000;
    game.playerCount = 1;
    game.timestamp = timestampAt(nowMs);
    games_.push_back(game);
    return JoinResult{true, 1, game.hostIp, game.timestamp};
}

bool GameList::remove(std::string_view gameId, std::optional<uint32_t> hostIp, uint32_t peerIp, int64_t nowMs) {
    forgetOld(nowMs);
    for (auto it = games_.rbegin(); it != games_.rend(); ++it) {
        if (it->id != gameId || it->openerIp != peerIp || (hostIp && it->hostIp != *hostIp)) continue;
        games_.erase(std::next(it).base());
        return true;
    }
    return false;
}

void GameList::forgetOld(int64_t nowMs) {
    std::erase_if(games_, [&](const Game& g) { return nowMs - g.openedMs >= g.waitMs + kForgetAfterMs; });
}

}  // namespace gameserver
