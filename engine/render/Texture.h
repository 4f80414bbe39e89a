#pragma once
// Textures: a device texture with its size, format and texel access, and the
// loaders of image files (the game's .kwi and .kwj, PNG, JPEG, BMP and TGA
// with an optional "_a" alpha companion).
//
// Every level keeps a processor copy in its format's byte layout: lock hands
// out that copy, unlock uploads the level. Mip levels come from a box filter
// of level 0 (filterMipLevels), never from the graphics driver, so a level
// written on its own stays as written.
#include <cstdint>

#include "platform/gfx/Gfx.h"
#include "platform/image/Image.h"
#include "platform/system/ResultCodes.h"

class Texture {
public:
    // Takes over the caller's reference to `texture`.
    Texture(GfxTexture* texture, GfxDevice* device);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    GfxTexture* getD3DTexture() const { return texture; }
    GfxDevice* getDevice() const { return device; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    GfxFormat getFormat() const { return format; }
    int getLevelCount() const;

    // The whole level, for the processor; `bits` and `pitch` hold between
    // lock and unlock.
    Result lock() { return lockLevel(0); }
    Result lockLevel(int level);
    Result unlock() { return unlockLevel(0); }
    Result unlockLevel(int level);
    void* getBits() const { return bits; }
    int getPitch() const { return pitch; }

    // Packs the colour for the texture's format (low bits dropped; A8L8 takes
    // red as luminance); other formats keep the colour they had.
    void setColour(int a, int r, int g, int b);
    uint32_t getColour() const { return colour; }
    // Texel access on the locked level. Coordinates outside it, or no locked
    // level, write nothing and read 0.
    void writePixel(int x, int y);
    uint32_t readPixel(int x, int y) const;

private:
    uint8_t* texelAddress(int x, int y) const;

    GfxTexture* texture;
    GfxDevice* device;
    int height = 0;
    int width = 0;
    GfxFormat format = GFXFMT_UNKNOWN;
    uint8_t* bits = nullptr;
    int pitch = 0;
    uint32_t colour = 0;
    int lockedLevel = -1;
    int lockedWidth = 0;
    int lockedHeight = 0;
};

// Every level after the first from the one before it (box filter).
Result filterMipLevels(Texture* texture);

// A8R8G8B8 when the device takes textures in it, else A4R4G4B4.
GfxFormat defaultTextureFormat(GfxDevice* device);

// The loaders hand out a new texture through `out` only on success; the
// caller owns it. Mip levels 0 means a full chain.
Result loadTexture(GfxDevice* device, const char* fileName, Texture** out);
Result loadTextureWithAlpha(GfxDevice* device, const char* fileName, bool alpha, uint32_t fillColour,
                            Texture** out);
Result loadTextureAsFormat(GfxDevice* device, const char* fileName, GfxFormat format, Texture** out);
Result loadTextureFile(GfxDevice* device, const char* fileName, GfxFormat format, int mipLevels,
                       bool alpha, uint32_t fillColour, Texture** out);

// A texture of the image's size in `format`, level 0 converted from it and
// the other levels filtered.
Result createTextureFromImage(GfxDevice* device, const Image& image, GfxFormat format, int mipLevels,
                              Texture** out);

// Alpha of every texel := red of the mask's texel; nothing (and success) when
// the sizes differ. The mip levels are filtered anew.
Result applyAlphaMask(Texture* texture, Texture* mask);
// Every texel := (alpha = its red, colour's red, green and blue).
Result tintWithAlphaMask(Texture* texture, uint32_t colour);
