// controlpics <program folder>: paints the backgrounds of the control
// assignment and the controller set-up screens into <folder>/pics, with the
// words, frames and slots the screens' elements sit over. Positions come from
// the screens' own layout, so the two cannot drift apart. Deterministic.
#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/controls/ControlLayout.h"
#include "frontend/controls/ControlRules.h"
#include "tools/picturekit/PictureKit.h"

namespace {

using namespace picturekit;

constexpr int kWidth = 1280, kHeight = 960;

float px(float fraction) { return fraction * kWidth; }
float py(float fraction) { return fraction * kHeight; }
int textSize(float fraction) { return static_cast<int>(std::lround(fraction * kHeight)); }

// Words are left out when no face is installed; the pictures stay usable.
class Words {
public:
    Words() : ok_(lettering_.open("Verdana", true)) {
        if (!ok_) std::fprintf(stderr, "controlpics: no font face, the pictures get no words\n");
    }
    void paint(Image& image, const std::string& text, float x, float y, float size, Rgb colour,
               Align align = Align::Left) const {
        if (ok_) lettering_.paint(image, text, px(x), py(y), textSize(size), colour, align);
    }
    void inBox(Image& image, const std::string& text, const LayoutBox& b, float size, Rgb colour) const {
        if (ok_) lettering_.paintInBox(image, text, px(b.x), py(b.y), px(b.w), py(b.h), textSize(size), colour);
    }

private:
    Lettering lettering_;
    bool ok_;
};

void title(Image& image, const Words& words, const char* text) {
    band(image, py(0.04f), py(0.11f), 0.55f);
    words.paint(image, text, 0.5f, 0.115f, 0.06f, kText, Align::Centre);
}

void panelAt(Image& image, float x, float y, float w, float h, float radius = 18) {
    panel(image, px(x), py(y), px(w), py(h), radius);
}

// A tinted button's face: a panel with its word or sign in the middle.
void wordButton(Image& image, const Words& words, const LayoutBox& b, const char* text, float size) {
    panel(image, px(b.x), py(b.y), px(b.w), py(b.h), py(b.h) * 0.3f);
    words.inBox(image, text, b, size, kText);
}

Image assignmentScreen(const Words& words) {
    using namespace assignmentlayout;
    Image image = landscape(kWidth, kHeight, 0.3f);
    title(image, words, "Controls");
    // The pulsing title line of the screen sits on a soft band.
    band(image, py(kTitleY - 0.012f), py(0.064f), 0.45f);

    const float top = rowTop(0) - 0.055f, bottom = rowTop(kAssignmentRowCount - 1) + kRowHeight + 0.015f;
    panelAt(image, kBindingX - 0.035f, top, kLabelX + kLabelWidth - kBindingX + 0.06f, bottom - top);
    words.paint(image, "Input", kBindingX, top + 0.035f, 0.024f, kTextDim);
    words.paint(image, "Function", kLabelX, top + 0.035f, 0.024f, kTextDim);
    // The gap before the game keys, with a thin rule.
    const float gapY = rowTop(8) - 0.016f;
    fillRounded(image, px(kBindingX), py(gapY) - 1, px(kLabelX + kLabelWidth - kBindingX), 2, 1, kOutline, 0.5f);
    for (int row = 0; row < kAssignmentRowCount; row += 2)
        fillRounded(image, px(kBindingX - 0.02f), py(rowTop(row)), px(kLabelX + kLabelWidth - kBindingX + 0.03f),
                    py(kRowHeight), 4, kPanelTop, 0.35f);
    return image;
}

Image controllerScreen(const Words& words) {
    using namespace setuplayout;
    Image image = landscape(kWidth, kHeight, 0.3f);
    title(image, words, "Controller Setup");

    // Source choice: the arrows and the frame the name is written in.
    words.paint(image, "Input device", 0.5f, kName.y - 0.02f, 0.024f, kTextDim, Align::Centre);
    wordButton(image, words, kPrevious, "<", 0.03f);
    wordButton(image, words, kNext, ">", 0.03f);
    panelAt(image, kName.x - 0.04f, kName.y - 0.005f, kName.w + 0.08f, kName.h + 0.01f, 10);

    // The channel bars grow inside dark slots, numbered beneath.
    const float barTop = kBarBottom - kBarHeight;
    const float right = kBarLeft + kBarStep * (kChannelCount - 1) + kBarWidth;
    panelAt(image, kBarLeft - 0.035f, barTop - 0.065f, right - kBarLeft + 0.07f, kBarBottom + 0.037f - (barTop - 0.065f));
    words.paint(image, "Channels", 0.5f * (kBarLeft + right), barTop - 0.025f, 0.024f, kTextDim, Align::Centre);
    for (int i = 0; i < kChannelCount; ++i) {
        const float x = kBarLeft + kBarStep * static_cast<float>(i);
        fillRounded(image, px(x) - 2, py(barTop) - 2, px(kBarWidth) + 4, py(kBarHeight) + 4, 3,
                    Rgb{0.01f, 0.02f, 0.05f}, 0.9f);
        frame(image, px(x) - 2, py(barTop) - 2, px(kBarWidth) + 4, py(kBarHeight) + 4, 3, 1.0f);
        words.paint(image, std::to_string(i + 1), x + kBarWidth / 2, kBarBottom + 0.027f, 0.022f, kText,
                    Align::Centre);
    }

    // Smoothing: "On" and "Off" beside their boxes.
    const float textY = kSmoothingOn.y + kSmoothingOn.h * 0.5f + 0.009f;
    panelAt(image, 0.3f, kSmoothingOn.y - 0.012f, 0.28f, kSmoothingOn.h + 0.024f, 10);
    words.paint(image, "Smoothing", kSmoothingOn.x - 0.01f, textY, 0.022f, kText, Align::Right);
    words.paint(image, "On", kSmoothingOn.x + kSmoothingOn.w + 0.006f, textY, 0.022f, kTextDim);
    words.paint(image, "Off", kSmoothingOff.x + kSmoothingOff.w + 0.006f, textY, 0.022f, kTextDim);

    wordButton(image, words, kHelp, "?", 0.045f);
    wordButton(image, words, kOk, "OK", 0.026f);
    // The instruction line of the calibration steps.
    band(image, py(kInstruction.y - 0.005f), py(kInstruction.h + 0.01f), 0.5f);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: controlpics <program folder>\n");
        return 2;
    }
    const std::string pics = std::string(argv[1]) + "/pics";
    if (!makeFolder(argv[1]) || !makeFolder(pics)) return 1;
    Words words;
    bool ok = writePicture(pics + "/assignmentScreen.jpg", assignmentScreen(words));
    ok = writePicture(pics + "/controllerscreen.jpg", controllerScreen(words)) && ok;
    return ok ? 0 : 1;
}
