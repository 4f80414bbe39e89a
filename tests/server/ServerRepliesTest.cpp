#include <gtest/gtest.h>

#include <vector>

#include "game/server/ServerReplies.h"
#include "game/server/VersionCheck.h"

TEST(ServerReplies, ReadsLinesEndedByLineFeeds) {
    std::string_view line;
    ASSERT_TRUE(replyLine("a\r\nbb\nccc", 2, line));
    EXPECT_EQ(line, "bb");
    ASSERT_TRUE(replyLine("a\r\nbb\nccc", 1, line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(replyLine("a\r\nbb\nccc", 3, line));
    EXPECT_EQ(line, "ccc");
    EXPECT_FALSE(replyLine("a\r\nbb\nccc", 4, line));
    EXPECT_FALSE(replyLine("a\nb\n", 3, line));
    EXPECT_FALSE(replyLine("", 1, line));
    EXPECT_FALSE(replyLine("a", 0, line));
}

TEST(ServerReplies, DecimalsAreRangeChecked) {
    int64_t v = -7;
    EXPECT_TRUE(parseDecimal(" 102 ", 0, 1000, v));
    EXPECT_EQ(v, 102);
    EXPECT_TRUE(parseDecimal("-5", -10, 10, v));
    EXPECT_EQ(v, -5);
    for (const char* bad : {"", " ", "-", "1x", "x1", "1 2", "+3", "1001", "99999999999999999999", "1.5"})
        EXPECT_FALSE(parseDecimal(bad, 0, 1000, v)) << bad;
    EXPECT_EQ(v, -5);
}

TEST(ServerReplies, VersionReply) {
    VersionReply reply;
    ASSERT_TRUE(readVersionReply("ok\n103\nhttp://host/a/b/setup.sh\n", reply));
    EXPECT_EQ(reply.newestVersion, 103);
    EXPECT_EQ(reply.installerAddress, "http://host/a/b/setup.sh");
    ASSERT_TRUE(readVersionReply("ok\n102\n\n", reply));  // a server without an installer
    EXPECT_EQ(reply.newestVersion, 102);
    EXPECT_EQ(reply.installerAddress, "");

    const std::string bad[] = {
        "",
        "ok\n",
        "ok\n103\n",                      // no address line
        "ok\nabc\nhttp://h/x\n",          // version not a number
        "ok\n-1\nhttp://h/x\n",           // out of range
        "ok\n2147483648\nhttp://h/x\n",   // over 32 bits
        "ok\n103\nhttp://h/" + std::string(600, 'a') + "\n",
        "ok\n103\nhttp://h/x\n" + std::string(8200, 'z'),  // over the reply buffer
    };
    for (const std::string& body : bad) {
        VersionReply kept{7, "kept"};
        EXPECT_FALSE(readVersionReply(body, kept)) << body.substr(0, 40);
        EXPECT_EQ(kept.newestVersion, 7);
        EXPECT_EQ(kept.installerAddress, "kept");
    }
}

TEST(ServerReplies, GameListReply) {
    GameListReply reply;
    ASSERT_EQ(readGameListReply("x\n3\n010.000.000.001\n-17\n", reply), GameListResult::Ok);
    EXPECT_EQ(reply.players, 3);
    EXPECT_EQ(reply.hostIp, 0x0A000001u);
    EXPECT_EQ(reply.hostAddress, "010.000.000.001");
    EXPECT_EQ(reply.timestamp, -17);

    struct Case {
        const char* body;
        GameListResult result;
    } cases[] = {
        {"x\n", GameListResult::MissingLine2},
        {"x\n1\n", GameListResult::MissingLine3},
        {"x\n1\n10.0.0.1\n", GameListResult::MissingLine4},
        {"x\n0\n10.0.0.1\n5\n", GameListResult::BadPlayers},
        {"x\n7\n10.0.0.1\n5\n", GameListResult::BadPlayers},
        {"x\n2\nhost.example\n5\n", GameListResult::BadAddress},
        {"x\n2\n10.0.0.1\n4294967296\n", GameListResult::BadTimestamp},
    };
    for (const Case& c : cases) {
        GameListReply kept;
        kept.players = 9;
        EXPECT_EQ(readGameListReply(c.body, kept), c.result) << c.body;
        EXPECT_EQ(kept.players, 9);
    }
}

TEST(VersionCheck, StatusTexts) {
    EXPECT_EQ(checkingVersionText(0), "Checking version.");
    EXPECT_EQ(checkingVersionText(499), "Checking version.");
    EXPECT_EQ(checkingVersionText(500), "Checking version..");
    EXPECT_EQ(checkingVersionText(2000), "Checking version.....");
    EXPECT_EQ(checkingVersionText(2500), "Checking version.");
    EXPECT_EQ(versionCheckFailedText("Request timed out. Please try again."),
              "Version check failed: Request timed out. Please try again.\nStarting program locally...");
    EXPECT_EQ(downloadProgressText(5 * 1024 + 1023, 0), "Downloading update...5 kb");
    EXPECT_EQ(downloadProgressText(2048, 10 * 1024), "Downloading update...2 of 10 kb");
    EXPECT_EQ(downloadProgressText(0, -1), "Downloading update...0 kb");
    EXPECT_STREQ(kInvalidLocationText, "Error: The location of the new version was not valid.");
    EXPECT_STREQ(kExecuteErrorText, "There was an error executing the downloaded file.");
}

TEST(VersionCheck, DecidesFromTheReply) {
    VersionReply reply;
    EXPECT_EQ(decideVersion("ok\n102\nhttp://h/setup.sh\n", 102, reply), VersionDecision::Current);
    EXPECT_EQ(decideVersion("ok\n101\nhttp://h/setup.sh\n", 102, reply), VersionDecision::Current);
    EXPECT_EQ(decideVersion("ok\n103\nhttp://h/a/b/setup.sh\n", 102, reply), VersionDecision::Newer);
    EXPECT_EQ(reply.installerAddress, "http://h/a/b/setup.sh");
    EXPECT_EQ(decideVersion("ok\n103\n", 102, reply), VersionDecision::Failed);
    EXPECT_EQ(decideVersion("garbage", 102, reply), VersionDecision::Failed);

    // A newer version whose address has no "//" is not a location.
    ASSERT_EQ(decideVersion("ok\n103\nhost/setup.sh\n", 102, reply), VersionDecision::Newer);
    InstallerLocation location;
    EXPECT_FALSE(splitInstallerAddress(reply.installerAddress, location));
}

TEST(VersionCheck, SplitsTheInstallerAddress) {
    InstallerLocation location;
    ASSERT_TRUE(splitInstallerAddress("http://files.example/a/b/setup.sh", location));
    EXPECT_EQ(location.host, "files.example");
    EXPECT_EQ(location.port, 0);
    EXPECT_EQ(location.path, "/a/b/setup.sh");
    EXPECT_EQ(location.fileName, "setup.sh");

    ASSERT_TRUE(splitInstallerAddress("x://127.0.0.1:8080/setup-1.03.run", location));
    EXPECT_EQ(location.host, "127.0.0.1");
    EXPECT_EQ(location.port, 8080);
    EXPECT_EQ(location.path, "/setup-1.03.run");

    for (const char* bad : {
             "", "http:/host/setup.sh", "http://host", "http:///setup.sh", "http://host/",
             "http://host/a/", "http://host/.", "http://host/..", "http://host/a\\b", "http://host/c:x",
             "http://host/-rf", "http://host/.hidden", "http://host/a b", "http://ho st/a",
             "http://host/a\r\nX: y", "http://host:0/a", "http://host:70000/a", "http://host:/a",
             "http://host:8x/a"})
        EXPECT_FALSE(splitInstallerAddress(bad, location)) << bad;
    EXPECT_FALSE(splitInstallerAddress("http://" + std::string(128, 'h') + "/a", location));
    EXPECT_FALSE(splitInstallerAddress("http://h/" + std::string(507, 'a'), location));
}

TEST(VersionCheck, PlainFileNames) {
    for (const char* good : {"setup.sh", "a", "Setup 1.03.run", "x-y_z"}) EXPECT_TRUE(plainFileName(good)) << good;
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", "-x", ".x", std::string("a\x01"), std::string("a\x7f"),
                            std::string(256, 'a')})
        EXPECT_FALSE(plainFileName(bad)) << bad;
}
