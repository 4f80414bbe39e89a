#pragma once
// A one-line text entry: a click gives it the focus, a click elsewhere takes
// it away; while focused it reads typed characters and the caret keys from
// the keyboard, and shows a blinking caret.
#include <memory>
#include <string>

#include "engine/ui/ScreenElement.h"
#include "engine/ui/TextEntry.h"

class TextBox : public ScreenElement {
public:
    TextBox(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, ElementInput* input);
    ~TextBox() override;

    // Taken only when shorter than 50 characters and than the maximum length.
    void setText(const char* text) override;
    const char* getText() const override { return entry.text().c_str(); }
    Result draw(GraphicsDevice* graphicsDevice, uint32_t caretColour) override;
    Result drawWithColours(GraphicsDevice* graphicsDevice, uint32_t background, uint32_t focused, uint32_t hover,
                           uint32_t caretColour);
    void update(int frameMs) override;

    bool isFocused() const { return focused; }
    void setFocused(bool on) { focused = on; }
    void setMaxLength(int n) { entry.setMaxLength(n); }
    void setColours(uint32_t background, uint32_t focused, uint32_t hover);
    // Width in pixels of the first n characters of the shown text.
    float textWidthTo(int n) const { return measurePrefix(shownText, n); }
    int keyToCharacter() const { return input ? ::keyToCharacter(*input, groups) : -1; }

    int getCaret() const { return entry.caret; }
    bool isInsertMode() const { return entry.insertMode; }
    int getBlinkMs() const { return blinkMs; }
    Label* getCaretLabel() const { return caretLabel.get(); }

    CharacterGroups groups;  // set directly by the owner

private:
    bool focused = false;
    TextEntry entry;
    int blinkMs = 0;
    std::string shownText;
    uint32_t backgroundColour = 0xFF464646;
    uint32_t focusedColour = 0xFF464646;
    uint32_t hoverColour = 0xFF666666;
    std::unique_ptr<Label> caretLabel;
};
