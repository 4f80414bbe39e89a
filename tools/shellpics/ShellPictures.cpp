// shellpics <program folder>: draws the pictures of the shell and the menus
// into <folder>/pics (backgrounds, button faces, check boxes, the slider
// marker, the dim texture, the window icon and the pointer) and the sample
// aircraft and landscape folders the start-up needs. One look throughout: a
// dusk sky over dark hills, soft rounded shapes in white for the tinted
// faces, a pale blue outline for the framed ones. Deterministic.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tools/kwimage/KwImageWriter.h"

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint32_t argb(float a, Rgb c) {
    auto q = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return makeArgb(q(a), q(c.r), q(c.g), q(c.b));
}

float smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Signed distance to a rounded rectangle centred at (cx, cy).
float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::fabs(x - cx) - (halfW - radius), qy = std::fabs(y - cy) - (halfH - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a pixel by a shape given as a signed distance (negative inside).
float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Even-odd point-in-polygon.
bool inside(const std::vector<std::pair<float, float>>& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Coverage of pixel (px, py) by a polygon, 4 x 4 samples.
float polygonCover(const std::vector<std::pair<float, float>>& poly, int px, int py) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            if (inside(poly, px + (sx + 0.5f) / 4, py + (sy + 0.5f) / 4)) ++hits;
    return hits / 16.0f;
}

// Deterministic value noise for the hills and the grain.
float hash(int x) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float ridge(float x, int seed) {
    float total = 0, amplitude = 1, frequency = 1.0f / 160, norm = 0;
    for (int octave = 0; octave < 4; ++octave) {
        float fx = x * frequency;
        int i = static_cast<int>(std::floor(fx));
        float t = fx - i;
        t = t * t * (3 - 2 * t);
        float a = hash(i + seed * 1000 + octave * 7919), b = hash(i + 1 + seed * 1000 + octave * 7919);
        total += (a + (b - a) * t) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return total / norm;
}

const Rgb kZenith{0.05f, 0.09f, 0.22f};
const Rgb kHorizon{0.93f, 0.55f, 0.33f};
const Rgb kMidSky{0.36f, 0.36f, 0.55f};
const Rgb kFarHills{0.20f, 0.20f, 0.33f};
const Rgb kNearHills{0.07f, 0.08f, 0.14f};
const Rgb kOutline{0.62f, 0.80f, 1.0f};

// The dusk landscape; `dim` darkens it towards night for the plain screens.
Image landscape(int width, int height, float dim) {
    Image image(width, height);
    float horizon = height * 0.68f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float t = std::clamp(y / horizon, 0.0f, 1.0f);
            Rgb sky = t < 0.6f ? mix(kZenith, kMidSky, t / 0.6f) : mix(kMidSky, kHorizon, (t - 0.6f) / 0.4f);
            // A low sun glow left of the centre.
            float dx = (x - width * 0.38f) / width, dy = (y - horizon) / height;
            float glow = std::exp(-(dx * dx * 18 + dy * dy * 60));
            sky = mix(sky, Rgb{1.0f, 0.85f, 0.6f}, glow * 0.55f);
            float far = horizon - ridge(x * 1024.0f / width, 1) * height * 0.16f;
            float near = horizon + height * 0.05f - ridge(x * 1024.0f / width + 500, 2) * height * 0.2f;
            Rgb c = sky;
            if (y >= far) c = mix(kFarHills, sky, 0.25f * std::exp(-(y - far) / (height * 0.05f)));
            if (y >= near) c = mix(kNearHills, kFarHills, 0.3f * std::exp(-(y - near) / (height * 0.03f)));
            // Vignette and a little grain against banding.
            float vx = x / float(width) - 0.5f, vy = y / float(height) - 0.5f;
            float vignette = 1.0f - 0.55f * (vx * vx + vy * vy) * 2;
            float grain = (hash(x * 7 + y * 13331) - 0.5f) * 0.015f;
            float k = vignette * (1.0f - dim);
            image.setPixel(x, y, argb(1, Rgb{c.r * k + grain, c.g * k + grain, c.b * k + grain}));
        }
    }
    return image;
}

// A face drawn tinted: white, soft rounded edge, brighter at the top.
Image buttonFace(int width, int height) {
    Image image(width, height);
    float hw = width / 2.0f - 2, hh = height / 2.0f - 2, r = height * 0.32f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, width / 2.0f, height / 2.0f, hw, hh, r);
            float shade = 1.0f - 0.25f * (y / float(height));
            float alpha = cover(d) * (0.75f + 0.25f * smooth(0, -6, d));
            image.setPixel(x, y, argb(alpha, Rgb{shade, shade, shade}));
        }
    return image;
}

// The base under a framed button: dark glass with a pale blue outline.
Image buttonBase(int width, int height) {
    Image image(width, height);
    float hw = width / 2.0f - 1, hh = height / 2.0f - 1, r = height * 0.32f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, width / 2.0f, height / 2.0f, hw, hh, r);
            float ring = cover(std::fabs(d + 2.0f) - 1.5f);
            Rgb fill = mix(Rgb{0.10f, 0.13f, 0.24f}, Rgb{0.04f, 0.05f, 0.10f}, y / float(height));
            Rgb c = mix(fill, kOutline, ring);
            image.setPixel(x, y, argb(cover(d) * (0.85f + 0.15f * ring), c));
        }
    return image;
}

