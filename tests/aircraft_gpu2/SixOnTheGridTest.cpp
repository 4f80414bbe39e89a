// The six sample aircraft on Siberia course 2's start grid, drawn by the
// race renderer from a camera that takes in the whole grid. The frame is kept
// as six_on_the_grid.png in the test's build folder; each aircraft's part 0
// must show on screen as pixels that change when that aircraft alone is
// hidden, so an aircraft that fails to draw fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/system/GameSettings.h"
#include "engine/system/Globals.h"
#include "flight/aircraft/Aircraft.h"
#include "flight/physics/PhysicsScene.h"
#include "game/race/RaceHud.h"
#include "game/race/RaceModeSupport.h"
#include "game/race/RaceScreen.h"
#include "platform/math/Maths.h"
#include "tests/support/ScreenDevice.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSiberia = 2;
constexpr int kCourseTwo = 1;
constexpr int kSettleSteps = 25;
const std::array<const char*, 6> kSix = {"ZI-1", "EZ-2", "EZ-3", "EZ-4", "EZ-5", "EZ-6"};

struct Pose {
    Vec3 eye, target;
};

struct Spot {
    int x = -1, y = -1;
};

// Pixels within `radius` of `spot` whose red, green or blue differ by more
// than 24 between two frames.
int changedAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Spot spot, int radius) {
    int changed = 0;
    for (int y = std::max(0, spot.y - radius); y <= std::min(kHeight - 1, spot.y + radius); ++y)
        for (int x = std::max(0, spot.x - radius); x <= std::min(kWidth - 1, spot.x + radius); ++x) {
            const uint32_t p = a[size_t(y) * kWidth + x], q = b[size_t(y) * kWidth + x];
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 24) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

class SixOnTheGrid : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dist = SD_DIST_DIR;
        for (const char* name : kSix)
            if (!std::filesystem::exists(dist + "/models/" + name + "/" + name + ".kwm"))
                GTEST_SKIP() << "the sample aircraft are not generated (" << name << ")";
        if (!std::filesystem::exists(dist + "/landscapes/3d/Siberia"))
            GTEST_SKIP() << "the landscapes are not generated";
        saved_ = theGameSettings;
        theGameSettings = GameSettings();
        theGameSettings.firstUse = 0;
        theGameSettings.soundOn = 0;
        opened_ = true;
        ASSERT_NO_FATAL_FAILURE(openScreenDevice(window_, kWidth, kHeight, "six on the grid"));
    }

    void TearDown() override {
        if (!opened_) return;
        screen_.reset();
        closeScreenDevice(window_);
        theGameSettings = saved_;
    }

    // The frame as the race draws it: environment map, clear, landscape and
    // objects from `pose`, read back before it is presented.
    std::vector<uint32_t> draw(const Pose& pose) {
        GraphicsDevice& gd = *theGraphicsDevice;
        RenderContext& context = *theRenderContext;
        PhysicsScene& scene = *screen_->scene;
        context.beginScene();
        scene.renderEnvironmentMap(context, 0);
        const uint32_t background = scene.light().clearColour;
        if (background != 0) gd.clearTargetAndZBuffer(background, 1.0f);
        else gd.getD3DDevice()->clear(0, nullptr, GFXCLEAR_ZBUFFER, 0, 1, 0);
        context.setProjectionTransform(screen_->projection);
        const Vec3 up{0, 1, 0};
        const Matrix view = matrixLookAtLH(pose.eye, pose.target, up);
        context.setViewTransform(view);
        scene.render(view, pose.eye, pose.target, up);
        context.endScene();
        return gd.getD3DDevice()->readRenderTarget();
    }

    // Beside the grid and above it, looking across the rows so that the
    // grid's length runs along the picture's width: the nearest such camera
    // that has every aircraft's centre inside the middle 84% of the picture.
    Pose gridCamera() const {
        Vec3 centre{0, 0, 0}, heading{0, 0, 0};
        for (Aircraft* a : aircraft_) centre = centre + a->position();
        centre = centre * (1.0f / float(aircraft_.size()));
        for (size_t i = 0; i < aircraft_.size(); ++i) {
            const StartPoint sp = screen_->scene->startPoint(int(i));
            heading = heading + Vec3{sp.direction.x, 0, sp.direction.z};
        }
        heading = vec3LengthSq(heading) > 0 ? vec3Normalize(heading) : Vec3{0, 0, 1};
        const Vec3 away = vec3Normalize(Vec3{heading.z, 0, -heading.x} + Vec3{0, 1.1f, 0});
        const hud::Viewport viewport{0, 0, float(kWidth), float(kHeight), 0, 1};
        Pose pose{centre + away * 200.0f, centre};
        for (float distance = 5; distance < 200; distance += 0.5f) {
            const Pose tried{centre + away * distance, centre};
            const Matrix view = matrixLookAtLH(tried.eye, tried.target, Vec3{0, 1, 0});
            const bool inside = std::all_of(aircraft_.begin(), aircraft_.end(), [&](Aircraft* a) {
                Vec2 at;
                return hud::projectToScreen(a->position(), view, screen_->projection, viewport, float(kWidth),
                                            float(kHeight), at) &&
                       at.x > 0.08f && at.x < 0.92f && at.y > 0.08f && at.y < 0.92f;
            });
            if (inside) {
                pose = tried;
                break;
            }
        }
        return pose;
    }

    Spot spotOf(Aircraft& aircraft) {
        Vec2 at;
        screen_->worldToScreen(at, aircraft, matrixIdentity());
        if (at.x < 0 || at.y < 0) return Spot{};
        return Spot{int(at.x * kWidth), int(at.y * kHeight)};
    }

    void keepPicture(const std::vector<uint32_t>& frame) const {
        Image image(kWidth, kHeight);
        for (size_t i = 0; i < frame.size(); ++i) image.pixels[i] = frame[i] | 0xFF000000u;
        const std::vector<uint8_t> png = encodePng(image);
        const std::string path = std::string(SD_PICTURE_DIR) + "/six_on_the_grid.png";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f) << path;
        EXPECT_EQ(std::fwrite(png.data(), 1, png.size(), f), png.size());
        std::fclose(f);
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<RaceScreen> screen_;
    std::vector<Aircraft*> aircraft_;
    GameSettings saved_;
    bool opened_ = false;
};

