#pragma once
// The game's own image files.
//
// .kwi: a 12-byte header (4 ignored bytes, height, width; 32-bit little-endian)
// and packed pixels. Images narrower or lower than 32 pixels are raw: rows of
// A, R, G, B bytes, top row first. Others hold a block size s and then
// (height / s) rows of (width / s) blocks of s x s pixels. A block is four base
// bytes and four range bytes (A, R, G, B); each range gives a bit count
// (kwiBitsForRange), and a bit stream starting on a fresh byte holds, pixel by
// pixel and channel by channel, an offset of that many bits, least
// significant bit first. A channel is (base + offset) mod 256. Pixels beyond
// the last whole block are zero.
//
// .kwj: a 16-byte header (hasAlpha, tintColour, colourSize, alphaSize) and up
// to two scrambled image files: the colour image (absent when hasAlpha is set
// and tintColour is not 0) and, with hasAlpha, the alpha image.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/image/Image.h"
#include "platform/image/ImageDecode.h"

// Images below this width or height are stored raw.
inline constexpr int kKwiRawBelow = 32;

// 0 -> 0, 1 -> 1, 2-3 -> 2, 4-7 -> 3, ... 128-255 -> 8.
int kwiBitsForRange(uint8_t range);

Result decodeKwi(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});

struct KwjImage {
    bool hasAlpha = false;
    uint32_t tintColour = 0;
    bool hasColour = false;
    Image colour;  // when hasColour
    Image alpha;   // when hasAlpha
};

// Both images are decoded; a failure of either refuses the file.
Result decodeKwj(const uint8_t* data, size_t size, KwjImage& out, const ImageLimits& limits = {});

// The image scrambler of .kwj blocks: byte i is rotated left by 3 bits where
// flag (i mod 27) of the pattern is set, else XORed with key letter (i mod 20).
// scrambleImageData is its inverse, for the writer.
void descrambleImageData(uint8_t* data, size_t size);
void scrambleImageData(uint8_t* data, size_t size);

// True when the extension (after the last '.' of the file name, not of its
// folders) is exactly the three letters given, in any case.
bool hasExtension(std::string_view name, std::string_view threeLetters);
