#include "engine/ui/DialGauge.h"

#include <algorithm>

#include "engine/ui/ElementMath.h"

DialGauge::DialGauge(float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
                     Texture* faceTexture, Texture* needleTexture) {
    if (faceTexture)
        faceElement = std::make_unique<ScreenElement>(x, y, width, height, graphicsDevice, faceTexture, nullptr);
    if (needleTexture)
        needleElement = std::make_unique<ScreenElement>(x, y, width, height, graphicsDevice, needleTexture, nullptr);
}

DialGauge::~DialGauge() = default;

void DialGauge::setAngleRange(float atMin, float atMax) {
    angleAtMin = atMin;
    angleAtMax = atMax;
}

void DialGauge::setValueRange(float minimum, float maximum) {
    if (!(maximum >= minimum)) return;
    minValue = minimum;
    maxValue = maximum;
    setValue(value);
}

void DialGauge::setValue(float v) { value = std::min(maxValue, std::max(minValue, v)); }

float DialGauge::angle() const { return dialAngle(value, minValue, maxValue, angleAtMin, angleAtMax); }

Result DialGauge::draw(GraphicsDevice* gd, uint32_t colour) {
    if (faceElement) faceElement->draw(gd, colour);
    if (needleElement) {
        needleElement->rotate(angle() * 0.017453292f);
        needleElement->draw(gd, colour);
    }
    return RC_OK;
}
