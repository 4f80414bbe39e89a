// menupics <program folder>: paints the backgrounds of the main menu and the
// option screens into <folder>/pics, with the words and pictures the screens'
// buttons sit over, and the four trophy images of the statistics. Positions
// are the screens' own button places in fractions of the picture, so a
// change there is made in both. The shell's look throughout; deterministic.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frontend/menu/MainMenuScreen.h"
#include "frontend/menu/OptionsScreen.h"
#include "tools/picturekit/PictureKit.h"

namespace {

using namespace picturekit;

constexpr int kWidth = 1280, kHeight = 960;

struct Box {
    float x, y, w, h;  // fractions
    float px() const { return x * kWidth; }
    float py() const { return y * kHeight; }
    float pw() const { return w * kWidth; }
    float ph() const { return h * kHeight; }
    float cx() const { return px() + pw() / 2; }
    float cy() const { return py() + ph() / 2; }
};

int textSize(float fraction) { return static_cast<int>(std::lround(fraction * kHeight)); }

Image base(float dim) { return landscape(kWidth, kHeight, dim); }

void title(Image& image, const Lettering& words, const char* text, float y = 0.10f) {
    band(image, (y - 0.06f) * kHeight, 0.11f * kHeight, 0.55f);
    words.paint(image, text, kWidth / 2.0f, (y + 0.02f) * kHeight, textSize(0.06f), kText, Align::Centre);
}

// A panel under a button with its word centred in it.
void wordButton(Image& image, const Lettering& words, Box b, const char* text, float size) {
    panel(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.32f);
    words.paintInBox(image, text, b.px(), b.py(), b.pw(), b.ph(), textSize(size), kText);
}

// A word to the right of a check box, `pixels` high.
void optionWord(Image& image, const Lettering& words, float boxX, float boxY, const char* text, int pixels) {
    words.paint(image, text, (boxX + 0.021f) * kWidth, (boxY + 0.01f) * kHeight + pixels * 0.36f, pixels, kTextDim,
                Align::Left);
}
void optionWord(Image& image, const Lettering& words, float boxX, float boxY, const char* text, float size) {
    optionWord(image, words, boxX, boxY, text, textSize(size));
}

// The words beside the check boxes of a page share one size: the preferred
// one, or smaller where a word would otherwise run into the next box (or the
// panel's edge). `right` is where the next box or the edge is, in fractions.
struct OptionRoom {
    const char* text;
    float boxX;
    float right;
};
constexpr float kWordGap = 0.008f;  // clear space kept before the next box

int fittingOptionSize(const Lettering& words, const std::vector<OptionRoom>& rooms, float preferred) {
    int pixels = textSize(preferred);
    auto fits = [&](int size) {
        for (const OptionRoom& r : rooms)
            if (words.width(r.text, size) > (r.right - kWordGap - (r.boxX + 0.021f)) * kWidth) return false;
        return true;
    };
    while (pixels > 8 && !fits(pixels)) --pixels;
    return pixels;
}

// A row name, right-aligned, vertically centred on `centreY`.
void rowName(Image& image, const Lettering& words, float rightX, float centreY, const char* text, float size) {
    words.paint(image, text, rightX * kWidth, centreY * kHeight + textSize(size) * 0.36f, textSize(size), kText,
                Align::Right);
}

// The little pictures of the main menu, drawn in the button's square.
void icon(Image& image, int which, Box b) {
    float cx = b.cx(), cy = b.cy(), r = std::min(b.pw(), b.ph()) * 0.36f, t = r * 0.16f;
    Rgb c = kText;
    switch (which) {
    case MainMenuScreen::kNetworkRace:  // a globe
        ring(image, cx, cy, r, t, c);
        line(image, cx - r, cy, cx + r, cy, t, c);
        line(image, cx, cy - r, cx, cy + r, t, c);
        for (int i = 0; i < 64; ++i) {
            float a0 = i * 6.2832f / 64, a1 = (i + 1) * 6.2832f / 64;
            line(image, cx + std::cos(a0) * r * 0.5f, cy + std::sin(a0) * r, cx + std::cos(a1) * r * 0.5f,
                 cy + std::sin(a1) * r, t * 0.8f, c);
        }
        break;
    case MainMenuScreen::kTimeTrial:  // a stopwatch
        ring(image, cx, cy + r * 0.1f, r * 0.85f, t, c);
        line(image, cx, cy + r * 0.1f, cx + r * 0.45f, cy - r * 0.35f, t, c);
        line(image, cx - r * 0.25f, cy - r * 0.95f, cx + r * 0.25f, cy - r * 0.95f, t * 1.3f, c);
        break;
    case MainMenuScreen::kChampionship:  // a cup
        polygon(image, {{cx - r * 0.8f, cy - r * 0.8f}, {cx + r * 0.8f, cy - r * 0.8f}, {cx + r * 0.45f, cy + r * 0.1f},
                        {cx + r * 0.12f, cy + r * 0.3f}, {cx + r * 0.12f, cy + r * 0.6f}, {cx + r * 0.5f, cy + r * 0.85f},
                        {cx - r * 0.5f, cy + r * 0.85f}, {cx - r * 0.12f, cy + r * 0.6f}, {cx - r * 0.12f, cy + r * 0.3f},
                        {cx - r * 0.45f, cy + r * 0.1f}},
                kGold);
        break;
    case MainMenuScreen::kOptions: {  // a gear
        std::vector<std::pair<float, float>> gear;
        for (int i = 0; i < 32; ++i) {
            float a = i * 6.2832f / 32;
            float rr = (i / 2) % 2 == 0 ? r : r * 0.72f;
            gear.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        polygon(image, gear, c);
        disc(image, cx, cy, r * 0.3f, kPanelBottom);
        break;
    }
    case MainMenuScreen::kCredits: {  // a star
        std::vector<std::pair<float, float>> star;
        for (int i = 0; i < 10; ++i) {
            float a = -1.5708f + i * 3.14159f / 5;
            float rr = i % 2 == 0 ? r : r * 0.42f;
            star.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        polygon(image, star, c);
        break;
    }
    case MainMenuScreen::kHelp:  // a question mark in a ring
        ring(image, cx, cy, r, t, c);
        break;
    case MainMenuScreen::kStatistics:  // bars
        for (int i = 0; i < 3; ++i) {
            float h = r * (0.7f + 0.45f * i);
            fillRounded(image, cx - r * 0.85f + i * r * 0.62f, cy + r * 0.8f - h, r * 0.45f, h, t * 0.5f, c);
        }
        break;
    case MainMenuScreen::kExit:  // an arrow out of a door
        frame(image, cx - r * 0.9f, cy - r * 0.9f, r * 1.1f, r * 1.8f, t * 0.5f, t, c);
        polygon(image, {{cx - r * 0.2f, cy - r * 0.15f}, {cx + r * 0.35f, cy - r * 0.15f}, {cx + r * 0.35f, cy - r * 0.5f},
                        {cx + r * 0.95f, cy}, {cx + r * 0.35f, cy + r * 0.5f}, {cx + r * 0.35f, cy + r * 0.15f},
                        {cx - r * 0.2f, cy + r * 0.15f}},
                c);
        break;
    default: break;
    }
}

Image mainScreen(const Lettering& words) {
    Image image = base(0.0f);
    title(image, words, "SKIMMERDASH", 0.11f);
    const char* names[MainMenuScreen::kButtonCount] = {"Network Race", "Time Trial", "Championship", "Options",
                                                       "Credits",      "Help",       "Statistics",   "Exit"};
    for (int i = 0; i < MainMenuScreen::kButtonCount; ++i) {
        Box b{MainMenuScreen::kButtonX[i], MainMenuScreen::kButtonY[i], MainMenuScreen::kButtonWidth,
              MainMenuScreen::kButtonHeight};
        fillRounded(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.22f, kPanelTop, 0.9f);
        frame(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.22f, 2.0f);
        icon(image, i, b);
        if (i == MainMenuScreen::kHelp) words.paintInBox(image, "?", b.px(), b.py(), b.pw(), b.ph(), textSize(0.045f), kText);
        words.paint(image, names[i], b.cx(), b.py() + b.ph() + 0.038f * kHeight, textSize(0.032f), kText, Align::Centre);
    }
    return image;
}

Image optionsScreen(const Lettering& words) {
    Image image = base(0.3f);
    title(image, words, "Options");
    const char* names[OptionsScreen::kButtonCount] = {"Controls", "Graphics", "Sound", "Back"};
    for (int i = 0; i < OptionsScreen::kButtonCount; ++i)
        wordButton(image, words,
                   Box{OptionsScreen::kButtonX[i], OptionsScreen::kButtonY[i], OptionsScreen::kButtonWidth,
                       OptionsScreen::kButtonHeight},
                   names[i], 0.034f);
    return image;
}

// The groove a volume slider runs in.
void groove(Image& image, Box b) {
    fillRounded(image, b.px(), b.cy() - 3, b.pw(), 6, 3, Rgb{0.02f, 0.03f, 0.06f}, 0.9f);
    frame(image, b.px(), b.cy() - 3, b.pw(), 6, 3, 1.0f, kOutline);
}

Image soundScreen(const Lettering& words) {
    Image image = base(0.3f);
    title(image, words, "Sound");
    panel(image, 0.29f * kWidth, 0.345f * kHeight, 0.42f * kWidth, 0.215f * kHeight, 18);
    const float size = 0.026f;
    rowName(image, words, 0.42f, 0.397f, "Sound", size);
    optionWord(image, words, 0.431f, 0.387f, "On", size);
    optionWord(image, words, 0.556f, 0.387f, "Off", size);
    const char* sliders[3] = {"Engine", "Effects", "Music"};
    const float ys[3] = {0.421f, 0.462f, 0.504f};
    for (int i = 0; i < 3; ++i) {
        rowName(image, words, 0.435f, ys[i] + 0.0175f, sliders[i], size);
        groove(image, Box{0.447f, ys[i], 0.235f, 0.035f});
    }
    wordButton(image, words, Box{0.373f, 0.578f, 0.117f, 0.05f}, "Back", 0.028f);
    wordButton(image, words, Box{0.511f, 0.578f, 0.117f, 0.05f}, "OK", 0.028f);
    return image;
}

// The frame of both graphics pages with the two tabs; `page` is lit.
Image graphicsPage(const Lettering& words, int page, float left, float right) {
    Image image = base(0.3f);
    title(image, words, "Graphics");
    panel(image, left * kWidth, 0.2f * kHeight, (right - left) * kWidth, 0.59f * kHeight, 18);
    Box tabs[2] = {{0.275f, 0.223f, 0.2f, 0.04f}, {0.525f, 0.223f, 0.2f, 0.04f}};
    const char* names[2] = {"Display", "Performance"};
    for (int i = 0; i < 2; ++i) {
        Box b = tabs[i];
        if (i == page) {
            fillRounded(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.3f, kOutline, 0.35f);
            frame(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.3f, 2.0f, kText);
        } else {
            panel(image, b.px(), b.py(), b.pw(), b.ph(), b.ph() * 0.3f);
        }
        words.paintInBox(image, names[i], b.px(), b.py(), b.pw(), b.ph(), textSize(0.026f), i == page ? kText : kTextDim);
    }
    return image;
}

void arrow(Image& image, Box b, bool next) {
    panel(image, b.px(), b.py(), b.pw(), b.ph(), 6);
    float cx = b.cx(), cy = b.cy(), s = b.ph() * 0.28f;
    if (next) {
        polygon(image, {{cx - s * 0.6f, cy - s}, {cx + s * 0.8f, cy}, {cx - s * 0.6f, cy + s}}, kText);
    } else {
        polygon(image, {{cx + s * 0.6f, cy - s}, {cx - s * 0.8f, cy}, {cx + s * 0.6f, cy + s}}, kText);
    }
}

Image resolutionScreen(const Lettering& words) {
    Image image = graphicsPage(words, 0, 0.25f, 0.75f);
    const float size = 0.025f;
    const float right = 0.75f;  // the panel's edge
    rowName(image, words, 0.425f, 0.339f, "Window mode", size);
    rowName(image, words, 0.425f, 0.3806f, "Immediate", size);
    const int option = fittingOptionSize(
        words, {{"Window", 0.439f, 0.533f}, {"Full screen", 0.533f, right}, {"On", 0.439f, 0.533f}, {"Off", 0.533f, right}},
        size);
    optionWord(image, words, 0.439f, 0.329f, "Window", option);
    optionWord(image, words, 0.533f, 0.329f, "Full screen", option);
    optionWord(image, words, 0.439f, 0.3706f, "On", option);
    optionWord(image, words, 0.533f, 0.3706f, "Off", option);
    const char* rows[3] = {"Resolution", "Colour depth", "Refresh rate"};
    const float ys[3] = {0.47f, 0.544f, 0.618f};
    for (int i = 0; i < 3; ++i) {
        words.paint(image, rows[i], 0.5f * kWidth, (ys[i] - 0.008f) * kHeight, textSize(0.022f), kTextDim,
                    Align::Centre);
        Box value{0.408f, ys[i], 0.187f, 0.033f};
        fillRounded(image, value.px(), value.py(), value.pw(), value.ph(), 6, Rgb{0.02f, 0.03f, 0.06f}, 0.85f);
        frame(image, value.px(), value.py(), value.pw(), value.ph(), 6, 1.0f);
        arrow(image, Box{0.366f, ys[i], 0.025f, 0.033f}, false);
        arrow(image, Box{0.611f, ys[i], 0.025f, 0.033f}, true);
    }
    wordButton(image, words, Box{0.321f, 0.711f, 0.108f, 0.048f}, "Back", 0.027f);
    wordButton(image, words, Box{0.546f, 0.711f, 0.158f, 0.048f}, "OK", 0.027f);
    return image;
}

Image performanceScreen(const Lettering& words) {
    Image image = graphicsPage(words, 1, 0.08f, 0.92f);
    struct Row {
        const char* name;
        std::vector<const char*> options;
    };
    const Row rows[9] = {
        {"Environment maps", {"Off", "Low", "High"}},
        {"Reflections", {"Off", "Sky", "Terrain", "Objects", "All"}},
        {"Wavy water", {"Off", "On"}},
        {"Terrain detail", {"Off", "On"}},
        {"Terrain relief", {"Off", "On"}},
        {"Shadows", {"Low", "High"}},
        {"Particle effects", {"Low", "High"}},
        {"Terrain extent", {"Near", "Far"}},
        {"Objects", {"Few", "More", "All"}},
    };
    const float xs[5] = {0.3385f, 0.4325f, 0.5575f, 0.683f, 0.808f};
    const float size = 0.024f;
    std::vector<OptionRoom> rooms;
    for (const Row& row : rows)
        for (size_t m = 0; m < row.options.size(); ++m) rooms.push_back({row.options[m], xs[m], m + 1 < 5 ? xs[m + 1] : 0.92f});
    const int option = fittingOptionSize(words, rooms, size);
    for (int r = 0; r < 9; ++r) {
        float y = 0.31f + r * 0.04168f;
        rowName(image, words, 0.325f, y + 0.01f, rows[r].name, size);
        for (size_t m = 0; m < rows[r].options.size(); ++m)
            optionWord(image, words, xs[m], y, rows[r].options[m], option);
    }
    wordButton(image, words, Box{0.323f, 0.718f, 0.108f, 0.048f}, "Back", 0.027f);
    wordButton(image, words, Box{0.573f, 0.718f, 0.108f, 0.048f}, "OK", 0.027f);
    return image;
}

// A cup on a transparent square; `blank` is a faint outline of it.
Image trophy(Rgb colour, bool blank) {
    const int size = 64;
    Image image(size, size);
    float cx = size / 2.0f;
    std::vector<std::pair<float, float>> cup = {
        {cx - 20, 8},  {cx + 20, 8},  {cx + 15, 30}, {cx + 5, 38},  {cx + 5, 48},
        {cx + 14, 56}, {cx - 14, 56}, {cx - 5, 48},  {cx - 5, 38},  {cx - 15, 30}};
    if (blank) {
        for (size_t i = 0; i < cup.size(); ++i) {
            auto [x0, y0] = cup[i];
            auto [x1, y1] = cup[(i + 1) % cup.size()];
            line(image, x0, y0, x1, y1, 2.0f, kTextDim, 0.6f);
        }
        return image;
    }
    polygon(image, cup, colour);
    ring(image, cx - 20, 17, 7, 3, colour);
    ring(image, cx + 20, 17, 7, 3, colour);
    // A highlight down the bowl.
    line(image, cx - 10, 13, cx - 7, 27, 3, Rgb{1, 1, 1}, 0.45f);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: menupics <program folder>\n");
        return 2;
    }
    std::string pics = std::string(argv[1]) + "/pics";
    Lettering words;
    if (!makeFolder(argv[1]) || !makeFolder(pics) || !words.open("Verdana", true)) {
        std::fprintf(stderr, "menupics: no folder or no usable font\n");
        return 1;
    }
    bool ok = writePicture(pics + "/mainscreen.jpg", mainScreen(words));
    ok = writePicture(pics + "/optionsscreen.jpg", optionsScreen(words)) && ok;
    ok = writePicture(pics + "/soundscreen.jpg", soundScreen(words)) && ok;
    ok = writePicture(pics + "/resolutionScreen.jpg", resolutionScreen(words)) && ok;
    ok = writePicture(pics + "/performanceScreen.jpg", performanceScreen(words)) && ok;
    ok = writePicture(pics + "/trophyblank.tga", trophy(kTextDim, true)) && ok;
    ok = writePicture(pics + "/trophygold.tga", trophy(kGold, false)) && ok;
    ok = writePicture(pics + "/trophysilver.tga", trophy(kSilver, false)) && ok;
    ok = writePicture(pics + "/trophybronze.tga", trophy(kBronze, false)) && ok;
    return ok ? 0 : 1;
}
