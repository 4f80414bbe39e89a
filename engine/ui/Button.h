#pragma once
// A textured quad with an optional text that remembers whether the mouse was
// over it at the last isMouseOver call. Without a texture only the text is
// drawn (the cells of a table).
#include "engine/ui/ScreenElement.h"

class Button : public ScreenElement {
public:
    Button(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, Texture* texture,
           ElementInput* input);
    Button(const char* text, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
           Texture* texture, ElementInput* input);

    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override;
    // The text keeps its own text colour; the third argument is not used.
    Result drawWithTextColour(GraphicsDevice* graphicsDevice, uint32_t colour, uint32_t textColour);
    bool isMouseOver() override;
    bool isHovered() const { return hovered; }

private:
    bool hovered = false;
};
