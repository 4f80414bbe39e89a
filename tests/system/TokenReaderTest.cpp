#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/TokenReader.h"

namespace {

struct NumberCase {
    const char* token;
    bool ok;
    float value;
};

TEST(TokenReader, NumbersAreWholeFiniteTokens) {
    const NumberCase cases[] = {
        {"1.5", true, 1.5f},   {"+1.5", true, 1.5f}, {"-2e3", true, -2000.0f}, {"0", true, 0.0f},
        {".25", true, 0.25f},  {"inf", false, 0},    {"nan", false, 0},        {"-inf", false, 0},
        {"1.5x", false, 0},    {"", false, 0},       {"+", false, 0},          {"+-1", false, 0},
        {"1e999", false, 0},   {"0x10", false, 0},
    };
    for (const NumberCase& c : cases) {
        float v = 7.0f;
        EXPECT_EQ(parseFloatToken(c.token, v), c.ok) << c.token;
        EXPECT_EQ(v, c.ok ? c.value : 7.0f) << c.token;
    }
    int i = 0;
    EXPECT_TRUE(parseIntToken("+12", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(parseIntToken("1.0", i));
    EXPECT_FALSE(parseIntToken("99999999999", i));
    uint32_t h = 0;
    EXPECT_TRUE(parseHexToken("0xff808080", h));
    EXPECT_EQ(h, 0xff808080u);
    EXPECT_TRUE(parseHexToken("FF", h));
    EXPECT_EQ(h, 0xffu);
    EXPECT_FALSE(parseHexToken("0x", h));
    EXPECT_FALSE(parseHexToken("123456789", h));
    EXPECT_FALSE(parseHexToken("fg", h));
}

TEST(TokenReader, CommentsAndLines) {
    TokenReader r("a // gone gone\n/* x\n y */ b /**/ c\n/*z*/ d", "t.scn", TokenReader::Comments::Slashes);
    std::string_view t;
    ASSERT_TRUE(r.next(t));
    EXPECT_EQ(t, "a");
    ASSERT_TRUE(r.next(t));
    EXPECT_EQ(t, "b");
    EXPECT_EQ(r.line(), 3);
    ASSERT_TRUE(r.next(t));
    EXPECT_EQ(t, "c");
    ASSERT_TRUE(r.next(t));
    EXPECT_EQ(t, "d");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.next(t));
    EXPECT_FALSE(r.failed());
}

TEST(TokenReader, ErrorsNameFileAndLineAndStick) {
    TokenReader r("POS 1\n2 x", "gate.shp");
    float f = 0;
    EXPECT_TRUE(r.skip());
    EXPECT_TRUE(r.readFloat(f, "a number"));
    EXPECT_TRUE(r.readFloat(f, "a number"));
    EXPECT_FALSE(r.readFloat(f, "a number"));
    EXPECT_EQ(r.error(), "gate.shp, line 2: a number was expected, not \"x\"");
    std::string_view t;
    EXPECT_FALSE(r.next(t));  // nothing after an error
    EXPECT_FALSE(r.fail("later"));
    EXPECT_EQ(r.error(), "gate.shp, line 2: a number was expected, not \"x\"");

    TokenReader shortFile("COUNT", "a.shp");
    int n = 0;
    EXPECT_TRUE(shortFile.skip());
    EXPECT_FALSE(shortFile.readIntIn(n, 1, 128, "the shape count"));
    EXPECT_EQ(shortFile.error(), "a.shp, line 1: the file ends where the shape count was expected");

    TokenReader range("129", "a.shp");
    EXPECT_FALSE(range.readIntIn(n, 1, 128, "the shape count"));
    EXPECT_EQ(range.error(), "a.shp, line 1: the shape count must be 1 to 128, not 129");

    const std::string tooLong(300, 'a');
    TokenReader longToken(tooLong, "a.scn");
    EXPECT_FALSE(longToken.next(t));
    EXPECT_TRUE(longToken.failed());

    TokenReader open("a /* never", "a.scn", TokenReader::Comments::Slashes);
    EXPECT_TRUE(open.next(t));
    EXPECT_FALSE(open.next(t));
    EXPECT_EQ(open.error(), "a.scn, line 1: a comment opened here is never closed");

    TokenReader word("generic", "a.shp");
    EXPECT_TRUE(word.expect("GENERIC"));
}

}  // namespace
