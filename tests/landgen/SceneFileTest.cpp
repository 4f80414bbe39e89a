#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/system/TokenReader.h"
#include "tools/landgen/SceneFile.h"

using namespace landgen;

namespace {

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

}  // namespace

// Each object line holds, after "TYPE" and its type name, exactly the tokens
// its reader takes.
TEST(SceneFileWriter, ObjectLinesHoldTheTokensTheirReadersTake) {
    struct Case {
        const char* name;
        void (*write)(SceneFileWriter&);
        size_t tokensAfterType;
    };
    const Case cases[] = {
        {"plain", [](SceneFileWriter& w) { w.plain("TREE", {}); }, 25},
        {"decal", [](SceneFileWriter& w) { w.decal({}, 1); }, 27},
        {"windmill", [](SceneFileWriter& w) { w.windmill({}, {0, 0, 1}, 1); }, 30},
        {"water", [](SceneFileWriter& w) { w.water({}, {1, 0, 1}, 3, 0.05f); }, 32},
        {"reflective water", [](SceneFileWriter& w) { w.reflectiveWater({}); }, 32},
        {"sky dome", [](SceneFileWriter& w) { w.skyDome({3000, 900, 4, 41, 1, 0}); }, 9},
        {"sky box", [](SceneFileWriter& w) { w.skyBox(2500); }, 2},
        {"sun", [](SceneFileWriter& w) { w.sun({}); }, 17},
        {"clouds", [](SceneFileWriter& w) { w.clouds({"clouds.tga"}); }, 18},
        {"emitter",
         [](SceneFileWriter& w) {
             EmitterLine e;
             e.image = "smoke.kwi";
             w.emitter(e);
         },
         38},
    };
    for (const Case& c : cases) {
        SceneFileWriter w;
        c.write(w);
        std::vector<std::string> t = tokens(w.text());
        ASSERT_GE(t.size(), 2u) << c.name;
        EXPECT_EQ(t[0], "TYPE") << c.name;
        EXPECT_EQ(t.size() - 2, c.tokensAfterType) << c.name;
        EXPECT_EQ(w.text().back(), '\n') << c.name;
    }
}

// The header walked in the reader's order ends exactly where the object lines
// begin, with the precipitation group present although its count is 0.
TEST(SceneFileWriter, HeaderFollowsTheReadersOrder) {
    SceneHeader h;
    h.nearPlane = 0.5f;
    h.farPlane = 7000;
    h.startLists[0].push_back({{1, 12, -296}, {0, 0, 1}, true});
    for (int k = 0; k < 9; ++k) h.startLists[2].push_back({{2, 12, 3}, {0, 0, 1}, false});
    h.thermals.push_back({{1, 2, 3}, 30, {4, 5, 6}, 70});
    h.ambientColour = 0xff707078;
    h.layers = {"sand", "rock"};
    h.sounds.push_back({"wind.wav", 2, {0, 250, 0}, 0, {2048, 600, 2048}, 0, 0});
    SceneFileWriter w;
    w.header(h);
    w.comment("Terrain");
    w.plain("TER_SPLAT", {});
    TokenReader r(w.text(), "test.scn", TokenReader::Comments::Slashes);
    int value;
    float f;
    ASSERT_TRUE(r.skip() && r.readInt(value, "capacity"));
    EXPECT_EQ(value, 16384);
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(r.skip() && r.readFloat(f, "box"));
    ASSERT_TRUE(r.skip() && r.readInt(value, "columns") && r.skip() && r.readInt(value, "rows"));
    ASSERT_TRUE(r.skip() && r.readFloat(f, "near") && r.skip() && r.readFloat(f, "far") && r.skip() && r.readFloat(f, "draw"));
    const int expected[4] = {1, 0, 9, 0};
    for (int list = 0; list < 4; ++list) {
        ASSERT_TRUE(r.skip() && r.readInt(value, "count"));
        EXPECT_EQ(value, expected[list]);
        for (int p = 0, enabled = 0; p < value; ++p) {
            ASSERT_TRUE(r.skip());
            for (int k = 0; k < 6; ++k) ASSERT_TRUE(r.readFloat(f, "point"));
            ASSERT_TRUE(r.readInt(enabled, "enabled"));
            EXPECT_EQ(enabled, list == 0 ? 1 : 0);
        }
    }
    ASSERT_TRUE(r.skip() && r.skip() && r.readInt(value, "precipitation"));
    EXPECT_EQ(value, 0);
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(r.skip());
    ASSERT_TRUE(r.skip() && r.readInt(value, "thermals"));
    ASSERT_EQ(value, 1);
    ASSERT_TRUE(r.skip());
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(r.readFloat(f, "thermal"));
    uint32_t colour;
    ASSERT_TRUE(r.skip() && r.readHex(colour, "ambient"));
    EXPECT_EQ(colour, 0xff707078u);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(r.skip() && r.readFloat(f, "x") && r.readFloat(f, "y") && r.readFloat(f, "z"));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(r.skip() && r.readInt(value, "shadow"));
    ASSERT_TRUE(r.skip() && r.readHex(colour, "fog") && r.skip() && r.readFloat(f, "start") && r.skip() && r.readFloat(f, "end"));
    ASSERT_TRUE(r.skip() && r.readHex(colour, "clear") && r.skip() && r.readHex(colour, "second"));
    ASSERT_TRUE(r.skip() && r.readInt(value, "layers"));
    ASSERT_EQ(value, 2);
    std::string_view name;
    ASSERT_TRUE(r.skip() && r.read(name, "layer"));
    EXPECT_EQ(name, "sand");
    ASSERT_TRUE(r.skip() && r.read(name, "layer"));
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(r.skip() && r.readFloat(f, "splat value"));
    ASSERT_TRUE(r.skip() && r.readInt(value, "fade"));
    ASSERT_TRUE(r.skip() && r.readInt(value, "sounds"));
    ASSERT_EQ(value, 1);
    ASSERT_TRUE(r.read(name, "sound name"));
    EXPECT_EQ(name, "wind.wav");
    for (int k = 0; k < 15; ++k) ASSERT_TRUE(r.skip());
    std::string_view type;
    ASSERT_TRUE(r.next(type));
    EXPECT_EQ(type, "TYPE");
    ASSERT_TRUE(r.read(type, "type"));
    EXPECT_EQ(type, "TER_SPLAT");
}

TEST(SceneFileWriter, NumbersReadBackToTheSameFloat) {
    for (float v : {0.0f, -0.0f, 12.0f, 1e-7f, 449.99997f, -1023.4567f, 3.14159265f, 1e9f}) {
        float back = -1;
        ASSERT_TRUE(parseFloatToken(formatFloat(v), back)) << formatFloat(v);
        EXPECT_EQ(back, v == 0 ? 0.0f : v);
    }
}
