// The landscape screen's own loop on a device, on the generated landscapes.
#include <algorithm>

#include "frontend/select/LandscapeSelectScreen.h"
#include "tests/select_gpu/SelectDeviceFixture.h"

namespace {

using namespace selectlayout;

constexpr int kEscape = 1, kEnter = 28, kRight = 205;

class LandscapeScreenRun : public SelectDevice {
protected:
    void SetUp() override {
        SelectDevice::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(landscapeNames, (std::vector<std::string>{"Arizona", "Mars", "Siberia", "Wales"}));
    }

    // Mean light of each course map and of the preview picture, frame by frame.
    void watchMaps() {
        onFrame = [this](int presents) {
            std::vector<uint32_t> frame = pixels();
            for (int m = 0; m < kCourseMapCount; ++m) mapLight[m].push_back(meanLight(region(frame, kCourseMaps[m])));
            previews.push_back(region(frame, kLandscapePreview));
            if (presents == 13) keepScreenshot(shotName);
        };
    }

    static double swing(const std::vector<double>& v) {
        auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return v.empty() ? 0 : *hi - *lo;
    }

    std::vector<double> mapLight[kCourseMapCount];
    std::vector<std::vector<uint32_t>> previews;
    std::string shotName;
};

TEST_F(LandscapeScreenRun, TimeTrialPulsesTheChosenCourseAndSelectsByName) {
    int32_t landscape = 2, course = 0;
    shotName = "landscape_time_trial";
    watchMaps();
    held[40] = key(kRight);
    held[44] = key(kEnter);
    LandscapeSelectScreen screen(&landscape, &course);
    EXPECT_EQ(screen.run(), 2);
    EXPECT_EQ(landscape, 2);
    EXPECT_EQ(course, 1);
    EXPECT_EQ(screen.title(), "Siberia: Day 2");
    ASSERT_GE(mapLight[0].size(), 40u);
    std::vector<double> firstSecond[kCourseMapCount];
    for (int m = 0; m < kCourseMapCount; ++m)
        firstSecond[m].assign(mapLight[m].begin() + 1, mapLight[m].begin() + 39);
    EXPECT_GT(swing(firstSecond[0]), 3.0) << "the chosen course pulses";
    for (int m = 1; m < kCourseMapCount; ++m) EXPECT_LT(swing(firstSecond[m]), 1.0) << m;
    EXPECT_TRUE(varied(previews[5])) << "the preview picture is drawn";
}

TEST_F(LandscapeScreenRun, ChampionshipPulsesEveryMapAndThumbnailsChoose) {
    int32_t landscape = 0;
    shotName = "landscape_championship";
    watchMaps();
    held[30] = clickOn(landscapeThumb(3));
    held[36] = clickOn(kSelect);
    LandscapeSelectScreen screen(&landscape, nullptr);
    EXPECT_EQ(screen.run(), 3);
    EXPECT_EQ(landscape, 3);
    for (int m = 0; m < kCourseMapCount; ++m) {
        std::vector<double> firstSecond(mapLight[m].begin() + 1, mapLight[m].begin() + 29);
        EXPECT_GT(swing(firstSecond), 8.0) << m;
    }
    // Wales's picture replaced Arizona's.
    ASSERT_GT(previews.size(), 34u);
    EXPECT_NE(previews[20], previews[34]);
    EXPECT_TRUE(varied(previews[34]));
}

TEST_F(LandscapeScreenRun, LeavingWithoutSelectKeepsTheStoredValues) {
    struct Case {
        Held leave;  // none: the program is closed
        bool close;
        int clicks;  // the screen's own; Escape's is the base screen's
    };
    const Case cases[] = {{key(kEscape), false, 2}, {clickOn(kBack), false, 3}, {Held{}, true, 2}};
    for (const Case& c : cases) {
        int32_t landscape = 1, course = 3;
        held.clear();
        held[host.presents + 3] = key(kRight);
        held[host.presents + 5] = clickOn(kNextPage);
        if (!c.close) held[host.presents + 8] = c.leave;
        frameLimit = host.presents + 12;
        quitRequested = 0;
        LandscapeSelectScreen screen(&landscape, &course);
        EXPECT_EQ(screen.run(), -1);
        EXPECT_EQ(landscape, 1) << c.close;
        EXPECT_EQ(course, 3) << c.close;
        EXPECT_EQ(screen.clicks(), c.clicks) << c.close;
    }
}

}  // namespace
