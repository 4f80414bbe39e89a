#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/ElementMath.h"

Slider::Slider(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, ElementInput* input)
    : ScreenElement(x, y, width, height, graphicsDevice, nullptr, input) {}

void Slider::setValue(int v) {
    value = v;
    clampValue();
}

void Slider::setRange(int minimum, int maximum) {
    minValue = minimum;
    maxValue = maximum;
    clampValue();
}

void Slider::clampValue() { value = std::min(maxValue, std::max(minValue, value)); }

void Slider::update(int) {
    if (!enabled || !input) return;
    if (input->wasMouseButtonPressed(0) && isMouseOver()) dragging = true;
    if (input->wasMouseButtonReleased(0)) dragging = false;
    if (!dragging) return;
    value = sliderValueAt(orientation, static_cast<float>(input->mouseX()), static_cast<float>(input->mouseY()),
                          vertices[0].x, vertices[2].x, vertices[0].y, vertices[2].y, minValue, maxValue);
    clampValue();
}

ImageSlider::ImageSlider(float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
                         ElementInput* input, Texture* markerTexture, Texture* backgroundTexture)
    : Slider(x, y, width, height, graphicsDevice, input) {
    markerElement = std::make_unique<ScreenElement>(x, y, width, height, graphicsDevice, markerTexture, input);
    if (backgroundTexture)
        backgroundElement = std::make_unique<ScreenElement>(x, y, width, height, graphicsDevice, backgroundTexture, input);
    ImageSlider::setOrientation(height > width ? 1 : 0);
}

ImageSlider::~ImageSlider() = default;

void ImageSlider::setOrientation(int o) {
    orientation = o;
    const float sw = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float sh = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    if (o == 1) {
        markerElement->setSize(width, width * sw / sh);
    } else {
        float aspect = 1;
        if (Texture* t = markerElement->getTexture(); t && t->getHeight() > 0)
            aspect = static_cast<float>(t->getWidth()) / static_cast<float>(t->getHeight());
        markerElement->setSize(height * (sh / sw) * aspect, height);
    }
}

void ImageSlider::update(int frameMs) {
    if (enabled && input && input->wasMouseButtonPressed(0) && markerElement->isMouseOver()) dragging = true;
    Slider::update(frameMs);
}

Result ImageSlider::draw(GraphicsDevice* gd, uint32_t colour) {
    if (backgroundElement) backgroundElement->draw(gd, colour);
    const float t = rangeFraction(static_cast<float>(value), static_cast<float>(minValue), static_cast<float>(maxValue));
    ScreenElement& m = *markerElement;
    if (orientation == 1)
        m.setPosition(m.getX(), y + height - t * height - m.getHeight() / 2);
    else
        m.setPosition(x + t * width - m.getWidth() / 2, m.getY());
    return m.draw(gd, enabled && m.isMouseOver() ? 0xFF00FF00 : colour);
}
