#include "engine/ui/ScreenElement.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageFont.h"
#include "engine/render/TextFont.h"
#include "engine/render/Texture.h"
#include "engine/ui/ElementMath.h"

namespace {

template <typename T>
void releaseRef(T*& p) {
    if (p) p->release();
    p = nullptr;
}

}  // namespace

ScreenElement::ScreenElement(float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
                             Texture* texture, ElementInput* input)
    : graphicsDevice(graphicsDevice),
      x(x),
      y(y),
      width(width),
      height(height),
      screenWidth(graphicsDevice ? graphicsDevice->getBackBufferWidth() : 0),
      screenHeight(graphicsDevice ? graphicsDevice->getBackBufferHeight() : 0),
      texture(texture),
      input(input) {
    for (ScreenVertex& v : vertices) v = makeScreenVertex(0, 0, depth, 1.0f, 0xFFFFFFFF, 0, 0);
    recomputeTexCoords();
    recomputeCorners();
    for (int i = 0; i < 4; ++i) rotatedVertices[i] = vertices[i];
    layoutText();
}

ScreenElement::~ScreenElement() {
    releaseRef(textVertexBuffer);
    releaseRef(textIndexBuffer);
    releaseRef(shadowVertexBuffer);
    releaseRef(shadowIndexBuffer);
}

GfxDevice* ScreenElement::device() const { return graphicsDevice ? graphicsDevice->getD3DDevice() : nullptr; }

ImageFont* ScreenElement::imageFont() const {
    return graphicsDevice ? graphicsDevice->getFontSlot(fontSlot) : nullptr;
}

TextFont* ScreenElement::textFont() const { return graphicsDevice ? graphicsDevice->getDefaultFont() : nullptr; }

void ScreenElement::recomputeCorners() {
    const float left = x * screenWidth;
    const float right = (x + width) * screenWidth;
    const float top = y * screenHeight;
    const float bottom = (y + height) * screenHeight;
    vertices[0].x = left, vertices[0].y = top;
    vertices[1].x = right, vertices[1].y = top;
    vertices[2].x = right, vertices[2].y = bottom;
    vertices[3].x = left, vertices[3].y = bottom;
}

void ScreenElement::recomputeTexCoords() {
    const float du = textureExtentU, dv = textureExtentV;
    if (texture && texture->getWidth() > 0 && texture->getHeight() > 0) {
        const float hw = 0.5f / static_cast<float>(texture->getWidth());
        const float hh = 0.5f / static_cast<float>(texture->getHeight());
        vertices[0].u = hw, vertices[0].v = hh;
        vertices[1].u = du - hw, vertices[1].v = hh;
        vertices[2].u = du - hw, vertices[2].v = dv - hh;
        vertices[3].u = hw, vertices[3].v = dv - hh;
    } else if (!texture) {
        vertices[0].u = 0, vertices[0].v = 0;
        vertices[1].u = 1, vertices[1].v = 0;
        vertices[2].u = 1, vertices[2].v = 1;
        vertices[3].u = 0, vertices[3].v = 1;
    }
}

void ScreenElement::setPosition(float nx, float ny) {
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
    recomputeCorners();
    layoutText();
}

void ScreenElement::setSize(float nw, float nh) {
    if (nw == width && nh == height) return;
    width = nw;
    height = nh;
    recomputeCorners();
    layoutText();
}

void ScreenElement::setTexture(Texture* t) {
    texture = t;
    if (t) {
        textureExtentU = textureExtentV = 1;
        recomputeTexCoords();
    }
}

void ScreenElement::setTextureExtent(float du, float dv) {
    textureExtentU = du;
    textureExtentV = dv;
    if (texture) recomputeTexCoords();
}

void ScreenElement::setVertexColour(uint32_t colour) {
    for (int i = 0; i < 4; ++i) vertices[i].colour = rotatedVertices[i].colour = colour;
}

void ScreenElement::setDepth(float z) {
    if (z == depth) return;
    depth = z;
    for (ScreenVertex& v : vertices) v.z = z;
}

void ScreenElement::setText(const char* t) {
    if (!t && !hasText) return;
    if (t && hasText && text == t) return;
    hasText = t != nullptr;
    text = t ? t : "";
    layoutText();
}

void ScreenElement::setTextAlignment(int vertical, int horizontal) {
    verticalAlignment = vertical;
    horizontalAlignment = horizontal;
    layoutText();
}

void ScreenElement::setFont(int slot) {
    if (!graphicsDevice || !graphicsDevice->getFontSlot(slot)) return;
    if (slot == fontSlot) return;
    fontSlot = slot;
    layoutText();
}

void ScreenElement::setTextScale(float factor) {
    if (!imageFont() || factor == textScale) return;
    textScale = factor;
    layoutText();
}

