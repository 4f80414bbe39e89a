#include "engine/ui/Button.h"

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

Button::Button(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, Texture* texture,
               ElementInput* input)
    : ScreenElement(x, y, width, height, graphicsDevice, texture, input) {
    setTextColours(0xFFFFFFFF, 0);
}

Button::Button(const char* t, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
               Texture* texture, ElementInput* input)
    : Button(x, y, width, height, graphicsDevice, texture, input) {
    setText(t);
}

Result Button::draw(GraphicsDevice* gd, uint32_t colour) { return drawWithTextColour(gd, colour, colour); }

Result Button::drawWithTextColour(GraphicsDevice* gd, uint32_t colour, uint32_t) {
    GfxDevice* d = gd ? gd->getD3DDevice() : nullptr;
    if (!d) return RC_FAIL;
    d->setTexture(0, texture ? texture->getD3DTexture() : nullptr);
    d->setRenderState(GFXRS_ZENABLE, 0);
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    d->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    d->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    d->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
    d->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    setVertexColour(colour);
    d->beginScene();
    if (texture) drawQuad(d, getVertices());
    if (hasText) drawTextQuads(d);
    d->endScene();
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    d->setRenderState(GFXRS_ZENABLE, 1);
    d->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
    d->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
    return RC_OK;
}

bool Button::isMouseOver() {
    hovered = ScreenElement::isMouseOver();
    return hovered;
}
