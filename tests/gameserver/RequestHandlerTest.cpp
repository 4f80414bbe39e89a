// The server's answers read by the game's own request builders and reply
// readers, and the refusals of malformed requests.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/GameSettings.h"
#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"
#include "server/RequestHandler.h"

namespace {

using gameserver::GameList;
using gameserver::HttpReply;
using gameserver::RequestHandler;
using gameserver::ScriptSettings;

constexpr uint32_t kPeer = 0xC0A80105u;  // 192.168.1.5

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.0"; }

std::string gameListPath(const char* address) {
    std::string padded = address, path;
    EXPECT_TRUE(padAddress(padded));
    EXPECT_TRUE(buildGameListPath(path, padded, "skimdash", 6, 30));
    return path;
}

TEST(RequestHandler, TheLobbyReadsTheGameList) {
    GameList games(1700000000);
    RequestHandler handler(games, ScriptSettings{});

    HttpReply first = handler.handle(get(gameListPath("10.0.0.1")), kPeer, 0);
    ASSERT_EQ(first.status, 200);
    GameListReply reply;
    ASSERT_EQ(readGameListReply(first.body, reply), GameListResult::Ok) << first.body;
    EXPECT_EQ(reply.players, 1);
    EXPECT_EQ(reply.hostIp, 0x0A000001u);
    EXPECT_EQ(reply.timestamp, 1700000000);
    EXPECT_NE(first.body[0], '0');

    HttpReply second = handler.handle(get(gameListPath("10.0.0.2")), kPeer + 1, 2500);
    ASSERT_EQ(readGameListReply(second.body, reply), GameListResult::Ok) << second.body;
    EXPECT_EQ(reply.players, 2);
    EXPECT_EQ(reply.hostIp, 0x0A000001u);
    EXPECT_EQ(reply.hostAddress, "10.0.0.1");
    EXPECT_EQ(reply.timestamp, 1700000000);
}

TEST(RequestHandler, PeerAddressModeListsWhereTheRequestCameFrom) {
    GameList games;
    ScriptSettings settings;
    settings.usePeerAddress = true;
    RequestHandler handler(games, settings);
    handler.handle(get(gameListPath("127.0.0.1")), kPeer, 0);
    GameListReply reply;
    ASSERT_EQ(readGameListReply(handler.handle(get(gameListPath("127.0.0.1")), kPeer + 1, 10).body, reply),
              GameListResult::Ok);
    EXPECT_EQ(reply.players, 2);
    EXPECT_EQ(reply.hostIp, kPeer);
}

TEST(RequestHandler, TheStartUpScreenReadsTheVersion) {
    GameList games;
    EXPECT_EQ(gameserver::kProgramVersion, GameSettings{}.version);
    std::string path;
    ASSERT_TRUE(buildVersionCheckPath(path, 102));

    ScriptSettings newer;
    newer.newestVersion = 103;
    newer.installerAddress = "//games.example.net/files/setup.sh";
    RequestHandler handler(games, newer);
    HttpReply reply = handler.handle(get(path), kPeer, 0);
    ASSERT_EQ(reply.status, 200);
    VersionReply version;
    ASSERT_EQ(decideVersion(reply.body, 102, version), VersionDecision::Newer) << reply.body;
    InstallerLocation location;
    ASSERT_TRUE(splitInstallerAddress(version.installerAddress, location));
    EXPECT_EQ(location.host, "games.example.net");
    EXPECT_EQ(location.fileName, "setup.sh");

    ScriptSettings current;
    current.installerAddress = newer.installerAddress;
    RequestHandler same(games, current);
    EXPECT_EQ(decideVersion(same.handle(get(path), kPeer, 0).body, 102, version), VersionDecision::Current);

    // Without an installer the third line is empty.
    RequestHandler none(games, ScriptSettings{});
    EXPECT_EQ(none.handle(get(path), kPeer, 0).body, "1\n102\n\n");
}

TEST(RequestHandler, TheLobbysRemovalTakesItsListingDown) {
    GameList games;
    RequestHandler handler(games, ScriptSettings{});
    handler.handle(get(gameListPath("10.0.0.1")), kPeer, 0);
    std::string removal;
    ASSERT_TRUE(buildRemoveGamePath(removal, "Pilot 1", "skimdash", ""));

    HttpReply other = handler.handle(get(removal), kPeer + 1, 100);
    EXPECT_EQ(other.body[0], '0') << "only the machine that opened the listing removes it";
    HttpReply done = handler.handle(get(removal), kPeer, 100);
    EXPECT_EQ(done.body, "1");
    EXPECT_EQ(done.note, "removed \"skimdash\" for pilot \"Pilot 1\"");

    GameListReply reply;
    ASSERT_EQ(readGameListReply(handler.handle(get(gameListPath("10.0.0.2")), kPeer + 1, 200).body, reply),
              GameListResult::Ok);
    EXPECT_EQ(reply.players, 1);
    EXPECT_EQ(reply.hostIp, 0x0A000002u);

    std::string byAddress;
    ASSERT_TRUE(buildRemoveGamePath(byAddress, "Pilot 2", "skimdash", "10.0.0.9"));
    EXPECT_EQ(handler.handle(get(byAddress), kPeer + 1, 300).body[0], '0') << "another host's address";
    ASSERT_TRUE(buildRemoveGamePath(byAddress, "Pilot 2", "skimdash", "010.000.000.002"));
    EXPECT_EQ(handler.handle(get(byAddress), kPeer + 1, 300).body, "1");
}

TEST(RequestHandler, RefusesMalformedRequests) {
    GameList games;
    RequestHandler handler(games, ScriptSettings{});
    const std::string list = "/cgi-bin/gameconnect.cgi";
    const std::string script = "/cgi-bin/skimmerdash.cgi";
    struct Case {
        std::string line;
        int status;
        std::string body;  // the start of the body
    } cases[] = {
        {get(list), 200, "0The request has no query."},
        {get(list + "?"), 200, "0The request has no query."},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=6"), 200, "0The field 'time' is missing."},
        {get(list + "?id=skimdash&players=6&time=30"), 200, "0The field 'addr' is missing."},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=0&time=30"), 200, "0The number of players must be 2 to 6."},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=99&time=30"), 200, "0The number of players must be 2 to 6."},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=1&time=30"), 200, "0The number of players must be 2 to 6."},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=6&time=0"), 200, "0The waiting time must be 1 to 300"},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=6&time=301"), 200, "0The waiting time must be 1 to 300"},
        {get(list + "?addr=10.0.0.1&id=skimdash&players=6x&time=30"), 200, "0The number of players"},
        {get(list + "?addr=010.000.000.256&id=skimdash&players=6&time=30"), 200, "0The address 'addr'"},
        {get(list + "?addr=localhost&id=skimdash&players=6&time=30"), 200, "0The address 'addr'"},
        {get(list + "?addr=10.0.0.1&id=&players=6&time=30"), 200, "0The game identifier 'id'"},
        {get(list + "?addr=10.0.0.1&id=" + std::string(65, 'x') + "&players=6&time=30"), 200, "0The game identifier"},
        {get(list + "?addr=10.0.0.1&id=a%0d%0ab&players=6&time=30"), 200, "0The value of 'id' holds a control"},
        {get(script + "?action=1"), 200, "0The field 'data' is missing."},
        {get(script + "?action=1&data=abc"), 200, "0The version is not a number."},
        {get(script + "?action=2&data=102"), 200, "0Unknown action."},
        {get(script + "?action=x&data=102"), 200, "0The action is not a number."},
        {get(script + "?action=41&data=07Pilot%20108skimdash"), 200, "0The removal data is malformed."},
        {get(script + "?action=41&data=99ab"), 200, "0The removal data is malformed."},
        {get(script + "?action=41&data=01a01b01c1"), 200, "0The removal data is malformed."},
        {get(script + "?action=41&data=01a01b04host"), 200, "0The removal address"},
        {get("/cgi-bin/other.cgi?action=1&data=102"), 404, "Not found."},
        {get("/"), 404, "Not found."},
        {"POST " + script + "?action=1&data=102 HTTP/1.0", 405, "Only GET"},
        {"GET " + script + "?action=1&data=102", 400, "Bad request."},
        {"GET  /x HTTP/1.0", 400, "Bad request."},
        {"GET /x HTTP/2.0", 400, "Bad request."},
        {"GET /x\x01y HTTP/1.0", 400, "Bad request."},
        {"", 400, "Bad request."},
    };
    for (const Case& c : cases) {
        HttpReply reply = handler.handle(c.line, kPeer, 0);
        EXPECT_EQ(reply.status, c.status) << c.line;
        EXPECT_EQ(reply.body.substr(0, c.body.size()), c.body) << c.line;
    }
    EXPECT_EQ(games.size(), 0u);
}

TEST(RequestHandler, RepliesCarryTheirLengthAndLogTextIsEscaped) {
    HttpReply reply{200, "1\n2\n", "note"};
    EXPECT_EQ(gameserver::replyText(reply),
              "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\nConnection: close\r\n\r\n1\n2\n");
    EXPECT_EQ(gameserver::escapeForLog("a\"b\\c\r\nd\x7f\xff"), "a\\\"b\\\\c\\x0d\\x0ad\\x7f\\xff");
    EXPECT_EQ(gameserver::escapeForLog("abcdef", 3), "abc...");

    GameList games;
    RequestHandler handler(games, ScriptSettings{});
    std::string path;
    ASSERT_TRUE(buildGameListPath(path, "10.0.0.1", "say \"hi\" \\ \xff", 6, 30));
    EXPECT_EQ(handler.handle(get(path), kPeer, 0).note,
              "opened \"say \\\"hi\\\" \\\\ \\xff\" as player 1, host 10.0.0.1");
}

}  // namespace
