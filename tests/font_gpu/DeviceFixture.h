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

class DeviceFixture : public ::testing::Test {
protected:
    int width = 320, height = 240;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowDesc desc;
        desc.title = "font test";
        desc.width = width;
        desc.height = height;
        desc.visible = false;
        std::string error;
        window = Window::create(desc, &error);
        ASSERT_TRUE(window) << error;
        system = GfxSystem::create();
        ASSERT_TRUE(system);
        GfxPresentParameters pp;
        pp.windowed = true;
        pp.backBufferFormat = GFXFMT_X8R8G8B8;
        pp.backBufferCount = 1;
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = GFXFMT_D24S8;
        pp.flags = GFXPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.deviceWindow = window.get();
        ASSERT_EQ(system->createDevice(0, GFXDEVTYPE_HAL, window.get(), GFXCREATE_MIXED_VERTEXPROCESSING, &pp, &device),
                  RC_OK);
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
