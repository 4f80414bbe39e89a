// The head-up display in racedemo's pictures: a cockpit frame after the
// countdown shows the time panel, speedometer, arrow and map blip; a frame of
// the countdown shows none of them; a nose-down cockpit frame shows the pitch
// ladder's marks, not a solid bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/image/ImageDecode.h"

namespace {

struct Region {
    float x0, y0, x1, y1;
};

int countPixels(const Image& image, Region r, const std::function<bool(int, int, int)>& test) {
    int n = 0;
    for (int y = static_cast<int>(r.y0 * image.height); y < static_cast<int>(r.y1 * image.height); ++y)
        for (int x = static_cast<int>(r.x0 * image.width); x < static_cast<int>(r.x1 * image.width); ++x) {
            uint32_t p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
            if (test(static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)))
                ++n;
        }
    return n;
}

bool red(int r, int g, int b) { return r > 190 && g < 70 && b < 70; }
bool white(int r, int g, int b) { return r >= 250 && g >= 250 && b >= 250; }
bool light(int r, int g, int b) { return r >= 150 && g >= 150 && b >= 150; }
bool dark(int r, int g, int b) { return r < 45 && g < 45 && b < 45; }

constexpr Region kTimePanel{0.81f, 0.005f, 0.995f, 0.255f};
constexpr Region kSpeedometer{0.8f, 0.734f, 1.0f, 1.0f};
constexpr Region kArrow{0.47f, 0.25f, 0.53f, 0.33f};
constexpr Region kMap{0.01f, 0.71f, 0.22f, 0.99f};
constexpr Region kPitchTape{0.7f, 0.25f, 0.72f, 0.75f};  // the marks' half of the ladder

Image load(const char* name) {
    Image image;
    EXPECT_EQ(loadImageFile(std::string(SD_PICTURE_DIR) + "/" + name, image), RC_OK) << name;
    return image;
}

TEST(RaceHudPictures, CockpitFrameShowsTheHud) {
    Image image = load("racedemo_cockpit.tga");
    ASSERT_GT(image.width, 0);
    EXPECT_GT(countPixels(image, kTimePanel, red), 40);    // race and lap time
    EXPECT_GT(countPixels(image, kTimePanel, dark), 2000);  // the panel
    EXPECT_GT(countPixels(image, kSpeedometer, white), 60);
    EXPECT_GT(countPixels(image, kSpeedometer, red), 15);  // the needle
    EXPECT_GT(countPixels(image, kArrow, white), 30);
    EXPECT_GE(countPixels(image, kMap, red), 4);  // the player's blip
}

TEST(RaceHudPictures, CountdownFrameShowsNone) {
    Image image = load("racedemo_countdown.tga");
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(countPixels(image, kTimePanel, red), 0);
    EXPECT_LT(countPixels(image, kSpeedometer, white), 10);
    EXPECT_EQ(countPixels(image, kSpeedometer, red), 0);
    EXPECT_LT(countPixels(image, kArrow, white), 10);
    EXPECT_EQ(countPixels(image, kMap, red), 0);
}

// Nose down the pitch is near 360 and the ladder's window lies above v 1.
TEST(RaceHudPictures, NoseDownFrameShowsLadderMarks) {
    Image image = load("racedemo_nose_down.tga");
    ASSERT_GT(image.width, 0);
    EXPECT_GT(countPixels(image, kPitchTape, light), 30);
    EXPECT_LT(countPixels(image, kPitchTape, white), 500);  // a solid bar fills some 3000
}

}  // namespace
