#pragma once
// A hidden window and a windowed device of a given size under SDL's
// offscreen driver, for the font and element tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"

class DeviceFixture : public ::testing::Test {
protected:
    int width = 320, height = 240;

    void SetUp() override {
        window = openHiddenWindow(width, height, "font test");
        ASSERT_TRUE(window);
        system = GfxSystem::create();
        ASSERT_TRUE(system);
        device = createWindowedDevice(*system, window.get());
        ASSERT_TRUE(device);
    }

    void TearDown() override {
        if (device) device->release();
        device = nullptr;
        system.reset();
        window.reset();
    }

    // The bounding box of the pixels that differ from `background`, or an
    // empty box (right < left) when there are none.
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        bool empty() const { return right < left; }
    };
    Box inkBox(const std::vector<uint32_t>& image, uint32_t background, int x0 = 0, int y0 = 0, int x1 = -1,
               int y1 = -1) const {
        if (x1 < 0) x1 = width;
        if (y1 < 0) y1 = height;
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((image[size_t(y) * width + x] & 0xFFFFFF) != (background & 0xFFFFFF)) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GfxSystem> system;
    GfxDevice* device = nullptr;
};
