// Matching callers into games, on a scripted clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/GameList.h"

namespace {

using gameserver::GameList;
using gameserver::JoinRequest;
using gameserver::JoinResult;

constexpr uint32_t ip(int d) { return 0x0A000000u | static_cast<uint32_t>(d); }  // 10.0.0.d

// One call to the list and the answer expected. A removal expects
// playerCount 1 when it removed a listing and 0 when it did not.
struct Step {
    const char* what;
    int64_t atMs;
    bool removal;
    std::string id;
    int caller;  // 10.0.0.caller names and sends the request
    int players;
    int waitSeconds;
    int expectedCount;
    int expectedHost;
};

void runSteps(const std::vector<Step>& steps) {
    GameList list(1000);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.removal) {
            EXPECT_EQ(list.remove(s.id, std::nullopt, ip(s.caller), s.atMs), s.expectedCount == 1);
            continue;
        }
        JoinResult r = list.join(JoinRequest{s.id, ip(s.caller), ip(s.caller), s.players, s.waitSeconds}, s.atMs);
        ASSERT_TRUE(r.listed);
        EXPECT_EQ(r.playerCount, s.expectedCount);
        EXPECT_EQ(r.hostIp, ip(s.expectedHost));
    }
}

TEST(GameList, CallersFillGamesOfTheirIdentifierInTurn) {
    runSteps({
        {"the first caller hosts", 0, false, "skimdash", 1, 6, 30, 1, 1},
        {"the second joins the first", 1000, false, "skimdash", 2, 6, 30, 2, 1},
        {"another identifier never shares", 1500, false, "other", 9, 6, 30, 1, 9},
        {"third", 2000, false, "skimdash", 3, 6, 30, 3, 1},
        {"fourth", 2000, false, "skimdash", 4, 6, 30, 4, 1},
        {"fifth", 2000, false, "skimdash", 5, 6, 30, 5, 1},
        {"sixth fills it", 29999, false, "skimdash", 6, 6, 30, 6, 1},
        {"the seventh opens a new game", 29999, false, "skimdash", 7, 6, 30, 1, 7},
        {"and the eighth joins that one", 30500, false, "skimdash", 8, 6, 30, 2, 7},
        {"the other identifier's game is still its own", 2000, false, "other", 10, 6, 30, 2, 9},
    });
}

TEST(GameList, AGameTakesJoinersOnlyWithinTheCallersTime) {
    runSteps({
        {"host", 0, false, "skimdash", 1, 6, 30, 1, 1},
        {"just inside 30 s", 29999, false, "skimdash", 2, 6, 30, 2, 1},
        {"at 30 s a new game opens", 59999, false, "skimdash", 3, 6, 30, 1, 3},
        {"a caller allowing 5 s joins a game 4 s old", 63999, false, "skimdash", 4, 6, 5, 2, 3},
        {"but not one 5 s old", 64999, false, "skimdash", 5, 6, 5, 1, 5},
        {"two players at most: the second joins", 65000, false, "skimdash", 6, 2, 30, 2, 5},
        {"the third opens a game of its own", 65000, false, "skimdash", 7, 2, 30, 1, 7},
    });
}

TEST(GameList, RemovalTakesTheCallersListingDown) {
    runSteps({
        {"host", 0, false, "skimdash", 1, 6, 30, 1, 1},
        {"another machine cannot remove it", 100, true, "skimdash", 2, 0, 0, 0, 0},
        {"nor the host under another identifier", 100, true, "other", 1, 0, 0, 0, 0},
        {"the host removes it", 200, true, "skimdash", 1, 0, 0, 1, 0},
        {"so the next caller is a host again", 300, false, "skimdash", 2, 6, 30, 1, 2},
        {"a second removal finds nothing of the first host", 400, true, "skimdash", 1, 0, 0, 0, 0},
    });
}

TEST(GameList, TimestampsAreWholeSecondsFromTheEpochGiven) {
    GameList list(1000);
    EXPECT_EQ(list.join(JoinRequest{"a", ip(1), ip(1), 6, 30}, 2999).timestamp, 1002);
    EXPECT_EQ(list.join(JoinRequest{"a", ip(2), ip(2), 6, 30}, 9000).timestamp, 1002);
    GameList late(int64_t{1} << 40);
    EXPECT_EQ(late.join(JoinRequest{"a", ip(1), ip(1), 6, 30}, 0).timestamp, INT32_MAX);
}

TEST(GameList, IsBoundedAndForgetsGamesAfterTheirWait) {
    GameList list;
    for (size_t i = 0; i < gameserver::kMaxGames; ++i)
        ASSERT_TRUE(list.join(JoinRequest{"id" + std::to_string(i), ip(1), ip(1), 6, 30}, 0).listed);
    EXPECT_EQ(list.size(), gameserver::kMaxGames);
    // Full: a new game cannot be opened, but the open ones still take joiners.
    EXPECT_FALSE(list.join(JoinRequest{"new", ip(2), ip(2), 6, 30}, 1000).listed);
    EXPECT_EQ(list.join(JoinRequest{"id7", ip(2), ip(2), 6, 30}, 1000).playerCount, 2);

    // 30 s of waiting and 10 s more: still kept just before, forgotten at 40 s.
    EXPECT_FALSE(list.join(JoinRequest{"new", ip(2), ip(2), 6, 30}, 39999).listed);
    JoinResult after = list.join(JoinRequest{"new", ip(2), ip(2), 6, 30}, 40000);
    EXPECT_TRUE(after.listed);
    EXPECT_EQ(after.playerCount, 1);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
