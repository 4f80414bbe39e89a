#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/image/ImageDecode.h"
#include "tools/picturekit/PictureKit.h"

using namespace picturekit;

namespace {

int changedPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

TEST(PictureKit, WordsLandInsideTheirBoxAndNowhereElse) {
    Lettering words;
    ASSERT_TRUE(words.open("Verdana", true));
    Image plain = landscape(320, 200, 0.3f);
    Image painted = plain;
    words.paintInBox(painted, "OPTIONS", 60, 80, 200, 40, 24, kText);
    EXPECT_GT(changedPixels(plain, painted, 60, 80, 262, 122), 150);
    // Only the box and its shadow's pixel or two outside it change.
    EXPECT_EQ(changedPixels(plain, painted, 0, 0, 320, 78), 0);
    EXPECT_EQ(changedPixels(plain, painted, 0, 124, 320, 200), 0);
    int w = words.width("OPTIONS", 24);
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 200);
    EXPECT_EQ(words.width("", 24), 0);
}

TEST(PictureKit, SameInputSameFileAndTheFormByExtension) {
    Lettering words;
    ASSERT_TRUE(words.open());
    auto draw = [&] {
        Image image = landscape(128, 96, 0.0f);
        panel(image, 10, 10, 108, 40, 8);
        frame(image, 4, 4, 120, 88, 6, 2);
        words.paint(image, "Back", 64, 40, 16, kText, Align::Centre);
        return image;
    };
    Image a = draw(), b = draw();
    EXPECT_EQ(a.pixels, b.pixels);
    std::string base = ::testing::TempDir() + "picturekit_";
    for (const char* ext : {".png", ".tga", ".bmp", ".jpg"}) {
        std::string path = base + "x" + ext;
        ASSERT_TRUE(writePicture(path, a)) << ext;
        Image back;
        ASSERT_EQ(loadImageFile(path, back), RC_OK) << ext;
        EXPECT_EQ(back.width, 128);
        EXPECT_EQ(back.height, 96);
        if (std::string(ext) != ".jpg") {
            EXPECT_EQ(back.pixel(64, 30) & 0xFFFFFFu, a.pixel(64, 30) & 0xFFFFFFu) << ext;
        }
        std::remove(path.c_str());
    }
    EXPECT_FALSE(writePicture(base + "x.gif", a));
    EXPECT_FALSE(writePicture("/nonexistent-folder/x.png", a));
}
