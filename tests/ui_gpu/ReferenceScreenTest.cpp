// A small screen of every kind of text and the common elements, compared with
// a stored reference image. SD_UPDATE_REFERENCE=1 writes the reference anew
// (and always writes the image drawn, beside the test, for inspection).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/BitmapFonts.h"
#include "engine/render/TextFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "platform/image/ImageDecode.h"
#include "tests/ui_gpu/UiFixture.h"

namespace {

// Run-length TGA of A8R8G8B8 pixels, rows top first (descriptor bit 5).
bool writeRleTga(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 32, 0x28};
    auto put = [&](uint32_t p) {
        out.push_back(uint8_t(p));
        out.push_back(uint8_t(p >> 8));
        out.push_back(uint8_t(p >> 16));
        out.push_back(uint8_t(p >> 24));
    };
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = &pixels[size_t(y) * width];
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 128 && row[x + run] == row[x]) ++run;
            if (run > 1) {
                out.push_back(uint8_t(0x80 | (run - 1)));
                put(row[x]);
                x += run;
                continue;
            }
            int raw = 1;
            while (x + raw < width && raw < 128 && (x + raw + 1 >= width || row[x + raw] != row[x + raw + 1])) ++raw;
            out.push_back(uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i) put(row[x + i]);
            x += raw;
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

class ReferenceScreen : public UiFixture {
protected:
    ReferenceScreen() {
        kWidth = 400;
        kHeight = 300;
    }
};

// The three bitmap fonts as the generator makes them, in a program folder of their own.
std::string writeFonts() {
    const std::string folder = ::testing::TempDir() + "ui_reference_fonts";
    const std::string mk = folder + "/fonts";
    std::filesystem::create_directories(mk);
    for (const BitmapFontSpec& spec : standardBitmapFonts()) {
        FontImage image;
        EXPECT_TRUE(renderBitmapFont(spec, bitmapFontFaceFile(spec.bold), image));
        EXPECT_TRUE(writeTga(mk + "/" + spec.fileName, image));
    }
    return folder;
}

}  // namespace

TEST_F(ReferenceScreen, MatchesTheStoredImage) {
    auto gradient = [&](int w, int h, uint32_t a, uint32_t b) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t t = uint32_t(255 * y / (h > 1 ? h - 1 : 1));
                auto mix = [&](int shift) { return (((a >> shift) & 0xFF) * (255 - t) + ((b >> shift) & 0xFF) * t) / 255; };
                image.setPixel(x, y, makeArgb(0xFF, mix(16), mix(8), mix(0)));
            }
        Texture* tex = nullptr;
        EXPECT_EQ(createTextureFromImage(gd->getD3DDevice(), image, GFXFMT_A8R8G8B8, 1, &tex), RC_OK);
        return std::unique_ptr<Texture>(tex);
    };
    auto buttonFace = gradient(64, 16, 0xFF6080C0, 0xFF203060);
    auto boxOff = gradient(16, 16, 0xFF505050, 0xFF303030);
    auto boxOn = gradient(16, 16, 0xFF40C040, 0xFF206020);
    auto track = gradient(64, 8, 0xFF808080, 0xFF404040);
    auto marker = gradient(16, 32, 0xFFFFE080, 0xFFC08020);

    gd->clearTargetAndZBuffer(0xFF102030, 1.0f);

    // The text font, with shadows, while the font slots are still empty.
    Label small("Text font: caf\xE9 \x80 5%", 0.03f, 0.02f, 0.9f, 0.08f, gd.get(), &input);
    small.setTextAlignment(1, 0);
    small.setTextColours(0xFFFFFF80, 0xFF000000);
    small.draw(gd.get(), 0xFFFFFFFF);

    ASSERT_EQ(loadBitmapFonts(gd.get(), writeFonts()), 3);
    Label normal("Skimmerdash Wings", 0.03f, 0.12f, 0.9f, 0.1f, gd.get(), &input);
    normal.setTextAlignment(1, 0);
    normal.setTextScale(2.0f);
    normal.setTextColours(0xFFFFFFFF, 0xFF000000);
    normal.draw(gd.get(), 0xFFFFFFFF);
    Label time("01:23", 0.03f, 0.24f, 0.5f, 0.14f, gd.get(), &input);
    time.setFont(kFontSlotTime);
    time.setTextScale(2.5f);
    time.setTextAlignment(1, 0);
    time.setTextColours(0xFFFFFF00, 0xFF000000);
    time.draw(gd.get(), 0xFFFFFFFF);
    Label place("3rd", 0.6f, 0.24f, 0.35f, 0.14f, gd.get(), &input);
    place.setFont(kFontSlotPosition);
    place.setTextColours(0xFF80FF80, 0);
    place.draw(gd.get(), 0xFFFFFFFF);

    Button ok("OK", 0.05f, 0.45f, 0.3f, 0.1f, gd.get(), buttonFace.get(), &input);
    ok.setTextScale(1.5f);
    ok.draw(gd.get(), 0xFFFFFFFF);
    Button hovered("Back", 0.4f, 0.45f, 0.3f, 0.1f, gd.get(), buttonFace.get(), &input);
    hovered.setTextScale(1.5f);
    hovered.draw(gd.get(), 0xFF00FF00);

    CheckBox box("Music", 0.05f, 0.62f, 0.05f, 0.0667f, gd.get(), boxOff.get(), boxOn.get(), &input);
    box.setChecked(true);
    box.getLabel()->setTextScale(1.5f);
    box.draw(gd.get(), 0xFFFFFFFF);
    CheckBox unchecked("Sound", 0.5f, 0.62f, 0.05f, 0.0667f, gd.get(), boxOff.get(), boxOn.get(), &input);
    unchecked.getLabel()->setTextScale(1.5f);
    unchecked.draw(gd.get(), 0xFFFFFFFF);

    ImageSlider slider(0.05f, 0.8f, 0.9f, 0.08f, gd.get(), &input, marker.get(), track.get());
    slider.setValue(75);
    slider.draw(gd.get(), 0xFFFFFFFF);

    const std::vector<uint32_t> drawn = gd->getD3DDevice()->readRenderTarget();
    ASSERT_EQ(drawn.size(), size_t(kWidth) * kHeight);
    std::vector<uint32_t> opaque(drawn);
    for (uint32_t& p : opaque) p |= 0xFF000000;
    writeRleTga("reference_screen_drawn.tga", kWidth, kHeight, opaque);

    const std::string reference = std::string(SD_TEST_DATA_DIR) + "/ui/reference_screen.tga";
    if (const char* update = std::getenv("SD_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(writeRleTga(reference, kWidth, kHeight, opaque));
    }
    Image expected;
    ASSERT_EQ(loadImageFile(reference, expected), RC_OK) << reference;
    ASSERT_EQ(expected.width, kWidth);
    ASSERT_EQ(expected.height, kHeight);
    // Software rendering of one build is exact; allow a little for rounding
    // between drivers.
    int differing = 0;
    for (size_t i = 0; i < opaque.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((opaque[i] >> shift) & 0xFF) - int((expected.pixels[i] >> shift) & 0xFF);
            if (d > 24 || d < -24) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(differing, int(opaque.size() / 500)) << "see reference_screen_drawn.tga in the test folder";
}