TEST_F(SixOnTheGrid, EveryAircraftDrawsOnItsStartPoint) {
    screen_ = std::make_unique<RaceScreen>();
    screen_->landscape = kSiberia;
    screen_->courseVariant = kCourseTwo;
    screen_->aspectRatio = float(kWidth) / float(kHeight);
    std::string why;
    ASSERT_EQ(race_mode::loadScene(*screen_, why), RC_OK) << why;
    PhysicsScene& scene = *screen_->scene;
    for (const char* name : kSix) {
        Aircraft* a = race_mode::loadRacer(scene, name, kSiberia, kCourseTwo, why);
        ASSERT_TRUE(a) << why;
        a->holdEngines(true);
        aircraft_.push_back(a);
    }
    race_mode::settleAtStart(*screen_);
    for (int i = 0; i < kSettleSteps; ++i) scene.step(0.02f);
    scene.updateCameras();

    for (size_t i = 0; i < aircraft_.size(); ++i) {
        const Vec3 at = aircraft_[i]->position(), start = scene.startPoint(int(i)).position;
        EXPECT_LT(std::hypot(at.x - start.x, at.z - start.z), 1.0f) << kSix[i] << " is not on start point " << i;
        for (size_t j = i + 1; j < aircraft_.size(); ++j)
            EXPECT_GT(vec3Length(at - aircraft_[j]->position()), 1.0f)
                << kSix[i] << " and " << kSix[j] << " share a start point";
    }

    const Pose pose = gridCamera();
    const std::vector<uint32_t> all = draw(pose);
    ASSERT_EQ(all.size(), size_t(kWidth) * kHeight);
    ASSERT_NO_FATAL_FAILURE(keepPicture(all));
    const std::vector<uint32_t> again = draw(pose);

    constexpr int kRadius = 6;
    for (size_t i = 0; i < aircraft_.size(); ++i) {
        Aircraft& a = *aircraft_[i];
        const Spot spot = spotOf(a);
        ASSERT_TRUE(spot.x >= 0 && spot.x < kWidth && spot.y >= 0 && spot.y < kHeight)
            << kSix[i] << " is off the picture";
        // The same frame drawn again is the same, so a change is the aircraft's.
        EXPECT_LE(changedAround(all, again, spot, kRadius), 2) << kSix[i];
        a.hide();
        const std::vector<uint32_t> without = draw(pose);
        a.show();
        EXPECT_GE(changedAround(all, without, spot, kRadius), 15)
            << kSix[i] << " does not show at (" << spot.x << ", " << spot.y << ")";
    }
}

}  // namespace
