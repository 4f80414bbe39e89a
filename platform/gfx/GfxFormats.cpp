#include <cstring>

#include "platform/gfx/GfxInternal.h"

uint32_t gfxFormatBytes(GfxFormat format) {
    switch (format) {
    case GFXFMT_A8R8G8B8:
    case GFXFMT_X8R8G8B8: return 4;
    case GFXFMT_R8G8B8: return 3;
    case GFXFMT_R5G6B5:
    case GFXFMT_X1R5G5B5:
    case GFXFMT_A1R5G5B5:
    case GFXFMT_A4R4G4B4:
    case GFXFMT_A8L8:
    case GFXFMT_V8U8: return 2;
    case GFXFMT_A8:
    case GFXFMT_L8: return 1;
    default: return 0;
    }
}

bool gfxIsDepthFormat(GfxFormat format) {
    return format == GFXFMT_D16 || format == GFXFMT_D24S8 || format == GFXFMT_D24X8 || format == GFXFMT_D32 ||
           format == GFXFMT_D16_LOCKABLE;
}

bool gfxIsTextureFormat(GfxFormat format) { return glFormatOf(format).valid; }

bool gfxIsRenderTargetFormat(GfxFormat format) {
    switch (format) {
    case GFXFMT_A8R8G8B8:
    case GFXFMT_X8R8G8B8:
    case GFXFMT_R5G6B5:
    case GFXFMT_X1R5G5B5:
    case GFXFMT_A1R5G5B5:
    case GFXFMT_A4R4G4B4: return true;
    default: return false;
    }
}

// Byte layouts are those of the locked CPU copy: 32-bit words ARGB from the
// high byte, 16-bit words with red highest (R5G6B5), A8L8 luminance in the
// low byte, V8U8 u in the low byte.
GlFormat glFormatOf(GfxFormat format) {
    GlFormat f;
    f.valid = true;
    switch (format) {
    // The unsized RGBA lets a driver keep the uploaded BGRA byte order as its
    // storage (the software renderer's fast 2D paths take only that order);
    // sized RGBA8 may be stored as RGBA and converted on every upload and copy.
    case GFXFMT_A8R8G8B8:
        f.internalFormat = GL_RGBA; f.format = GL_BGRA; f.type = GL_UNSIGNED_INT_8_8_8_8_REV;
        break;
    case GFXFMT_X8R8G8B8:
        f.internalFormat = GL_RGBA; f.format = GL_BGRA; f.type = GL_UNSIGNED_INT_8_8_8_8_REV;
        f.swizzle[3] = GL_ONE;
        break;
    case GFXFMT_R5G6B5:
        f.internalFormat = GL_RGB565; f.format = GL_RGB; f.type = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case GFXFMT_X1R5G5B5:
        f.internalFormat = GL_RGB5_A1; f.format = GL_BGRA; f.type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        f.swizzle[3] = GL_ONE;
        break;
    case GFXFMT_A1R5G5B5:
        f.internalFormat = GL_RGB5_A1; f.format = GL_BGRA; f.type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        break;
    case GFXFMT_A4R4G4B4:
        f.internalFormat = GL_RGBA4; f.format = GL_BGRA; f.type = GL_UNSIGNED_SHORT_4_4_4_4_REV;
        break;
    case GFXFMT_A8L8:
        f.internalFormat = GL_RG8; f.format = GL_RG; f.type = GL_UNSIGNED_BYTE;
        f.swizzle[0] = GL_RED; f.swizzle[1] = GL_RED; f.swizzle[2] = GL_RED; f.swizzle[3] = GL_GREEN;
        break;
    case GFXFMT_V8U8:
        f.internalFormat = GL_RG8_SNORM; f.format = GL_RG; f.type = GL_BYTE;
        f.swizzle[2] = GL_ONE; f.swizzle[3] = GL_ONE;
        break;
    case GFXFMT_L8:
        f.internalFormat = GL_R8; f.format = GL_RED; f.type = GL_UNSIGNED_BYTE;
        f.swizzle[0] = GL_RED; f.swizzle[1] = GL_RED; f.swizzle[2] = GL_RED; f.swizzle[3] = GL_ONE;
        break;
    case GFXFMT_A8:
        f.internalFormat = GL_R8; f.format = GL_RED; f.type = GL_UNSIGNED_BYTE;
        f.swizzle[0] = GL_ZERO; f.swizzle[1] = GL_ZERO; f.swizzle[2] = GL_ZERO; f.swizzle[3] = GL_RED;
        break;
    default:
        f.valid = false;
        break;
    }
    return f;
}

uint32_t gfxFvfStride(uint32_t fvf) {
    uint32_t size = 0;
    switch (fvf & GFXFVF_POSITION_MASK) {
    case GFXFVF_XYZ: size += 12; break;
    case GFXFVF_XYZRHW: size += 16; break;
    default: break;
    }
    if (fvf & GFXFVF_NORMAL) size += 12;
    if (fvf & GFXFVF_PSIZE) size += 4;
    if (fvf & GFXFVF_DIFFUSE) size += 4;
    if (fvf & GFXFVF_SPECULAR) size += 4;
    uint32_t sets = (fvf & GFXFVF_TEXCOUNT_MASK) >> GFXFVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < sets && i < 8; ++i) {
        static const uint32_t floats[4] = {2, 3, 4, 1};
        size += 4 * floats[(fvf >> (16 + 2 * i)) & 3];
    }
    return size;
}

uint32_t gfxFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float gfxBitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
