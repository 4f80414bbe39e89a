// kwimage_samples <folder>: writes the sample images of the program folder,
// one of each kind the texture loaders read: a block-form .kwi, a .kwj with an
// alpha image, a tinted .kwj, a JPEG with its "_a" companion and a PNG.
// Deterministic: the same bytes on every run.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kwimage/KwImageWriter.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

Image checker() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            uint32_t shade = static_cast<uint32_t>(x + y);
            image.setPixel(x, y, light ? makeArgb(0xFF, 0xC0 + shade / 4, 0xC0, 0x60) : makeArgb(0xFF, 0x30, 0x50 + shade / 2, 0x90));
        }
    return image;
}

// Distance from the centre, 0 at the middle and 1 at the edge's midpoint.
float radius(int x, int y, int size) {
    float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
    return std::sqrt(dx * dx + dy * dy);
}

Image badgeColour() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixel(x, y, makeArgb(0xFF, 0xE0 - y * 2, 0x40 + x * 2, 0x30));
    return image;
}

// Red carries the alpha: opaque inside a ring, clear outside.
Image ringMask() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float r = radius(x, y, 64);
            uint32_t a = r < 0.9f ? 0xFF : r < 1.0f ? static_cast<uint32_t>((1.0f - r) * 10 * 255) : 0;
            image.setPixel(x, y, makeArgb(0xFF, a, a, a));
        }
    return image;
}

Image glowMask() {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float r = radius(x, y, 32);
            uint32_t a = r < 1.0f ? static_cast<uint32_t>((1.0f - r) * (1.0f - r) * 255) : 0;
            image.setPixel(x, y, makeArgb(0xFF, a, a, a));
        }
    return image;
}

Image grass() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t v = static_cast<uint32_t>((x * 37 + y * 11) % 23);
            image.setPixel(x, y, makeArgb(0xFF, 0x30 + v, 0x80 + v * 3, 0x20));
        }
    return image;
}

Image bladesMask() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int height = 20 + (x * 29) % 40;
            uint32_t a = (x % 4 != 3 && 63 - y < height) ? 0xFF : 0;
            image.setPixel(x, y, makeArgb(0xFF, a, a, a));
        }
    return image;
}

Image stripes() {
    Image image(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, (x / 5) % 2 ? 0xFF2040C0u : 0x80F0F0F0u);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwimage_samples <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"checker.kwi", encodeKwi(checker(), 16)},
        {"badge.kwj", encodeKwj(encodePng(badgeColour()), encodePng(ringMask()), 0)},
        {"glow.kwj", encodeKwj(std::nullopt, encodePng(glowMask()), 0xFFFFD040)},
        {"grass.jpg", encodeJpeg(grass(), 90)},
        {"grass_a.jpg", encodeJpeg(bladesMask(), 95)},
        {"stripes.png", encodePng(stripes())},
    };
    for (const auto& file : files) {
        if (file.bytes.empty() || !writeFile(folder + "/" + file.name, file.bytes)) {
            std::fprintf(stderr, "kwimage_samples: cannot write %s/%s\n", folder.c_str(), file.name);
            return 1;
        }
    }
    return 0;
}
