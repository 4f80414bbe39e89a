// selectpics <program folder>: paints the background shared by the aircraft
// and landscape selection screens and the bar texture of the aircraft figures
// into <folder>/pics. The arrows, page signs, bottom words, thumbnail strip and
// the preview frame sit at the screens' own element places. Deterministic.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frontend/select/SelectLayout.h"
#include "tools/picturekit/PictureKit.h"

namespace {

using namespace picturekit;
using selectlayout::Box;

constexpr int kWidth = 1280, kHeight = 960;

float px(float fraction) { return fraction * kWidth; }
float py(float fraction) { return fraction * kHeight; }
int textSize(float fraction) { return static_cast<int>(std::lround(fraction * kHeight)); }

void panelAt(Image& image, const Box& b, float radius, float opacity = 0.78f) {
    panel(image, px(b.x), py(b.y), px(b.w), py(b.h), radius, opacity);
}

// A triangle pointing left (direction -1) or right (+1) in the middle of a
// box; `doubled` paints two, the sign of a page step.
void arrowButton(Image& image, const Box& b, int direction, bool doubled) {
    panelAt(image, b, py(b.h) * 0.3f);
    const float cx = px(b.x + b.w / 2), cy = py(b.y + b.h / 2);
    const float half = py(b.h) * 0.26f, depth = half * 1.1f;
    auto triangle = [&](float tipX) {
        const float d = static_cast<float>(direction);
        polygon(image, {{tipX, cy}, {tipX - d * depth, cy - half}, {tipX - d * depth, cy + half}}, kText);
    };
    if (doubled) {
        triangle(cx + direction * depth * 0.1f);
        triangle(cx + direction * depth * 1.0f);
    } else {
        triangle(cx + direction * depth * 0.5f);
    }
}

Image selectScreen(const Lettering* words) {
    using namespace selectlayout;
    Image image = landscape(kWidth, kHeight, 0.3f);

    // The preview: the aircraft's viewport, and under it the landscape
    // picture with its course maps either side.
    const Box& v = kPreviewViewport;
    const float grow = 0.006f;
    fillRounded(image, px(v.x - grow), py(v.y - grow), px(v.w + 2 * grow), py(v.h + 2 * grow), 10,
                Rgb{0.02f, 0.03f, 0.06f}, 0.55f);
    frame(image, px(v.x - grow), py(v.y - grow), px(v.w + 2 * grow), py(v.h + 2 * grow), 10, 3.0f);

    // The name or title line between its arrows.
    const float lineLeft = kPreviousArrow.x, lineRight = kNextArrow.x + kNextArrow.w;
    panelAt(image, Box{lineLeft, kNameLine.y - 0.002f, lineRight - lineLeft, kNameLine.h + 0.004f}, 10, 0.7f);
    arrowButton(image, kPreviousArrow, -1, false);
    arrowButton(image, kNextArrow, 1, false);

    // The thumbnail strip holds six aircraft or four landscapes.
    const Box last = aircraftThumb(kAircraftPerPage - 1);
    const float stripLeft = kAircraftThumb.x - 0.012f, stripRight = last.x + last.w + 0.012f;
    panelAt(image, Box{stripLeft, kAircraftThumb.y - 0.008f, stripRight - stripLeft, kAircraftThumb.h + 0.016f}, 12,
            0.6f);
    arrowButton(image, kPreviousPage, -1, true);
    arrowButton(image, kNextPage, 1, true);

    for (auto [box, word] : {std::pair{kBack, "Back"}, std::pair{kSelect, "Select"}}) {
        panelAt(image, box, py(box.h) * 0.32f);
        if (words) words->paintInBox(image, word, px(box.x), py(box.y), px(box.w), py(box.h), textSize(0.026f), kText);
    }
    return image;
}

// The bar of an aircraft figure: the screen shows its left part, as long as
// the figure, so the colour runs from green at 0 to red at 100.
Image statBar() {
    constexpr int w = 256, h = 16;
    Image image(w, h);
    const Rgb low{0.15f, 0.85f, 0.3f}, middle{0.95f, 0.85f, 0.2f}, high{0.95f, 0.25f, 0.15f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = (static_cast<float>(x) + 0.5f) / w;
            Rgb c = t < 0.5f ? mix(low, middle, t * 2) : mix(middle, high, t * 2 - 1);
            // A lit top edge and a darker foot.
            float shade = 1.15f - 0.45f * (static_cast<float>(y) + 0.5f) / h;
            c = Rgb{std::fmin(c.r * shade, 1.0f), std::fmin(c.g * shade, 1.0f), std::fmin(c.b * shade, 1.0f)};
            float edge = (y == 0 || y == h - 1) ? 0.85f : 1.0f;
            image.setPixel(x, y, argb(edge, c));
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selectpics <program folder>\n");
        return 2;
    }
    const std::string pics = std::string(argv[1]) + "/pics";
    if (!makeFolder(argv[1]) || !makeFolder(pics)) return 1;
    Lettering lettering;
    const bool haveWords = lettering.open("Verdana", true);
    if (!haveWords) std::fprintf(stderr, "selectpics: no font face, the picture gets no words\n");
    bool ok = writePicture(pics + "/selectscreen.jpg", selectScreen(haveWords ? &lettering : nullptr));
    ok = writePicture(pics + "/statBar.tga", statBar()) && ok;
    return ok ? 0 : 1;
}
