#pragma once
// Hidden windows and devices under SDL's offscreen driver, for the rendering
// tests of every layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"

// A hidden window of the given client size; the test fails when none opens.
inline std::unique_ptr<Window> openHiddenWindow(int width, int height, const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDesc desc;
    desc.title = title;
    desc.width = width;
    desc.height = height;
    desc.visible = false;
    std::string error;
    std::unique_ptr<Window> window = Window::create(desc, &error);
    EXPECT_TRUE(window) << error;
    return window;
}

// A windowed device on `window` with a lockable X8R8G8B8 back buffer and a
// D24S8 depth buffer; null (and a failed test) when it cannot be made.
inline GfxDevice* createWindowedDevice(GfxSystem& system, Window* window) {
    GfxPresentParameters pp;
    pp.windowed = true;
    pp.backBufferFormat = GFXFMT_X8R8G8B8;
    pp.backBufferCount = 1;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = GFXFMT_D24S8;
    pp.flags = GFXPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.deviceWindow = window;
    GfxDevice* device = nullptr;
    EXPECT_EQ(system.createDevice(0, GFXDEVTYPE_HAL, window, GFXCREATE_MIXED_VERTEXPROCESSING, &pp, &device), RC_OK);
    return device;
}
