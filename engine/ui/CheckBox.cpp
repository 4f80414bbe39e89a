#include "engine/ui/CheckBox.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

CheckBox::CheckBox(const char* labelText, float x, float y, float width, float height,
                   GraphicsDevice* graphicsDevice, Texture* uncheckedTexture, Texture* checked,
                   ElementInput* input)
    : ScreenElement(x, y, width, height, graphicsDevice, uncheckedTexture, input), checkedTexture(checked) {
    if (labelText) {
        label = std::make_unique<Label>(labelText, x + width + 0.01f, y, 0.25f, height, graphicsDevice, input);
        label->setTextAlignment(1, 0);
    }
}

CheckBox::~CheckBox() = default;

void CheckBox::setEnabled(bool on) {
    ScreenElement::setEnabled(on);
    if (label) label->setEnabled(on);
}

void CheckBox::update(int) {
    if (wasClicked()) checked = !checked;
}

Result CheckBox::draw(GraphicsDevice* gd, uint32_t colour) { return drawWithLabelColour(gd, colour, colour); }

Result CheckBox::drawWithLabelColour(GraphicsDevice* gd, uint32_t boxColour, uint32_t labelColour) {
    GfxDevice* d = gd ? gd->getD3DDevice() : nullptr;
    if (!d) return RC_FAIL;
    Texture* shown = checked ? checkedTexture : texture;
    d->setTexture(0, shown ? shown->getD3DTexture() : nullptr);
    d->setRenderState(GFXRS_ZENABLE, 0);
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    d->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    d->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    setVertexColour(boxColour);
    d->beginScene();
    drawQuad(d, getVertices());
    d->endScene();
    if (label) label->draw(gd, labelColour);
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    d->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    d->setRenderState(GFXRS_ZENABLE, 1);
    return RC_OK;
}
