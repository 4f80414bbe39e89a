#pragma once
// A lockable surface for drawing on the processor: image surfaces loaded from
// bitmap files, and the back buffer. Colours are packed in the surface's
// format; fills and reads stay inside the surface.
//
// Over the back buffer, lock takes a read-only snapshot for readPixel (when
// the back buffer can be read) and fillRect becomes a clear of the rectangle
// on the device (top-down pixel coordinates), so unlocking never writes the
// snapshot back over the frame.
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "platform/system/ResultCodes.h"

class DrawSurface {
public:
    // Takes over the caller's reference to `surface`.
    DrawSurface(GfxSurface* surface, GfxDevice* device);
    virtual ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    GfxSurface* getD3DSurface() const { return surface; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    GfxFormat getFormat() const { return format; }

    Result lock();
    Result unlock();
    void* getBits() const { return bits; }
    int getPitch() const { return pitch; }

    // Formats 21-24; others keep the colour they had.
    void setColour(int a, int r, int g, int b);
    uint32_t getColour() const { return colour; }
    // Columns x .. x + w - 1 and rows y .. y + h - 1, clipped to the surface.
    void fillRect(int x, int y, int w, int h);
    // A8R8G8B8 of a pixel; 0 outside the surface, unlocked, or in other formats.
    uint32_t readPixel(int x, int y) const;

private:
    bool isBackBuffer() const;
    bool drawable() const;

    GfxSurface* surface;
    GfxDevice* device;
    int pitch = 0;
    uint8_t* bits = nullptr;
    int height = 0;
    int width = 0;
    GfxFormat format = GFXFMT_UNKNOWN;
    uint32_t colour = 0;
    uint32_t colourArgb = 0;
    bool locked = false;
    bool snapshot = false;  // the surface itself is locked
};

// A bitmap file converted pixel for pixel into an image surface of the
// back-buffer format, or of `format`. RC_FAIL when the file is missing or is
// not a bitmap. The surface is handed out through `out` only on success.
Result loadBitmapSurface(GfxDevice* device, const char* fileName, DrawSurface** out);
Result loadBitmapSurfaceAsFormat(GfxDevice* device, const char* fileName, GfxFormat format,
                                 DrawSurface** out);
