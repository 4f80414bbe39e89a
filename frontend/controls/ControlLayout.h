#pragma once
// Places of the control screens' elements in fractions of the back buffer.
// The background pictures are painted from the same numbers, so their words
// and frames sit under the elements.
struct LayoutBox {
    float x, y, w, h;
};

namespace assignmentlayout {
inline constexpr LayoutBox kCalibrate{0.08f, 0.72f, 0.16f, 0.06f};
inline constexpr float kFinishX = 0.76f, kFinishY = 0.72f;
inline constexpr float kBindingX = 0.33f, kBindingWidth = 0.35f;
inline constexpr float kLabelX = 0.51f, kLabelWidth = 0.25f;
inline constexpr float kRowHeight = 0.03f;
inline constexpr float kTitleY = 0.19f;
}  // namespace assignmentlayout

namespace setuplayout {
inline constexpr LayoutBox kCalibrate{0.033f, 0.708f, 0.127f, 0.049f};
inline constexpr LayoutBox kPrevious{0.26f, 0.274f, 0.023f, 0.035f};
inline constexpr LayoutBox kNext{0.718f, 0.274f, 0.023f, 0.035f};
inline constexpr LayoutBox kName{0.35f, 0.274f, 0.30f, 0.035f};
inline constexpr LayoutBox kHelp{0.878f, 0.465f, 0.057f, 0.07f};
inline constexpr LayoutBox kInstruction{0.0f, 0.77f, 1.0f, 0.05f};
inline constexpr LayoutBox kSmoothingOff{0.493f, 0.715f, 0.016f, 0.021f};
inline constexpr LayoutBox kSmoothingOn{0.4145f, 0.715f, 0.016f, 0.021f};
inline constexpr LayoutBox kOk{0.842f, 0.71f, 0.123f, 0.04f};
// Channel bar i: left edge kBarLeft + i * kBarStep, kBarWidth wide, growing
// up from kBarBottom by at most kBarHeight.
inline constexpr float kBarLeft = 0.303f, kBarStep = 0.0627f, kBarWidth = 0.02f;
inline constexpr float kBarBottom = 0.66f, kBarHeight = 0.117f;
}  // namespace setuplayout