void ScreenElement::setTextColours(uint32_t text, uint32_t shadow) {
    if (text == textColour && shadow == shadowColour) return;
    textColour = text;
    shadowColour = shadow;
    layoutText();
}

void ScreenElement::rotate(float angle) { rotateAbout(angle, x + width / 2, y + height / 2); }

void ScreenElement::rotateAbout(float angle, float pivotX, float pivotY) {
    if (!texture) return;
    rotated = true;
    rotateCorners(vertices, angle, screenWidth * pivotX, screenHeight * pivotY, rotatedVertices);
}

bool ScreenElement::isMouseOver() {
    if (!input || !enabled) return false;
    return pointInElement(static_cast<float>(input->mouseX()), static_cast<float>(input->mouseY()), x, y, width,
                          height, screenWidth, screenHeight);
}

bool ScreenElement::wasClicked() { return input && enabled && isMouseOver() && input->wasMouseButtonPressed(0); }

void ScreenElement::reserveTextBuffers() {
    GfxDevice* d = device();
    if (!d) return;
    const size_t n = text.size();
    // 16-bit indices reach 16384 characters; longer texts draw their start.
    const int chars = static_cast<int>(n < 16384 ? n : 16384);
    const int needVertices = 4 * chars;
    const int needIndices = 6 * chars;
    auto make = [&](GfxVertexBuffer*& vb, GfxIndexBuffer*& ib, int& vcap, int& icap) {
        releaseRef(vb);
        releaseRef(ib);
        vcap = icap = 0;
        if (failed(d->createVertexBuffer(needVertices * sizeof(ScreenVertex), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY,
                                         kScreenVertexFormat, GFXPOOL_DEFAULT, &vb)) ||
            failed(d->createIndexBuffer(needIndices * sizeof(uint16_t), GFXUSAGE_DYNAMIC | GFXUSAGE_WRITEONLY,
                                        GFXFMT_INDEX16, GFXPOOL_DEFAULT, &ib))) {
            releaseRef(vb);
            releaseRef(ib);
            return;
        }
        vcap = needVertices;
        icap = needIndices;
    };
    if (textVertexCapacity < needVertices) make(textVertexBuffer, textIndexBuffer, textVertexCapacity, textIndexCapacity);
    if (shadowColour != 0 && shadowVertexCapacity < needVertices)
        make(shadowVertexBuffer, shadowIndexBuffer, shadowVertexCapacity, shadowIndexCapacity);
}

float ScreenElement::measurePrefix(const std::string& s, int count) const {
    const std::string prefix = s.substr(0, count < 0 ? 0 : static_cast<size_t>(count));
    int w = 0, h = 0;
    if (ImageFont* f = imageFont()) {
        f->setSizeFactor(textScale);
        f->measureText(prefix.c_str(), w, h);
    } else if (TextFont* f = textFont()) {
        f->measureText(prefix.c_str(), w, h);
    }
    return static_cast<float>(w);
}

void ScreenElement::layoutText() {
    if (!hasText) return;
    ++layoutCount;
    reserveTextBuffers();
    ImageFont* image = imageFont();
    TextFont* textual = image ? nullptr : textFont();
    int tw = 0, th = 0;
    if (image) {
        image->setSizeFactor(textScale);
        image->measureText(text.c_str(), tw, th);
    } else if (textual) {
        textual->measureText(text.c_str(), tw, th);
    }
    const float left = vertices[0].x, top = vertices[0].y;
    const float right = vertices[2].x, bottom = vertices[2].y;
    const int tx = static_cast<int>(left) +
                   alignOffset(horizontalAlignment, static_cast<int>(right - left), tw);
    const int ty = static_cast<int>(top) + alignOffset(verticalAlignment, static_cast<int>(bottom - top), th);
    textX = tx;
    textY = ty;

    auto build = [&](GfxVertexBuffer* vb, GfxIndexBuffer* ib, float px, float py, uint32_t colour) {
        if (image) return image->buildTextQuads(vb, ib, px, py, depth, colour, text.c_str());
        if (textual) return textual->buildTextQuads(vb, ib, px, py, colour, text.c_str());
        return 0;
    };
    textTriangleCount = 0;
    if (textVertexBuffer && textIndexBuffer) {
        textTriangleCount = build(textVertexBuffer, textIndexBuffer, static_cast<float>(tx), static_cast<float>(ty),
                                  textColour);
    }
    if (shadowColour != 0 && shadowVertexBuffer && shadowIndexBuffer) {
        build(shadowVertexBuffer, shadowIndexBuffer, static_cast<float>(tx + 2), static_cast<float>(ty + 2),
              shadowColour);
    }
}

