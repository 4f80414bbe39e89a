#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/Bits.h"
#include "engine/system/Clock.h"
#include "engine/system/ErrorText.h"
#include "engine/system/Names.h"
#include "engine/system/Random.h"
#include "engine/system/Vector3.h"

TEST(ErrorText, FormatsCodeAsSignedDecimalWithName) {
    EXPECT_STREQ(formatDirectXError("Oops", toResult(0x8876086Au)),
                 "Oops \n\nError #:  -2005530518   \"D3DERR_NOTAVAILABLE\"");
    EXPECT_STREQ(formatDirectXError("x", RC_FAIL), "x \n\nError #:  -2147467259   \"E_FAIL\"");
    EXPECT_STREQ(formatDirectXError("y", 12345), "y \n\nError #:  12345   \"Unknown\"");
}

TEST(ErrorText, LongTextIsCutAt512) {
    std::string text(2000, 'a');
    EXPECT_EQ(std::string(formatDirectXError(text.c_str(), RC_OK)).size(), 511u);
}

TEST(Names, SortIgnoresCaseAndFindsFirstMatch) {
    std::vector<std::string> names = {"zeta", "Alpha", "beta", "alpha", "Gamma"};
    sortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta", "Gamma", "zeta"}));
    EXPECT_EQ(indexOfName(names, "ALPHA"), 0);
    EXPECT_EQ(indexOfName(names, "gamma"), 3);
    EXPECT_EQ(indexOfName(names, "delta"), -1);
    std::vector<std::string> empty;
    sortNames(empty);
    EXPECT_EQ(indexOfName(empty, "x"), -1);
}

TEST(Random, DrawsStayInRangeAndRepeatFromSeed) {
    seedRandom(1234);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        int v = randomDraw();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomMax);
        first.push_back(v);
    }
    seedRandom(1234);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(randomDraw(), first[i]);
}

TEST(Clock, CountsFromInitAndNeverGoesBack) {
    initTimer();
    uint32_t a = timeMs();
    EXPECT_LT(a, 1000u);
    uint32_t b = timeMs();
    EXPECT_LE(static_cast<uint32_t>(b - a), 1000u);
}

TEST(Vector3Helpers, ArithmeticAndClamp) {
    Vector3 a(1, 2, 3), b(4, -5, 6);
    Vector3 s = a.plus(b);
    EXPECT_FLOAT_EQ(s.x, 5);
    EXPECT_FLOAT_EQ(s.y, -3);
    EXPECT_FLOAT_EQ(s.z, 9);
    EXPECT_FLOAT_EQ(dotProduct(a, b), 4 - 10 + 18);
    Vector3 d = a.minus(b).scaled(2).negated();
    EXPECT_FLOAT_EQ(d.x, 6);
    EXPECT_FLOAT_EQ(d.y, -14);
    EXPECT_FLOAT_EQ(d.z, 6);
    Vector3 c;
    c.copyFrom(b);
    EXPECT_FLOAT_EQ(c.y, -5);
    EXPECT_FLOAT_EQ(clampToLimit(5, 2), 2);
    EXPECT_FLOAT_EQ(clampToLimit(-5, 2), -2);
    EXPECT_FLOAT_EQ(clampToLimit(1.5f, 2), 1.5f);
}

TEST(Bits, InsertBitsOrsMaskedRun) {
    struct Case { uint8_t dest; int destBit, count; uint8_t src; int srcBit; uint8_t expected; };
    const Case cases[] = {
        {0x00, 0, 8, 0xA5, 0, 0xA5},
        {0x00, 4, 4, 0x0F, 0, 0xF0},
        {0x01, 1, 3, 0xE0, 5, 0x0F},
        {0x00, 6, 4, 0x0F, 0, 0xC0},  // bits past bit 7 are dropped
        {0x5A, 0, 0, 0xFF, 0, 0x5A},
    };
    for (const Case& c : cases) {
        uint8_t d = c.dest;
        insertBits(d, c.destBit, c.count, c.src, c.srcBit);
        EXPECT_EQ(d, c.expected) << int(c.destBit) << "," << c.count;
    }
}
