#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/font/GlyphGrid.h"
#include "platform/image/ImageDecode.h"
#include "tools/fontgen/BitmapFontGen.h"

namespace {

struct Rendered {
    BitmapFontSpec spec;
    FontImage image;
    GlyphGrid grid;
};

const std::map<std::string, Rendered>& renderedFonts() {
    static const std::map<std::string, Rendered> fonts = [] {
        std::map<std::string, Rendered> out;
        for (const BitmapFontSpec& spec : standardBitmapFonts()) {
            Rendered r{spec, {}, {}};
            const std::string face = bitmapFontFaceFile(spec.bold);
            EXPECT_FALSE(face.empty());
            EXPECT_TRUE(renderBitmapFont(spec, face, r.image)) << spec.fileName;
            const std::vector<uint8_t> codes(spec.characters.begin(), spec.characters.end());
            EXPECT_TRUE(r.grid.scan({r.image.bgra.data(), r.image.width, r.image.height, r.image.width * 4}, codes,
                                    spec.cellWidth, spec.cellHeight));
            out[spec.fileName] = std::move(r);
        }
        return out;
    }();
    return fonts;
}

}  // namespace

TEST(BitmapFontGen, LayoutMatchesWhatTheShellLoads) {
    const auto& fonts = renderedFonts();
    ASSERT_EQ(fonts.size(), 3u);
    const Rendered& normal = fonts.at("normal.tga");
    EXPECT_EQ(normal.spec.characters.size(), 96u);
    EXPECT_EQ(normal.spec.cellWidth, 36);
    EXPECT_EQ(normal.spec.cellHeight, 36);
    EXPECT_EQ(fonts.at("time.tga").spec.characters, "0123456789:");
    EXPECT_EQ(fonts.at("time.tga").spec.cellWidth, 46);
    EXPECT_EQ(fonts.at("time.tga").spec.cellHeight, 64);
    EXPECT_EQ(fonts.at("position.tga").spec.characters, "0123456789ndrsth");
    EXPECT_EQ(fonts.at("position.tga").spec.cellWidth, 32);
    for (const auto& [name, r] : fonts) {
        // Every character but DEL has a glyph inside its own cell.
        for (unsigned char c : r.spec.characters) {
            if (c == 127) {
                EXPECT_EQ(r.grid.glyph(c).width, 0);
                continue;
            }
            const GlyphCell& g = r.grid.glyph(c);
            EXPECT_GT(g.width, 2) << name << " " << c;
            EXPECT_LT(g.width, r.spec.cellWidth) << name << " " << c;
        }
    }
}

TEST(BitmapFontGen, SpacesAdvanceButStayInvisible) {
    const Rendered& normal = renderedFonts().at("normal.tga");
    const GlyphCell& space = normal.grid.glyph(' ');
    EXPECT_GE(space.width, 6);
    EXPECT_LT(space.width, normal.grid.glyph('m').width);
    // Only faint texels in the space cell: the text's alpha test (8) drops them.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x) EXPECT_LT(normal.image.bgra[(size_t(y) * normal.image.width + x) * 4 + 3], 8);
    // The digits of the time font come out the same width.
    const Rendered& time = renderedFonts().at("time.tga");
    EXPECT_EQ(time.grid.glyph('1').width, time.grid.glyph('8').width);
}

TEST(BitmapFontGen, OutputIsDeterministicAndWrittenAsTga) {
    const BitmapFontSpec spec = standardBitmapFonts()[2];
    FontImage again;
    ASSERT_TRUE(renderBitmapFont(spec, bitmapFontFaceFile(spec.bold), again));
    EXPECT_EQ(again.bgra, renderedFonts().at("position.tga").image.bgra);

    const std::string path = ::testing::TempDir() + "fontgen_position.tga";
    ASSERT_TRUE(writeTga(path, again));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18 + again.bgra.size());
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(uint8_t(bytes[12]) | uint8_t(bytes[13]) << 8, again.width);
    EXPECT_EQ(uint8_t(bytes[14]) | uint8_t(bytes[15]) << 8, again.height);
    EXPECT_EQ(bytes[16], 32);
    // Rows are stored bottom first.
    EXPECT_EQ(0, bytes.compare(18, again.width * 4, std::string(again.bgra.end() - again.width * 4, again.bgra.end())));
    // The game's own image reader gets back every texel.
    Image read;
    ASSERT_EQ(loadImageFile(path, read), RC_OK);
    ASSERT_EQ(read.width, again.width);
    ASSERT_EQ(read.height, again.height);
    for (size_t i = 0; i < read.pixels.size(); ++i) {
        const uint8_t* t = &again.bgra[i * 4];
        ASSERT_EQ(read.pixels[i], makeArgb(t[3], t[2], t[1], t[0])) << i;
    }
    std::remove(path.c_str());

    FontImage bad;
    EXPECT_FALSE(writeTga(path, bad));
    BitmapFontSpec tooMany = spec;
    tooMany.columns = 2;
    EXPECT_FALSE(renderBitmapFont(tooMany, bitmapFontFaceFile(false), bad));
}
