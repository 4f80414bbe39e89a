#pragma once
// A hidden window and a windowed device with a small back buffer, for
// rendering tests under SDL's offscreen driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"

class GfxFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 128, kHeight = 96;

    void SetUp() override {
        gfxTestHooks() = GfxTestHooks{};
        window = openHiddenWindow(int(kWidth), int(kHeight), "gfx test");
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
        gfxTestHooks() = GfxTestHooks{};
    }

    uint32_t pixel(const std::vector<uint32_t>& image, uint32_t x, uint32_t y, uint32_t width = kWidth) {
        return image[size_t(y) * width + x] & 0x00FFFFFFu;
    }

    // Channels of two colours within `tolerance`.
    static bool near(uint32_t a, uint32_t b, int tolerance = 2) {
        for (int shift = 0; shift < 24; shift += 8) {
            int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d < -tolerance || d > tolerance) return false;
        }
        return true;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GfxSystem> system;
    GfxDevice* device = nullptr;
};

struct ScreenVertexT {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
inline constexpr uint32_t kScreenFvf = GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1;

struct MeshVertexT {
    float x, y, z, nx, ny, nz, u, v;
};
inline constexpr uint32_t kMeshFvf = GFXFVF_XYZ | GFXFVF_NORMAL | GFXFVF_TEX1;

// A quad of two triangles as a strip: top-left, top-right, bottom-left, bottom-right.
inline void screenQuad(ScreenVertexT out[4], float x0, float y0, float x1, float y1, uint32_t colour,
                       float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    out[0] = {x0, y0, 0.5f, 1, colour, u0, v0};
    out[1] = {x1, y0, 0.5f, 1, colour, u1, v0};
    out[2] = {x0, y1, 0.5f, 1, colour, u0, v1};
    out[3] = {x1, y1, 0.5f, 1, colour, u1, v1};
}
