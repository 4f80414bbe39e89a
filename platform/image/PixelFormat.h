#pragma once
// Pixel formats by their device format numbers, and the byte layouts of each:
// texels are little-endian words, 32-bit for 21 and 22, 16-bit for the rest.
//   21 A8R8G8B8, 22 X8R8G8B8: A (or unused) in bits 24-31, R 16-23, G 8-15, B 0-7
//   23 R5G6B5: R 11-15, G 5-10, B 0-4
//   24 X1R5G5B5, 25 A1R5G5B5: A (or unused) 15, R 10-14, G 5-9, B 0-4
//   26 A4R4G4B4: A 12-15, R 8-11, G 4-7, B 0-3
//   51 A8L8: A 8-15, L 0-7
//   60 V8U8: signed V 8-15, signed U 0-7
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/Image.h"

enum ImageFormat : uint32_t {
    IMGFMT_A8R8G8B8 = 21,
    IMGFMT_X8R8G8B8 = 22,
    IMGFMT_R5G6B5 = 23,
    IMGFMT_X1R5G5B5 = 24,
    IMGFMT_A1R5G5B5 = 25,
    IMGFMT_A4R4G4B4 = 26,
    IMGFMT_A8L8 = 51,
    IMGFMT_V8U8 = 60,
};

// 4, 2, or 0 for a format this layer does not handle.
int imageFormatBytes(uint32_t format);
inline bool isImageFormat(uint32_t format) { return imageFormatBytes(format) != 0; }

// The colour packed for a texel, dropping low bits; A8L8 takes red as its
// luminance. False for other formats (V8U8 included), `packed` unchanged.
bool packColour(uint32_t format, uint32_t a, uint32_t r, uint32_t g, uint32_t b, uint32_t& packed);

// A stored texel read back as A8R8G8B8. Five- and six-bit channels are scaled
// by the single-precision factors nearest 255/31 and 255/63 with the product
// taken in double precision and truncated, so a full channel reads as 254;
// four-bit channels are shifted (15 reads as 240). Formats without alpha read
// alpha 0, except 21 and 22, whose word is returned as stored. V8U8 and
// unknown formats read 0.
uint32_t expandTexel(uint32_t format, uint32_t texel);

// One A8R8G8B8 colour stored in `format` the way image loading converts it:
// low bits dropped as packColour, A8L8 luminance from the weighted red, green
// and blue, V8U8 from red (U) and green (V) moved to signed by subtracting 128.
uint32_t encodePixel(uint32_t format, uint32_t argb);

// One little-endian texel of 2 or 4 bytes.
uint32_t loadTexel(const uint8_t* bytes, int bytesPerTexel);
void storeTexel(uint8_t* bytes, int bytesPerTexel, uint32_t texel);

// The image in `format`, rows of width x bytes-per-texel with no padding.
// Empty for a format this layer does not handle.
std::vector<uint8_t> convertImage(const Image& image, uint32_t format);

// The next mip level of a level in `format` (rows without padding): each
// texel is the rounded mean of the 2 x 2 block above it, channel by channel
// in the format's own bit fields (signed for V8U8). The new size is half,
// at least 1; an odd last row or column folds into the last block.
std::vector<uint8_t> boxFilterLevel(uint32_t format, const std::vector<uint8_t>& level, int width, int height,
                                    int& newWidth, int& newHeight);

// Number of levels of a full chain down to 1 x 1.
int fullMipCount(int width, int height);
