#pragma once
// The base of every 2D item on a screen: a quad placed in fractions of the
// back buffer, drawn with an optional texture tinted by a colour, with an
// optional one-line text laid out in it and hover and click tests against
// the mouse. Screens call draw, update, isMouseOver and wasClicked on their
// elements themselves every frame. Every draw restores the render states it
// changed. Texture, device and input are not owned.
#include <cstdint>
#include <string>

#include "engine/render/ScreenVertex.h"
#include "engine/ui/ElementInput.h"
#include "platform/gfx/Gfx.h"

class GraphicsDevice;
class Texture;
class ImageFont;
class TextFont;

class ScreenElement {
public:
    ScreenElement(float x, float y, float width, float height, GraphicsDevice* graphicsDevice, Texture* texture,
                  ElementInput* input);
    virtual ~ScreenElement();
    ScreenElement(const ScreenElement&) = delete;
    ScreenElement& operator=(const ScreenElement&) = delete;

    virtual Result draw(GraphicsDevice* graphicsDevice, uint32_t colour);
    virtual bool isMouseOver();
    virtual void setEnabled(bool on) { enabled = on; }
    virtual void update(int frameMs) { (void)frameMs; }
    virtual void setText(const char* text);
    virtual const char* getText() const { return hasText ? text.c_str() : nullptr; }
    virtual void setTextAlignment(int vertical, int horizontal);
    virtual void setFont(int slot);
    virtual void setTextScale(float factor);

    void setPosition(float x, float y);
    void setSize(float width, float height);
    void setTexture(Texture* texture);
    void setTextureExtent(float du, float dv);
    void setVertexColour(uint32_t colour);
    void setDepth(float z);
    bool isEnabled() const { return enabled; }
    void setTextColours(uint32_t textColour, uint32_t shadowColour);
    void setInput(ElementInput* input) { this->input = input; }
    const ScreenVertex* getVertices() const { return vertices; }
    const ScreenVertex* getRotatedVertices() const { return rotatedVertices; }
    void rotate(float angle);
    void rotateAbout(float angle, float pivotX, float pivotY);
    bool wasClicked();
    static float fractionToPixels(float fraction, int pixels) { return fraction * static_cast<float>(pixels); }

    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    int getFontSlot() const { return fontSlot; }
    float getTextScale() const { return textScale; }
    uint32_t getTextColour() const { return textColour; }
    uint32_t getShadowColour() const { return shadowColour; }
    int getTextTriangleCount() const { return textTriangleCount; }
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    Texture* getTexture() const { return texture; }
    bool isRotated() const { return rotated; }
    // Times the text quads were built, and where the text starts in pixels.
    int getLayoutCount() const { return layoutCount; }
    int getTextX() const { return textX; }
    int getTextY() const { return textY; }

    bool clampTexture = true;  // clamp texture addressing while drawing

protected:
    void layoutText();
    void reserveTextBuffers();
    // The shadow quads, then the text quads, inside a scene begun by the caller.
    void drawTextQuads(GfxDevice* device);
    // Width in pixels of the first `count` characters of `s` in this element's font.
    float measurePrefix(const std::string& s, int count) const;
    ImageFont* imageFont() const;
    TextFont* textFont() const;
    GfxDevice* device() const;
    void drawQuad(GfxDevice* device, const ScreenVertex* quad);
    void recomputeCorners();
    void recomputeTexCoords();

    GraphicsDevice* graphicsDevice;
    float x, y;
    float depth = 1.0f;
    float width, height;
    int screenWidth, screenHeight;
    bool enabled = true;
    Texture* texture;
    ElementInput* input;
    ScreenVertex vertices[4];
    ScreenVertex rotatedVertices[4];
    float textureExtentU = 1, textureExtentV = 1;
    int fontSlot = 0;
    float textScale = 1.0f;
    bool hasText = false;
    std::string text;
    int verticalAlignment = 1, horizontalAlignment = 1;
    int textTriangleCount = 0;
    uint32_t textColour = 0xFFFFFFFF;
    uint32_t shadowColour = 0;
    GfxVertexBuffer* textVertexBuffer = nullptr;
    GfxIndexBuffer* textIndexBuffer = nullptr;
    GfxVertexBuffer* shadowVertexBuffer = nullptr;
    GfxIndexBuffer* shadowIndexBuffer = nullptr;
    int textVertexCapacity = 0, textIndexCapacity = 0;
    int shadowVertexCapacity = 0, shadowIndexCapacity = 0;
    bool rotated = false;
    int layoutCount = 0;
    int textX = 0, textY = 0;
};

// An element that is only its text, drawn in its own text colour.
class Label : public ScreenElement {
public:
    Label(const char* text, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
          ElementInput* input);
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override;
    virtual Result drawText(const char* text, GraphicsDevice* graphicsDevice, uint32_t colour);
};

// A label whose text appears a character at a time after a delay.
class TypewriterLabel : public Label {
public:
    TypewriterLabel(const char* text, float x, float y, float width, float height, GraphicsDevice* graphicsDevice,
                    ElementInput* input);
    void update(int frameMs) override;
    Result draw(GraphicsDevice* graphicsDevice, uint32_t colour) override;
    void setTiming(int delayMs, int msPerCharacter);
    int getShownCount() const { return shownCount; }

private:
    bool hasFullText = false;
    std::string fullText;
    int shownCount = 0;
    int delayMs = 100;
    int msPerCharacter = 50;
    int elapsedMs = 0;
};