Image checkBox(int size, bool checked) {
    Image image(size, size);
    float c = size / 2.0f, half = size * 0.40f;
    std::vector<std::pair<float, float>> tick = {
        {size * 0.24f, size * 0.52f}, {size * 0.34f, size * 0.42f}, {size * 0.45f, size * 0.56f},
        {size * 0.72f, size * 0.25f}, {size * 0.82f, size * 0.35f}, {size * 0.45f, size * 0.76f}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, c, c, half, half, size * 0.12f);
            float ring = cover(std::fabs(d + 2.5f) - 2.0f);
            float fill = cover(d) * 0.45f;
            Rgb col = mix(Rgb{0.08f, 0.10f, 0.18f}, kOutline, ring);
            float alpha = std::max(fill, ring);
            if (checked) {
                float t = polygonCover(tick, x, y);
                col = mix(col, Rgb{1, 1, 1}, t);
                alpha = std::max(alpha, t);
            }
            image.setPixel(x, y, argb(alpha, col));
        }
    return image;
}

Image sliderMarker(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, width / 2.0f, height / 2.0f, width / 2.0f - 3, height / 2.0f - 2,
                                 width * 0.3f);
            float ring = cover(std::fabs(d + 1.5f) - 1.0f);
            Rgb c = mix(Rgb{0.95f, 0.95f, 0.98f}, kOutline, ring);
            image.setPixel(x, y, argb(cover(d), c));
        }
    return image;
}

Image solid(int size, uint32_t colour) {
    Image image(size, size);
    std::fill(image.pixels.begin(), image.pixels.end(), colour);
    return image;
}

// A small delta-wing aircraft seen from above, on a rounded dusk square.
Image windowIcon(int size) {
    Image image(size, size);
    float s = size / 64.0f;
    std::vector<std::pair<float, float>> plane = {
        {32 * s, 8 * s},  {36 * s, 26 * s}, {56 * s, 44 * s}, {56 * s, 49 * s}, {37 * s, 44 * s},
        {36 * s, 52 * s}, {43 * s, 57 * s}, {21 * s, 57 * s}, {28 * s, 52 * s}, {27 * s, 44 * s},
        {8 * s, 49 * s},  {8 * s, 44 * s},  {28 * s, 26 * s}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, size / 2.0f, size / 2.0f, size / 2.0f - 1, size / 2.0f - 1,
                                 size * 0.2f);
            Rgb back = mix(kZenith, kHorizon, std::pow(y / float(size), 1.6f));
            float p = polygonCover(plane, x, y);
            Rgb c = mix(back, Rgb{0.97f, 0.97f, 1.0f}, p);
            image.setPixel(x, y, argb(cover(d), c));
        }
    return image;
}

// The pointer: a white arrow with a dark outline, hot spot at (0, 0).
Image pointer() {
    Image image(32, 32);
    std::vector<std::pair<float, float>> outer = {{0, 0}, {0, 23}, {6, 18}, {10, 27}, {14, 25}, {10, 17}, {18, 17}};
    std::vector<std::pair<float, float>> inner = {{1.5f, 3.5f},  {1.5f, 19.5f}, {6.5f, 15.5f}, {10.8f, 24.8f},
                                                  {12.2f, 24.2f}, {8.0f, 15.5f}, {14.8f, 15.5f}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float o = polygonCover(outer, x, y), i = polygonCover(inner, x, y);
            image.setPixel(x, y, argb(o, mix(Rgb{0.05f, 0.06f, 0.12f}, Rgb{1, 1, 1}, i)));
        }
    return image;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "shellpics: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

bool writeReadme(const std::string& folder, const char* text) {
    std::string t = text;
    return writeFile(folder + "/README.txt", std::vector<uint8_t>(t.begin(), t.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shellpics <program folder>\n");
        return 2;
    }
    std::string root = argv[1];
    std::string pics = root + "/pics";
    bool ok = makeFolder(root) && makeFolder(pics);
    ok = ok && writeFile(pics + "/background.bmp", encodeBmp(landscape(1024, 768, 0.0f)));
    ok = ok && writeFile(pics + "/blankscreen.jpg", encodeJpeg(landscape(1024, 768, 0.45f), 90));
    ok = ok && writeFile(pics + "/blankscreen_lowres.jpg", encodeJpeg(landscape(512, 384, 0.65f), 85));
    ok = ok && writeFile(pics + "/button.tga", encodeTga(buttonFace(256, 64)));
    ok = ok && writeFile(pics + "/buttonBlank.tga", encodeTga(buttonBase(256, 64)));
    ok = ok && writeFile(pics + "/checked.tga", encodeTga(checkBox(64, true)));
    ok = ok && writeFile(pics + "/unchecked.tga", encodeTga(checkBox(64, false)));
    ok = ok && writeFile(pics + "/black.tga", encodeTga(solid(16, 0xFF000000u)));
    ok = ok && writeFile(pics + "/sliderMarker.tga", encodeTga(sliderMarker(32, 64)));
    ok = ok && writeFile(pics + "/icon.png", encodePng(windowIcon(64)));
    ok = ok && writeFile(pics + "/cursor.tga", encodeTga(pointer()));

    const char* kSample = "Sample folder: the aircraft and landscape content of the game comes later.\n";
    for (const char* folder : {"/models", "/models/ZI-1", "/landscapes", "/landscapes/3d", "/landscapes/3d/Siberia"})
        ok = ok && makeFolder(root + folder);
    ok = ok && writeReadme(root + "/models/ZI-1", kSample) && writeReadme(root + "/landscapes/3d/Siberia", kSample);
    return ok ? 0 : 1;
}
