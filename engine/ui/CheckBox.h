#pragma once
// A quad toggled by clicks, drawn with one of two textures, with a label to
// its right.
#include <memory>

#include "engine/ui/ScreenElement.h"

class CheckBox : public ScreenElement {
public:
    CheckBox(const char* labelText, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
             Texture* uncheckedTexture, Texture* checkedTexture, ElementInput* input);
    ~CheckBox() override;

    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override;
    Result drawWithLabelColour(GraphicsDevice* graphicsDevice, uint32_t boxColour, uint32_t labelColour);
    void setEnabled(bool on) override;
    void update(int frameMs) override;

    void setChecked(bool on) { checked = on; }
    bool isChecked() const { return checked; }
    Label* getLabel() const { return label.get(); }

private:
    Texture* checkedTexture;
    bool checked = false;
    std::unique_ptr<Label> label;
};
