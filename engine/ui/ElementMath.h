#pragma once
// The arithmetic of the screen elements, kept apart from drawing: placement
// in fractions of the back buffer, hover rectangles, text alignment, quad
// rotation, slider and dial values, cell-grid layout, typewriter timing.
#include <span>

#include "engine/render/ScreenVertex.h"

// Alignment of a text in its element: 0 top / left, 1 centre, 2 bottom / right.
inline constexpr int kAlignStart = 0;
inline constexpr int kAlignCentre = 1;
inline constexpr int kAlignEnd = 2;

// True when (mx, my) lies in the element's rectangle in pixels; all four
// edges count as inside.
bool pointInElement(float mx, float my, float x, float y, float width, float height, int screenWidth,
                    int screenHeight);

// Offset of a text of `textSize` pixels in a box of `boxSize` pixels (both
// whole): 0 at the start, (box - text) / 2 centred (rounded towards zero),
// box - text at the end.
int alignOffset(int alignment, int boxSize, int textSize);

// Turns each corner about (pivotX, pivotY) in pixels by `angle` radians;
// positive turns clockwise on the screen (y grows downwards).
void rotateCorners(const ScreenVertex (&corners)[4], float angle, float pivotX, float pivotY, ScreenVertex (&out)[4]);

// Slider value for the mouse at (mx, my) over the pixel rectangle, before
// clamping: across for orientation 0 (left is the minimum), upwards for 1
// (the top is the maximum). A rectangle of no extent gives `minValue`.
int sliderValueAt(int orientation, float mx, float my, float left, float right, float top, float bottom,
                  int minValue, int maxValue);

// Fraction 0..1 of a value in its range; 0 for an empty range.
float rangeFraction(float value, float minValue, float maxValue);

// Dial angle in degrees: angleAtMin + fraction of the range * (angleAtMax - angleAtMin).
float dialAngle(float value, float minValue, float maxValue, float angleAtMin, float angleAtMax);

// Characters shown `elapsedMs` into a typewriter text: none until the delay
// has passed, then one more every `msPerCharacter` (all at once when that is
// 0 or less), at most `length`.
int typewriterShownCount(int elapsedMs, int delayMs, int msPerCharacter, int length);

// Top-left corners of the cells of a table, row by row: each column owns its
// width plus its gap and each row its height plus its gap, and a cell sits
// half a gap into its slot.
struct CellPlacement {
    float x = 0, y = 0;
};
void layoutCells(float originX, float originY, std::span<const float> columnWidths,
                 std::span<const float> columnGaps, std::span<const float> rowHeights,
                 std::span<const float> rowGaps, std::span<CellPlacement> out);
