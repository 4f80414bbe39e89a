#pragma once
// An integer value dragged with the mouse: across (orientation 0, the left
// end is the minimum) or up (orientation 1, the top end is the maximum).
// ImageSlider draws it as a marker over a background image.
#include <memory>

#include "engine/ui/ScreenElement.h"

class Slider : public ScreenElement {
public:
    Slider(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, ElementInput* input);

    void update(int frameMs) override;
    virtual void setOrientation(int o) { orientation = o; }
    int getOrientation() const { return orientation; }
    void setValue(int v);
    void setRange(int minimum, int maximum);
    int getValue() const { return value; }
    int getMinValue() const { return minValue; }
    int getMaxValue() const { return maxValue; }
    bool isDragging() const { return dragging; }
    void clampValue();

protected:
    int minValue = 1;
    int maxValue = 100;
    int value = 50;
    int orientation = 0;
    bool dragging = false;
};

class ImageSlider : public Slider {
public:
    // The marker texture is required; without a background texture only the
    // marker is drawn.
    ImageSlider(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, ElementInput* input,
                Texture* markerTexture, Texture* backgroundTexture);
    ~ImageSlider() override;

    void setOrientation(int o) override;
    void update(int frameMs) override;
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override;
    ScreenElement* getMarker() const { return markerElement.get(); }

private:
    std::unique_ptr<ScreenElement> backgroundElement;
    std::unique_ptr<ScreenElement> markerElement;
};
