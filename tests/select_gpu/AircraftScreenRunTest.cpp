// The aircraft screen's own loop on a device. Each test builds a program
// folder of its own: the build's pictures, fonts and texts, and a models
// folder holding copies of the generated ZI-1 under the names the test needs
// (with their own info.txt or a damaged physics file).
#include <filesystem>
#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/MessageScreen.h"
#include "frontend/select/AircraftPreview.h"
#include "frontend/select/AircraftSelectScreen.h"
#include "tests/select_gpu/SelectDeviceFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace selectlayout;

constexpr int kEnter = 28, kEscape = 1, kRight = 205;
constexpr uint32_t kClearGrey = 0x717171;

class AircraftScreenRun : public SelectDevice {
protected:
    void SetUp() override {
        SelectDevice::SetUp();
        if (HasFatalFailure()) return;
        dist = SD_DIST_DIR;
        ASSERT_TRUE(fs::exists(fs::path(dist) / "models/ZI-1/ZI-1.kwm")) << "the sample aircraft are generated";
        folder = fs::temp_directory_path() / ("select_gpu_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "models");
        for (const char* shared : {"pics", "fonts", "languages", "sounds"})
            fs::create_directory_symlink(fs::path(dist) / shared, folder / shared);
        programFolder = folder.string();
    }
    void TearDown() override {
        programFolder = dist;
        fs::remove_all(folder);
        SelectDevice::TearDown();
    }

    // models/NAME: the generated ZI-1 renamed, with `info` as its info.txt
    // when given.
    void addAircraft(const std::string& name, const std::string* info = nullptr) {
        fs::path from = fs::path(dist) / "models/ZI-1", to = folder / "models" / name;
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            std::string file = e.path().filename().string();
            if (file.rfind("ZI-1", 0) == 0) file = name + file.substr(4);
            fs::copy_file(e.path(), to / file);
        }
        if (info) std::ofstream(to / "info.txt", std::ios::trunc) << *info;
    }
    void damage(const std::string& name) {
        std::ofstream(folder / "models" / name / (name + ".kwm"), std::ios::trunc)
            << "Copyright_2004_Kestrelworks_Physics_File_v4\n1 0 1\n";
    }
    void listModels() { aircraftNames = subfolders("models"); }
    int32_t indexOf(const char* name) const { return indexOfName(aircraftNames, name); }

    std::string dist;
    fs::path folder;
};

int differentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

int nonGrey(const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t p : px) n += p != kClearGrey;
    return n;
}

TEST_F(AircraftScreenRun, ThePreviewShowsTheAircraftTurning) {
    addAircraft("ZI-1");
    listModels();
    msPerFrame = 50;
    std::vector<uint32_t> early, late;
    AircraftSelectScreen screen(indexOf("ZI-1"));
    onFrame = [&](int presents) {
        if (presents == 3) early = region(pixels(), kPreviewViewport);
        if (presents == 80) {
            late = region(pixels(), kPreviewViewport);
            keepScreenshot("aircraft_preview");
        }
    };
    held[82] = key(kEnter);
    EXPECT_EQ(screen.run(), indexOf("ZI-1"));
    EXPECT_EQ(screen.failureMessages(), 0);
    ASSERT_FALSE(early.empty());
    // Not only the clear colour, and the frame away from the edge is that colour.
    EXPECT_GT(nonGrey(early), static_cast<int>(early.size() / 50));
    EXPECT_GT(differentPixels(early, late), static_cast<int>(early.size() / 200)) << "the aircraft turns";
    EXPECT_GT(screen.turningAngle(), 0.45f);
}

TEST_F(AircraftScreenRun, BarsEaseToTheFiguresOfInfoTxt) {
    const std::string info = "ZI-1\nClass C electric trainer\n35 45 80 20 0 0\n";
    addAircraft("ZI-1", &info);
    listModels();
    AircraftSelectScreen screen(indexOf("ZI-1"));
    std::vector<float> at1120, at1160;
    float width80 = 0;
    onFrame = [&](int presents) {
        // The first update finds no time passed; update k has moved the bars
        // by (k - 1) x 20 ms.
        std::vector<float>* row = presents == 57 ? &at1120 : presents == 59 ? &at1160 : nullptr;
        if (row)
            for (int i = 0; i < 4; ++i) row->push_back(screen.shownValue(i));
        if (presents == 59) {
            width80 = screen.bar(2)->getWidth();
            keepScreenshot("aircraft_bars");
        }
    };
    held[60] = key(kEscape);
    EXPECT_EQ(screen.run(), -1);
    EXPECT_EQ(screen.classText(), "Class C electric trainer");
    EXPECT_EQ(at1160, (std::vector<float>{35, 45, 80, 20}));
    ASSERT_EQ(at1120.size(), 4u);
    EXPECT_LT(at1120[2], 80.0f);
    EXPECT_FLOAT_EQ(width80, 0.08f);
}

TEST_F(AircraftScreenRun, ALockedAircraftIgnoresEnterAndTheSelectButton) {
    addAircraft("EZ-2");
    addAircraft("ZI-1");
    listModels();
    AircraftSelectScreen screen(indexOf("EZ-2"));
    bool enabled = true;
    std::vector<uint32_t> unlockArea;
    uint32_t unlockColour = 0, unlockShadow = 1;
    onFrame = [&](int presents) {
        if (presents == 5) {
            enabled = screen.rightButton->isEnabled();
            unlockColour = screen.unlockLabel()->getTextColour();
            unlockShadow = screen.unlockLabel()->getShadowColour();
            unlockArea = region(pixels(), kUnlockText);
            keepScreenshot("aircraft_locked");
        }
    };
    held[6] = key(kEnter);
    held[8] = clickOn(kSelect);
    held[10] = key(kRight);  // ZI-1
    held[14] = clickOn(kSelect);
    EXPECT_EQ(screen.run(), indexOf("ZI-1"));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(screen.failureMessages(), 0);
    // The rule is written in red, without a shadow.
    EXPECT_EQ(unlockColour, 0xFFFF0000u);
    EXPECT_EQ(unlockShadow, 0u);
    int ink = 0;
    for (uint32_t p : unlockArea) ink += lightOf(p) > 150;
    EXPECT_GT(ink, 30) << "the rule is drawn";
}

TEST_F(AircraftScreenRun, APreviewThatFailsShowsItsMessageOnceAndHidesTheFigures) {
    addAircraft("ZI-1");
    damage("ZI-1");
    listModels();
    AircraftSelectScreen screen(indexOf("ZI-1"));
    // The message screen comes up in the first frame's update; its OK button
    // (Enter) closes it, then the selection screen runs on without the
    // figures.
    bool messageSeen = false;
    std::vector<uint32_t> figures;
    onFrame = [&](int presents) {
        if (presents == 3) messageSeen = screen.failureShown();
        if (presents == 12) {
            figures = region(pixels(), Box{kCaptionX, kCaptionY[0], kCaptionWidth, 0.2f});
            keepScreenshot("aircraft_failed");
        }
    };
    held[4] = key(kEnter);
    held[14] = key(kEscape);
    EXPECT_EQ(screen.run(), -1);
    EXPECT_TRUE(messageSeen);
    EXPECT_EQ(screen.failureMessages(), 1);
    EXPECT_FALSE(screen.preview()->hasAircraft());
    ASSERT_FALSE(figures.empty());
    // No caption words: only the painted background under them.
    int white = 0;
    for (uint32_t p : figures) white += lightOf(p) > 230;
    EXPECT_LT(white, 5);
}

}  // namespace
