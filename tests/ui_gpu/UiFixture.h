#pragma once
// A graphics device on a hidden 800 x 600 window (SDL's offscreen driver),
// a scripted input state, and an image font of known glyph widths in slot 0:
// cells of 10 x 20, every printable character 10 pixels wide, the space 6.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageFont.h"
#include "engine/render/Texture.h"
#include "platform/window/Window.h"
#include "tests/support/Offscreen.h"
#include "tests/ui/ScriptedInput.h"
#include "tools/fontgen/BitmapFontGen.h"

class UiFixture : public ::testing::Test {
protected:
    int kWidth = 800, kHeight = 600;  // a derived fixture may change them before SetUp

    void SetUp() override {
        window = openHiddenWindow(kWidth, kHeight, "ui test");
        ASSERT_TRUE(window);
        gd = std::make_unique<GraphicsDevice>(window.get());
        ASSERT_EQ(gd->createDirect3D(), RC_OK);
        ASSERT_EQ(gd->createDevice(false, 0, 0, false), RC_OK);
        ASSERT_EQ(gd->getBackBufferWidth(), kWidth);
        ASSERT_EQ(gd->getBackBufferHeight(), kHeight);
    }

    void TearDown() override {
        gd.reset();
        window.reset();
        if (!fontPath.empty()) std::remove(fontPath.c_str());
    }

    void installTestFont() {
        FontImage image;
        image.width = 160;
        image.height = 120;  // 16 x 6 cells for the codes 32 .. 127
        image.bgra.assign(size_t(image.width) * image.height * 4, 0xFF);
        for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 0;
        auto ink = [&](int x, int y, uint8_t a) { image.bgra[(size_t(y) * image.width + x) * 4 + 3] = a; };
        for (int i = 0; i < 96; ++i) {
            const int x0 = (i % 16) * 10, y0 = (i / 16) * 20;
            if (i == 0) {  // the space: faint ink, 6 wide
                ink(x0 + 1, y0 + 10, 4);
                ink(x0 + 4, y0 + 10, 4);
                continue;
            }
            for (int y = y0 + 4; y < y0 + 16; ++y)
                for (int x = x0 + 1; x <= x0 + 8; ++x) ink(x, y, 255);
        }
        fontPath = ::testing::TempDir() + "ui_test_font.tga";
        ASSERT_TRUE(writeTga(fontPath, image));
        ImageFont* font = ImageFont::create(fontPath.c_str(), gd->getD3DDevice(), 32, 127, 10, 20);
        ASSERT_TRUE(font);
        gd->setFontSlot(0, font);
    }

    // A texture of w x h texels of one colour.
    std::unique_ptr<Texture> solidTexture(int w, int h, uint32_t argb) {
        Image image(w, h);
        for (uint32_t& p : image.pixels) p = argb;
        Texture* t = nullptr;
        EXPECT_EQ(createTextureFromImage(gd->getD3DDevice(), image, GFXFMT_A8R8G8B8, 1, &t), RC_OK);
        return std::unique_ptr<Texture>(t);
    }

    uint32_t renderState(GfxRenderStateType state) {
        uint32_t v = 0;
        gd->getD3DDevice()->getRenderState(state, &v);
        return v;
    }
    uint32_t stageState(GfxTextureStageStateType state) {
        uint32_t v = 0;
        gd->getD3DDevice()->getTextureStageState(0, state, &v);
        return v;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GraphicsDevice> gd;
    ScriptedInput input;
    std::string fontPath;
};
