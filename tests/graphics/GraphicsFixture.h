#pragma once
// A hidden window under SDL's offscreen driver for the graphics device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"

class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfxTestHooks() = GfxTestHooks{};
    }

    void TearDown() override {
        context.reset();
        graphics.reset();
        window.reset();
        gfxTestHooks() = GfxTestHooks{};
    }

    void openWindow(int width, int height) {
        window = openHiddenWindow(width, height, "graphics test");
        ASSERT_TRUE(window);
    }

    // A windowed graphics device and its render context on a new window.
    void openDevice(int width = 160, int height = 120) {
        openWindow(width, height);
        graphics = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(graphics->createDirect3D(), RC_OK);
        ASSERT_EQ(graphics->createDevice(false, 0, 0, false), RC_OK);
        context = std::make_unique<RenderContext>(graphics.get());
    }

    GfxDevice* device() const { return graphics->getD3DDevice(); }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<RenderContext> context;
};
