#include "engine/ui/TextBox.h"

#include "engine/render/GraphicsDevice.h"

TextBox::TextBox(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, ElementInput* input)
    : ScreenElement(x, y, width, height, graphicsDevice, nullptr, input) {
    setTextAlignment(1, 0);
    caretLabel = std::make_unique<Label>("_", x, y, 0.01f, height, graphicsDevice, input);
    caretLabel->setTextAlignment(1, 0);
}

TextBox::~TextBox() = default;

void TextBox::setText(const char* t) { entry.setText(t); }

void TextBox::setColours(uint32_t background, uint32_t focusedFill, uint32_t hover) {
    backgroundColour = background;
    focusedColour = focusedFill;
    hoverColour = hover;
}

void TextBox::update(int frameMs) {
    if (!enabled) return;
    if (wasClicked()) focused = true;
    const bool pressed = input && input->wasMouseButtonPressed(0);
    if (pressed && !isMouseOver()) focused = false;
    if (focused) {
        blinkMs += frameMs;
        if (pressed && isMouseOver()) {
            const float offset = static_cast<float>(input->mouseX()) - screenWidth * x;
            entry.placeCaret(offset, [this](int i) { return textWidthTo(i); });
        }
        if (input) entry.applyKeys(*input, groups);
    } else {
        blinkMs = 0;
    }
    shownText = entry.text();
    if (focused && blinkMs > 1000) blinkMs = 0;
    ScreenElement::setText(shownText.c_str());
}

Result TextBox::draw(GraphicsDevice* gd, uint32_t caretColour) {
    return drawWithColours(gd, backgroundColour, focusedColour, hoverColour, caretColour);
}

Result TextBox::drawWithColours(GraphicsDevice* gd, uint32_t background, uint32_t focusedFill, uint32_t hover,
                                uint32_t caretColour) {
    GfxDevice* d = gd ? gd->getD3DDevice() : nullptr;
    if (!d) return RC_FAIL;
    const int left = static_cast<int>(vertices[0].x);
    const int top = static_cast<int>(vertices[0].y);
    const int w = static_cast<int>(vertices[2].x - vertices[0].x);
    const int h = static_cast<int>(vertices[2].y - vertices[0].y);
    if (background != 0) gd->clearRect(left, top, w, h, background);
    if (hover != 0 && !focused && isMouseOver()) gd->clearRect(left, top, w, h, hover);
    if (focusedFill != 0 && focused) gd->clearRect(left, top, w, h, focusedFill);
    d->beginScene();
    drawTextQuads(d);
    d->endScene();
    if (blinkMs > 500) {
        caretLabel->setPosition(x + textWidthTo(entry.caret) / static_cast<float>(screenWidth > 0 ? screenWidth : 1),
                                caretLabel->getY());
        caretLabel->draw(gd, caretColour);
    }
    return RC_OK;
}
