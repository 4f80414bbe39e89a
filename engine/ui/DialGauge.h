#pragma once
// A needle over a dial face; the needle's angle follows a value between the
// angles at the two ends of the value range (degrees, clockwise positive).
#include <memory>

#include "engine/ui/ScreenElement.h"

class DialGauge {
public:
    // Each part is made over the rectangle (without input) when its texture is given.
    DialGauge(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, Texture* faceTexture,
              Texture* needleTexture);
    virtual ~DialGauge();

    void setAngleRange(float angleAtMin, float angleAtMax);
    // Refused when the maximum is below the minimum; the value is clamped
    // into the new range.
    void setValueRange(float minimum, float maximum);
    void setValue(float v);
    float getValue() const { return value; }
    // The needle's angle in degrees for the current value.
    float angle() const;
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour);
    ScreenElement* getNeedle() const { return needleElement.get(); }

private:
    std::unique_ptr<ScreenElement> faceElement;
    std::unique_ptr<ScreenElement> needleElement;
    float angleAtMin = -135;
    float angleAtMax = -30;
    float minValue = 0;
    float maxValue = 100;
    float value = 0;
};
