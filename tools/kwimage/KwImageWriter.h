#pragma once
// Writers of the image files the game reads: .kwi (raw and block form), .kwj,
// and PNG, JPEG, BMP and TGA for content and test fixtures. The game itself
// writes none of them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/image/Image.h"

// Least significant bit first, as the .kwi reader takes them.
class BitWriter {
public:
    void write(uint32_t value, int count);
    // The bytes so far; the last one is padded with zero bits.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int bitsUsed_ = 8;
};

void appendInt32(std::vector<uint8_t>& out, int32_t value);

std::vector<uint8_t> encodeKwiRaw(const Image& image);
// Block form; the smallest wrapping range per channel and block. Empty when
// the image is too small for the block form or the block size does not fit.
std::vector<uint8_t> encodeKwiBlocks(const Image& image, int blockSize);
// The raw form below 32 pixels, else the block form.
std::vector<uint8_t> encodeKwi(const Image& image, int blockSize);

// `colourFile` and `alphaFile` are complete image files. The colour image is
// left out when there is an alpha image and a tint.
std::vector<uint8_t> encodeKwj(const std::optional<std::vector<uint8_t>>& colourFile,
                               const std::optional<std::vector<uint8_t>>& alphaFile, uint32_t tintColour);

std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeJpeg(const Image& image, int quality = 90);
// 24-bit (alpha dropped) or 32-bit bottom-up bitmap.
std::vector<uint8_t> encodeBmp(const Image& image, int bitsPerPixel = 24);
// 32-bit true-colour with top-left origin, plain or run-length encoded.
std::vector<uint8_t> encodeTga(const Image& image, bool runLength = false);
