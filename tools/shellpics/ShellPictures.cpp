// shellpics <program folder>: draws the pictures of the shell and the menus
// into <folder>/pics (backgrounds, button faces, check boxes, the slider
// marker, the dim texture, the window icon and the pointer) and the sample
// aircraft folder the start-up needs. One look throughout: a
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
#include "tools/picturekit/PictureKit.h"

namespace {

using namespace picturekit;

// A face drawn tinted: a white rim with a soft glow inside it, brighter at
// the top, and a clear middle, so that whatever lies under a button (the
// main menu's painted icons, the words of the option screens) still shows
// when the face is lit under the mouse.
Image buttonFace(int width, int height) {
    Image image(width, height);
    float hw = width / 2.0f - 2, hh = height / 2.0f - 2, r = height * 0.32f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float d = roundedBox(x + 0.5f, y + 0.5f, width / 2.0f, height / 2.0f, hw, hh, r);
            float shade = 1.0f - 0.25f * (y / float(height));
            float rim = cover(std::fabs(d + 3.0f) - 2.5f);
            float glow = d < 0 ? 0.45f * std::exp(d / (height * 0.08f)) : 0.0f;
            float alpha = std::max(rim * 0.95f, cover(d) * glow);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shellpics <program folder>\n");
        return 2;
    }
    std::string root = argv[1];
    std::string pics = root + "/pics";
    bool ok = makeFolder(root) && makeFolder(pics);
    ok = ok && writeBytes(pics + "/background.bmp", encodeBmp(landscape(1024, 768, 0.0f)));
    ok = ok && writeBytes(pics + "/blankscreen.jpg", encodeJpeg(landscape(1024, 768, 0.45f), 90));
    ok = ok && writeBytes(pics + "/blankscreen_lowres.jpg", encodeJpeg(landscape(512, 384, 0.65f), 85));
    ok = ok && writeBytes(pics + "/button.tga", encodeTga(buttonFace(256, 64)));
    ok = ok && writeBytes(pics + "/buttonBlank.tga", encodeTga(buttonBase(256, 64)));
    ok = ok && writeBytes(pics + "/checked.tga", encodeTga(checkBox(64, true)));
    ok = ok && writeBytes(pics + "/unchecked.tga", encodeTga(checkBox(64, false)));
    ok = ok && writeBytes(pics + "/black.tga", encodeTga(solid(16, 0xFF000000u)));
    ok = ok && writeBytes(pics + "/sliderMarker.tga", encodeTga(sliderMarker(32, 64)));
    ok = ok && writeBytes(pics + "/icon.png", encodePng(windowIcon(64)));
    ok = ok && writeBytes(pics + "/cursor.tga", encodeTga(pointer()));

    return ok ? 0 : 1;
}
