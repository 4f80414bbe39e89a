#include "engine/ui/ElementMath.h"

#include <cmath>

bool pointInElement(float mx, float my, float x, float y, float width, float height, int screenWidth,
                    int screenHeight) {
    const float sw = static_cast<float>(screenWidth);
    const float sh = static_cast<float>(screenHeight);
    return sw * x <= mx && mx <= sw * (x + width) && sh * y <= my && my <= sh * (y + height);
}

int alignOffset(int alignment, int boxSize, int textSize) {
    if (alignment == kAlignCentre) return (boxSize - textSize) / 2;
    if (alignment == kAlignEnd) return boxSize - textSize;
    return 0;
}

void rotateCorners(const ScreenVertex (&corners)[4], float angle, float pivotX, float pivotY, ScreenVertex (&out)[4]) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i].x - pivotX;
        const float dy = corners[i].y - pivotY;
        out[i].x = pivotX + dx * c - dy * s;
        out[i].y = pivotY + dx * s + dy * c;
    }
}

int sliderValueAt(int orientation, float mx, float my, float left, float right, float top, float bottom,
                  int minValue, int maxValue) {
    const float span = static_cast<float>(maxValue) - static_cast<float>(minValue);
    float fraction = 0;
    if (orientation == 1) {
        if (bottom == top) return minValue;
        fraction = (bottom - my) / (bottom - top);
    } else {
        if (right == left) return minValue;
        fraction = (mx - left) / (right - left);
    }
    const double v = std::trunc(fraction * span + 0.5f + static_cast<float>(minValue));
    // Far outside the rectangle the product can leave the int range; the
    // caller clamps to the range anyway.
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

float rangeFraction(float value, float minValue, float maxValue) {
    if (maxValue == minValue) return 0;
    return (value - minValue) / (maxValue - minValue);
}

float dialAngle(float value, float minValue, float maxValue, float angleAtMin, float angleAtMax) {
    return angleAtMin + rangeFraction(value, minValue, maxValue) * (angleAtMax - angleAtMin);
}

int typewriterShownCount(int elapsedMs, int delayMs, int msPerCharacter, int length) {
    if (elapsedMs <= delayMs) return 0;
    if (msPerCharacter <= 0) return length;
    const int count = (elapsedMs - delayMs) / msPerCharacter;
    return count < length ? count : length;
}

void layoutCells(float originX, float originY, std::span<const float> columnWidths,
                 std::span<const float> columnGaps, std::span<const float> rowHeights,
                 std::span<const float> rowGaps, std::span<CellPlacement> out) {
    const size_t columns = columnWidths.size();
    float ry = originY;
    for (size_t i = 0; i < rowHeights.size(); ++i) {
        const float cy = ry + rowGaps[i] / 2;
        float rx = originX;
        for (size_t j = 0; j < columns; ++j) {
            const float cx = rx + columnGaps[j] / 2;
            if (i * columns + j < out.size()) out[i * columns + j] = {cx, cy};
            rx = cx - columnGaps[j] / 2 + columnWidths[j] + columnGaps[j];
        }
        ry = cy - rowGaps[i] / 2 + rowHeights[i] + rowGaps[i];
    }
}
