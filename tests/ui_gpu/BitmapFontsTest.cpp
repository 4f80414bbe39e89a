#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/BitmapFonts.h"
#include "tests/ui_gpu/UiFixture.h"

using BitmapFonts = UiFixture;

TEST_F(BitmapFonts, ShellSlotsGetTheirScalesAndSpacing) {
    const std::string folder = ::testing::TempDir() + "ui_bitmapfonts";
    std::filesystem::create_directories(folder + "/Fonts");  // found whatever its letter case
    for (const BitmapFontSpec& spec : standardBitmapFonts()) {
        FontImage image;
        ASSERT_TRUE(renderBitmapFont(spec, bitmapFontFaceFile(spec.bold), image));
        ASSERT_TRUE(writeTga(folder + "/Fonts/" + spec.fileName, image));
    }
    ASSERT_EQ(loadBitmapFonts(gd.get(), folder), 3);
    const GlyphGrid& normal = gd->getFontSlot(kFontSlotNormal)->grid();
    const GlyphGrid& time = gd->getFontSlot(kFontSlotTime)->grid();
    const GlyphGrid& position = gd->getFontSlot(kFontSlotPosition)->grid();
    EXPECT_FLOAT_EQ(normal.baseScale, 800.0f / 2048);
    EXPECT_FALSE(normal.fixedPitch);
    EXPECT_FLOAT_EQ(normal.characterGap, 0);
    EXPECT_GT(normal.glyph('A').width, 0);
    EXPECT_EQ(normal.cellWidth, 36);
    EXPECT_FLOAT_EQ(time.baseScale, 800.0f / 2048);
    EXPECT_TRUE(time.fixedPitch);
    EXPECT_FLOAT_EQ(time.characterGap, 1);
    EXPECT_GT(time.glyph(':').width, 0);
    EXPECT_EQ(time.glyph('A').width, 0);
    EXPECT_FLOAT_EQ(position.baseScale, 800.0f / 1024);
    EXPECT_FALSE(position.fixedPitch);
    EXPECT_GT(position.glyph('h').width, 0);
    EXPECT_EQ(position.cellHeight, 64);

    // A folder without fonts leaves the slots as they were.
    ImageFont* before = gd->getFontSlot(kFontSlotNormal);
    EXPECT_EQ(loadBitmapFonts(gd.get(), folder + "/missing"), 0);
    EXPECT_EQ(gd->getFontSlot(kFontSlotNormal), before);
    EXPECT_EQ(loadBitmapFonts(nullptr, folder), 0);
    std::filesystem::remove_all(folder);
}
