#pragma once
// The one rendering device of the game window: creation windowed or full
// screen, the back buffer as a DrawSurface, the display modes of the adapter,
// the default text font and eight image-font slots, present, clears and the
// cursor. Never reset: on device loss, a client-size change or a display-mode
// change the owner deletes it (and the render context) and builds both anew.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/image/Image.h"
#include "platform/system/ResultCodes.h"

class DrawSurface;
class ImageFont;
class TextFont;
class Window;
struct CursorIcon;

inline constexpr int kMaxResolutions = 256;
inline constexpr int kMaxRefreshRates = 256;
inline constexpr int kFontSlotCount = 8;


class GraphicsDevice {
public:
    explicit GraphicsDevice(Window* window);
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    Result createDirect3D();
    Result createDevice(bool fullScreen, int modeIndex, uint32_t adapter, bool immediatePresent);

    uint32_t getAdapterCount() const;
    uint32_t getModeCount(uint32_t adapter) const;
    Result getDisplayMode(uint32_t adapter, int* width, int* height, GfxFormat* format, int* refreshRate) const;
    int findMode(uint32_t adapter, int width, int height, GfxFormat format, int refreshRate) const;

    DrawSurface* getBackBufferSurface() const { return backBufferSurface; }
    Result present();
    Result clearTarget(uint32_t colour);
    Result clearZBuffer(float depth);
    Result clearTargetAndZBuffer(uint32_t colour, float depth);
    // The rectangle ends one pixel short on the right and at the bottom:
    // (10, 20, 100, 30) clears x 10..108 and y 20..48.
    Result clearRect(int x, int y, int width, int height, uint32_t colour);

    // The back buffer as an opaque picture (alpha forced to 255), for tools'
    // and tests' screenshots; false without a device.
    bool readBackBuffer(Image& picture) const;

    GfxDevice* getD3DDevice() const { return device; }
    GfxSystem* getDirect3D() const { return direct3D.get(); }
    uint32_t getAdapter() const { return adapter; }
    Window* getWindow() const { return window; }
    int getBackBufferWidth() const { return backBufferWidth; }
    int getBackBufferHeight() const { return backBufferHeight; }
    GfxFormat getBackBufferFormat() const { return backBufferFormat; }
    const GfxCaps& getCaps() const { return caps; }

    Result drawText(const char* text, int x, int y, uint32_t colour);
    TextFont* getDefaultFont() const { return defaultFont; }

    // Owns `font` from now on; the slot's previous font is deleted. A null
    // font, a slot outside 0..7 or the font already in the slot change nothing.
    void setFontSlot(int slot, ImageFont* font);
    ImageFont* getFontSlot(int slot) const;

    void createDefaultFont();
    // The point size of the default font for a back buffer of that size.
    static int defaultFontPointSize(int width, int height);

    // A cursor made from a cursor image (transparent where the AND mask is
    // set), with the image's hot spot.
    Result setCursorFromIcon(const CursorIcon& icon);
    // The A8R8G8B8 image of that cursor, rows top first; false for an icon
    // whose sizes do not fit its bitmaps.
    static bool cursorImage(const CursorIcon& icon, std::vector<uint32_t>& pixels, int& width, int& height);

    // Read by the graphics options screen.
    int32_t resolutionWidths[kMaxResolutions];
    int32_t resolutionHeights[kMaxResolutions];
    int32_t refreshRates[kMaxRefreshRates];
    int32_t resolutionCount = 0;
    int32_t refreshRateCount = 0;

private:
    Result fillWindowedParameters(GfxPresentParameters& pp, bool immediate, uint32_t& deviceAdapter);
    Result fillFullscreenParameters(GfxPresentParameters& pp, int modeIndex, uint32_t adapter, bool immediate);
    Result finishCreate(uint32_t modesAdapter);
    Result collectDisplayModes(uint32_t adapter);
    void deleteDefaultFont();

    std::unique_ptr<GfxSystem> direct3D;
    GfxDevice* device = nullptr;
    uint32_t adapter = 0;
    Window* window;
    TextFont* defaultFont = nullptr;
    ImageFont* fontSlots[kFontSlotCount] = {};
    GfxSurface* backBuffer = nullptr;
    DrawSurface* backBufferSurface = nullptr;
    GfxFormat backBufferFormat = GFXFMT_UNKNOWN;
    GfxCaps caps;
    int backBufferHeight = 0;
    int backBufferWidth = 0;
};

extern GraphicsDevice* theGraphicsDevice;
