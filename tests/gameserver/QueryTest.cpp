// Reading query values by the rules the game writes them with.
#include <gtest/gtest.h>

#include <string>

#include "game/server/ServerPaths.h"
#include "server/Query.h"
#include "server/RequestReader.h"

namespace {

using gameserver::HeadState;
using gameserver::percentDecode;
using gameserver::Query;
using gameserver::RequestReader;

TEST(Query, DecodesWhatTheGameEscapesByteForByte) {
    std::string every;
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    std::string decoded;
    ASSERT_TRUE(percentDecode(escapeQueryData(every), 256, decoded));
    EXPECT_EQ(decoded, every);
    ASSERT_TRUE(percentDecode("%3B%3b", 10, decoded));
    EXPECT_EQ(decoded, ";;");
}

TEST(Query, RefusesWhatTheGameNeverWrites) {
    std::string out = "kept";
    for (const char* text : {"%", "%4", "%zz", "%g0", "a+b", "a b", "a/b", "a\"b", "\xc3\xa9"}) {
        EXPECT_FALSE(percentDecode(text, 100, out)) << text;
    }
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(percentDecode(std::string(5, 'x'), 5, out));
    EXPECT_FALSE(percentDecode(std::string(6, 'x'), 5, out));
    EXPECT_FALSE(percentDecode("xxxxx%41", 5, out));
}

TEST(Query, ReadsFieldsAndNamesWhatIsWrong) {
    Query query;
    std::string why;
    ASSERT_TRUE(query.parse("addr=010.000.000.001&id=skim%20dash&players=6&time=30&empty=", why));
    EXPECT_EQ(query.value("id"), "skim dash");
    EXPECT_EQ(query.value("empty"), "");
    EXPECT_FALSE(query.value("data"));

    struct Case {
        std::string query;
        std::string why;
    } cases[] = {
        {"", "The request has no query."},
        {"a=1&&b=2", "The query has a malformed field."},
        {"noequals", "The query has a malformed field."},
        {"=1", "The query has a malformed field."},
        {"a%20b=1", "The query has a malformed field."},
        {"a=1&a=2", "The field 'a' is given twice."},
        {"a=%0a", "The value of 'a' holds a control character."},
        {"a=%7f", "The value of 'a' holds a control character."},
        {"a=%zz", "The value of 'a' is malformed or too long."},
        {"a=" + std::string(gameserver::kMaxQueryValue + 1, 'x'), "The value of 'a' is malformed or too long."},
        {"a=1&b=1&c=1&d=1&e=1&f=1&g=1&h=1&i=1", "The query has too many fields."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(query.parse(c.query, why)) << c.query;
        EXPECT_EQ(why, c.why) << c.query;
        EXPECT_FALSE(query.value("a"));
    }
}

TEST(RequestReader, FindsTheEndOfTheHeadInAnyPieces) {
    // The game's own request: "\r\n" and a bare "\n" mixed.
    const std::string request =
        "GET /cgi-bin/gameconnect.cgi?addr=1 HTTP/1.0\r\nHost: h\nAccept: */*\r\n\r\nignored";
    for (size_t piece : {size_t{1}, size_t{3}, request.size()}) {
        RequestReader reader;
        HeadState state = HeadState::NeedMore;
        for (size_t at = 0; at < request.size(); at += piece) state = reader.feed(request.substr(at, piece));
        EXPECT_EQ(state, HeadState::Complete) << piece;
        EXPECT_EQ(reader.requestLine(), "GET /cgi-bin/gameconnect.cgi?addr=1 HTTP/1.0");
    }
    RequestReader bare;
    EXPECT_EQ(bare.feed("GET / HTTP/1.0\n\n"), HeadState::Complete);
    RequestReader cut;
    EXPECT_EQ(cut.feed("GET / HTTP/1.0\r\nHost: h\r\n"), HeadState::NeedMore);
    RequestReader noVersion;
    EXPECT_EQ(noVersion.feed("GET /\r\n"), HeadState::Complete);
}

TEST(RequestReader, StopsAtTheBounds) {
    RequestReader atLimit;
    std::string line = "GET /" + std::string(gameserver::kMaxRequestLine - 16, 'a') + " HTTP/1.0\r\n";
    ASSERT_EQ(line.size(), gameserver::kMaxRequestLine);
    EXPECT_EQ(atLimit.feed(line + "\r\n"), HeadState::Complete);

    RequestReader longLine;
    EXPECT_EQ(longLine.feed(std::string(20 * 1024, 'a')), HeadState::LineTooLong);
    EXPECT_EQ(longLine.feed("\r\n\r\n"), HeadState::LineTooLong);

    RequestReader longHeaders;
    std::string headers = "GET / HTTP/1.0\r\n";
    while (headers.size() < 17 * 1024) headers += "X-Filler: " + std::string(90, 'x') + "\r\n";
    EXPECT_EQ(longHeaders.feed(headers + "\r\n"), HeadState::HeadersTooLong);
}

}  // namespace
