// Paints the photo-landscape fixture's horizon: six strips L1.bmp..L6.bmp of
// 60 degrees of heading each, read left to right as the heading grows, whose
// hills and sky join across every strip edge and from strip 6 back to strip 1,
// and an envMap.bmp of the same sky over ground. Deterministic: no random
// draws, the same pictures every run.
//   photofixture --paint DIR          writes the seven pictures into DIR
//   photofixture --check A.png B.png  fails unless both pictures vary and differ
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/ImageDecode.h"
#include "platform/system/FileBytes.h"
#include "tools/kwimage/KwImageWriter.h"

namespace {

constexpr int kStripSize = 256;
constexpr int kStrips = 6;
constexpr float kTwoPi = 6.2831853f;
// The row of the horizon, as the fixture's scene file places it (half way).
constexpr float kHorizonFraction = 0.5f;

uint32_t argb(float r, float g, float b) {
    auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t mix(float r0, float g0, float b0, float r1, float g1, float b1, float t) {
    return argb(r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t);
}

// Heights above the horizon in strip heights, periodic in the heading angle a
// (whole numbers of waves per turn), so the ridges close round the circle.
float farRidge(float a) { return 0.10f + 0.05f * std::sin(2 * a + 0.7f) + 0.03f * std::sin(5 * a + 2.1f); }
float nearRidge(float a) {
    return 0.04f + 0.04f * std::sin(3 * a + 1.3f) + 0.02f * std::sin(9 * a + 0.4f) + 0.01f * std::sin(17 * a);
}

// The colour seen at heading angle a (radians) and row fraction v (0 top).
uint32_t horizonColour(float a, float v) {
    float above = kHorizonFraction - v;
    if (above < 0) {
        float t = std::min(-above / (1 - kHorizonFraction), 1.0f);
        // Fields: light green at the horizon, darker towards the viewer, with
        // furrows that stay whole numbers of bands round the turn.
        float band = 0.04f * std::sin(24 * a);
        return mix(0.45f + band, 0.62f + band, 0.30f, 0.20f, 0.38f, 0.12f, t);
    }
    if (above < nearRidge(a)) return mix(0.16f, 0.34f, 0.14f, 0.26f, 0.44f, 0.20f, above / 0.1f);
    if (above < farRidge(a)) return mix(0.40f, 0.48f, 0.56f, 0.52f, 0.58f, 0.66f, above / 0.2f);
    // Sky: pale at the horizon, deep blue at the top, one warm glow to the
    // east (heading 90) so the headings are told apart.
    float t = std::min(above / kHorizonFraction, 1.0f);
    float glow = std::max(0.0f, std::cos(a - kTwoPi / 4));
    glow = glow * glow * glow * (1 - t);
    return mix(0.80f + 0.2f * glow, 0.86f + 0.05f * glow, 0.92f - 0.2f * glow, 0.22f, 0.40f, 0.78f, t);
}

bool write(const std::string& path, const Image& image) {
    std::string error;
    if (failed(writeFileReplacing(path, encodeBmp(image), error))) {
        std::fprintf(stderr, "photofixture: %s\n", error.c_str());
        return false;
    }
    return true;
}

int paint(const std::string& folder) {
    for (int k = 0; k < kStrips; ++k) {
        Image strip(kStripSize, kStripSize);
        for (int x = 0; x < kStripSize; ++x) {
            // Texel centres: column x of strip k sits at heading (k + (x + 0.5) / size) * 60 degrees.
            float a = kTwoPi * (static_cast<float>(k) + (static_cast<float>(x) + 0.5f) / kStripSize) / kStrips;
            for (int y = 0; y < kStripSize; ++y)
                strip.setPixel(x, y, horizonColour(a, (static_cast<float>(y) + 0.5f) / kStripSize));
        }
        if (!write(folder + "/L" + std::to_string(k + 1) + ".bmp", strip)) return 1;
    }
    // The environment picture: the sky over the fields, with no heading.
    Image env(128, 128);
    for (int y = 0; y < env.height; ++y)
        for (int x = 0; x < env.width; ++x)
            env.setPixel(x, y, horizonColour(kTwoPi / 2, (static_cast<float>(y) + 0.5f) / static_cast<float>(env.height)));
    return write(folder + "/envMap.bmp", env) ? 0 : 1;
}

bool uniform(const Image& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [&](uint32_t p) { return (p & 0xFFFFFF) == (image.pixels[0] & 0xFFFFFF); });
}

int check(const std::string& a, const std::string& b) {
    Image first, second;
    if (failed(loadImageFile(a, first)) || failed(loadImageFile(b, second))) {
        std::fprintf(stderr, "photofixture: cannot read %s or %s\n", a.c_str(), b.c_str());
        return 1;
    }
    if (first.empty() || uniform(first) || uniform(second)) {
        std::fprintf(stderr, "photofixture: a picture is of one colour\n");
        return 1;
    }
    size_t differing = 0;
    if (first.width == second.width && first.height == second.height)
        for (size_t i = 0; i < first.pixels.size(); ++i) differing += (first.pixels[i] ^ second.pixels[i]) & 0xFFFFFF ? 1 : 0;
    else
        differing = first.pixels.size();
    // A turned view moves the hills across most of the picture.
    if (differing * 10 < first.pixels.size()) {
        std::fprintf(stderr, "photofixture: the pictures differ in only %zu pixels\n", differing);
        return 1;
    }
    std::printf("photofixture: pictures vary and differ in %zu of %zu pixels\n", differing, first.pixels.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--paint")) return paint(argv[2]);
    if (argc == 4 && !std::strcmp(argv[1], "--check")) return check(argv[2], argv[3]);
    std::fprintf(stderr, "usage: photofixture --paint DIR | photofixture --check A.png B.png\n");
    return 2;
}