void ScreenElement::drawTextQuads(GfxDevice* d) {
    if (!hasText || !d) return;
    const bool onTop = depth == 1.0f;
    if (!text.empty() && textTriangleCount > 0) {
        GfxBaseTexture* fontTexture = nullptr;
        if (ImageFont* f = imageFont()) {
            fontTexture = f->getTexture() ? f->getTexture()->getD3DTexture() : nullptr;
        } else if (TextFont* f = textFont()) {
            fontTexture = f->getGlyphTexture();
        }
        d->setTexture(0, fontTexture);
        d->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
        d->setRenderState(GFXRS_ALPHATESTENABLE, 1);
        d->setRenderState(GFXRS_ALPHAREF, 8);
        d->setRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
        d->setRenderState(onTop ? GFXRS_ZENABLE : GFXRS_ZWRITEENABLE, 0);
        d->setVertexShader(kScreenVertexFormat);
        const uint32_t triangles = static_cast<uint32_t>(textTriangleCount);
        if (shadowColour != 0 && shadowVertexBuffer && shadowIndexBuffer) {
            d->setStreamSource(0, shadowVertexBuffer, sizeof(ScreenVertex));
            d->setIndices(shadowIndexBuffer, 0);
            d->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 2 * triangles, 0, triangles);
        }
        if (textVertexBuffer && textIndexBuffer) {
            d->setStreamSource(0, textVertexBuffer, sizeof(ScreenVertex));
            d->setIndices(textIndexBuffer, 0);
            d->drawIndexedPrimitive(GFXPT_TRIANGLELIST, 0, 2 * triangles, 0, triangles);
        }
    }
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    d->setRenderState(GFXRS_ALPHATESTENABLE, 0);
    d->setRenderState(onTop ? GFXRS_ZENABLE : GFXRS_ZWRITEENABLE, 1);
}

void ScreenElement::drawQuad(GfxDevice* d, const ScreenVertex* quad) {
    d->setVertexShader(kScreenVertexFormat);
    d->drawPrimitiveUP(GFXPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
}

Result ScreenElement::draw(GraphicsDevice* gd, uint32_t colour) {
    GfxDevice* d = gd ? gd->getD3DDevice() : nullptr;
    if (!d) return RC_FAIL;
    const bool onTop = depth == 1.0f;
    d->setTexture(0, texture ? texture->getD3DTexture() : nullptr);
    d->setRenderState(onTop ? GFXRS_ZENABLE : GFXRS_ZWRITEENABLE, 0);
    d->setRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 1);
    d->setRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    d->setRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    if (clampTexture) {
        d->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_CLAMP);
        d->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_CLAMP);
    }
    setVertexColour(colour);
    d->beginScene();
    drawQuad(d, rotated ? rotatedVertices : vertices);
    d->endScene();
    d->setRenderState(GFXRS_ALPHABLENDENABLE, 0);
    d->setRenderState(GFXRS_CULLMODE, GFXCULL_CCW);
    d->setTextureStageState(0, GFXTSS_ADDRESSU, GFXTADDRESS_WRAP);
    d->setTextureStageState(0, GFXTSS_ADDRESSV, GFXTADDRESS_WRAP);
    d->setRenderState(onTop ? GFXRS_ZENABLE : GFXRS_ZWRITEENABLE, 1);
    return RC_OK;
}

Label::Label(const char* t, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
             ElementInput* input)
    : ScreenElement(x, y, width, height, graphicsDevice, nullptr, input) {
    setText(t);
    setTextColours(0xFFFFFFFF, 0);
}

Result Label::draw(GraphicsDevice* gd, uint32_t colour) { return drawText(getText(), gd, colour); }

Result Label::drawText(const char* t, GraphicsDevice* gd, uint32_t) {
    GfxDevice* d = gd ? gd->getD3DDevice() : nullptr;
    if (!t || !d) return RC_OK;
    d->beginScene();
    drawTextQuads(d);
    d->endScene();
    return RC_OK;
}

TypewriterLabel::TypewriterLabel(const char* t, float x, float y, float width, float height,
                                 GraphicsDevice* graphicsDevice, ElementInput* input)
    : Label(nullptr, x, y, width, height, graphicsDevice, input), hasFullText(t != nullptr), fullText(t ? t : "") {}

void TypewriterLabel::setTiming(int delay, int perCharacter) {
    delayMs = delay;
    msPerCharacter = perCharacter;
    elapsedMs = 0;
}

void TypewriterLabel::update(int frameMs) {
    if (!hasFullText) return;
    elapsedMs = frameMs > 0 && elapsedMs > INT_MAX - frameMs ? INT_MAX : elapsedMs + frameMs;
    if (elapsedMs <= delayMs) return;
    shownCount = typewriterShownCount(elapsedMs, delayMs, msPerCharacter, static_cast<int>(fullText.size()));
}

Result TypewriterLabel::draw(GraphicsDevice* gd, uint32_t colour) {
    if (shownCount <= 0) return RC_OK;
    setText(fullText.substr(0, static_cast<size_t>(shownCount)).c_str());
    return Label::draw(gd, colour);
}
