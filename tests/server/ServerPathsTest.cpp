#include <gtest/gtest.h>

#include "game/server/ServerAddress.h"
#include "game/server/ServerPaths.h"
#include "platform/net/LocalAddress.h"

TEST(ServerPaths, EscapesEverythingOutsideTheUnreservedSet) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a b", "a%20b"},
        {"x=1&y", "x%3d1%26y"},
        {"Az09-._", "Az09-._"},
        {"", ""},
        {";", "%3b"},
        {"~", "%7e"},
        {"\"#$%&'+,/:<>?@[\\]^`{|}", "%22%23%24%25%26%27%2b%2c%2f%3a%3c%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        // Control bytes and bytes above 127 keep two hex digits, so a CR or
        // LF can never reach the request line.
        {std::string("\r\n\x01\x7f\xe9", 5), "%0d%0a%01%7f%e9"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeQueryData(c.in), c.out) << c.in;
}

TEST(ServerPaths, BuildsTheRequestsOfBothScripts) {
    std::string path;
    ASSERT_TRUE(buildGameListPath(path, "010.000.000.001", "skimdash", 6, 30));
    EXPECT_EQ(path, "/cgi-bin/gameconnect.cgi?addr=010.000.000.001&id=skimdash&players=6&time=30");

    ASSERT_TRUE(buildVersionCheckPath(path, 102));
    EXPECT_EQ(path, "/cgi-bin/skimmerdash.cgi?action=1&data=102");

    ASSERT_TRUE(buildActionPath(7, "a b", path));
    EXPECT_EQ(path, "/cgi-bin/skimmerdash.cgi?action=7&data=a%20b");

    ASSERT_TRUE(buildRemoveGamePath(path, "Pilot 1", "skimdash", ""));
    EXPECT_EQ(path, "/cgi-bin/skimmerdash.cgi?action=41&data=07Pilot%20108skimdash00");
}

TEST(ServerPaths, RefusesWhatWouldNotFit) {
    std::string path = "old";
    EXPECT_FALSE(buildRemoveGamePath(path, std::string(100, 'a'), "skimdash", ""));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(buildRemoveGamePath(path, std::string(99, 'a'), "skimdash", ""));
    EXPECT_NE(path.find("&data=99aaa"), std::string::npos);

    // 26 + 12 + 161 * 3 = 521 characters: over the 511 the path may hold.
    path = "old";
    EXPECT_FALSE(buildActionPath(1, std::string(161, ' '), path));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(buildActionPath(1, std::string(157, ' '), path));
    EXPECT_LE(path.size(), kMaxPathLength);
}

TEST(ServerAddress, PadsDottedAddressesToFifteenCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"10.0.0.1", "010.000.000.001"},
        {"192.168.100.200", "192.168.100.200"},
        {"1.22.3.44", "001.022.003.044"},
        {"127.0.0.1", "127.000.000.001"},
        {"0.0.0.0", "000.000.000.000"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_TRUE(padAddress(text)) << c.in;
        EXPECT_EQ(text, c.out);
    }
    for (std::string bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4 ", "a.b.c.d", "1234.1.1.1"}) {
        std::string text = bad;
        EXPECT_FALSE(padAddress(text)) << bad;
        EXPECT_EQ(text, bad);
    }
}

TEST(ServerAddress, ReadsPaddedNumbersAsDecimal) {
    uint32_t ip = 0;
    ASSERT_TRUE(parsePaddedAddress("010.000.000.001", ip));
    EXPECT_EQ(ip, 0x0A000001u);  // not octal 8.0.0.1
    ASSERT_TRUE(parsePaddedAddress("192.168.009.255", ip));
    EXPECT_EQ(dottedAddress(ip), "192.168.9.255");
    for (const char* bad : {"010.000.000", "010.000.000.0010", "010.000.000.256", "-1.0.0.0", "1.2.3.4\n", "0x1.2.3.4"})
        EXPECT_FALSE(parsePaddedAddress(bad, ip)) << bad;
}

TEST(ServerAddress, InsertCharShiftsTheTail) {
    std::string text = "abc";
    EXPECT_TRUE(insertChar(text, 'X', 1));
    EXPECT_EQ(text, "aXbc");
    EXPECT_TRUE(insertChar(text, 'Y', 4));
    EXPECT_EQ(text, "aXbcY");
    EXPECT_FALSE(insertChar(text, 'Z', 6));
    EXPECT_EQ(text, "aXbcY");
}

TEST(LocalAddress, TakesTheFirstUpInterfaceThatIsNotLoopback) {
    using net::InterfaceAddress;
    EXPECT_EQ(net::chooseLocalAddress({}), 0x7F000001u);
    EXPECT_EQ(net::chooseLocalAddress({{0x7F000001u, true, true}, {0x0A000002u, false, false}}), 0x7F000001u);
    EXPECT_EQ(net::chooseLocalAddress({{0x7F000001u, true, true},
                                       {0x0A000002u, false, false},
                                       {0xC0A80005u, true, false},
                                       {0xC0A80006u, true, false}}),
              0xC0A80005u);

    // The machine's own answer is a dotted address that pads and reads back.
    std::string own;
    ASSERT_TRUE(getLocalAddress(own));
    EXPECT_NE(own, "127.0.1.1");
    uint32_t ip = 0;
    ASSERT_TRUE(parsePaddedAddress(own, ip));
    ASSERT_TRUE(padAddress(own));
    EXPECT_EQ(own.size(), kPaddedAddressLength);
    uint32_t again = 0;
    ASSERT_TRUE(parsePaddedAddress(own, again));
    EXPECT_EQ(again, ip);
}
