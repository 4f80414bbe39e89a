// Windows bitmaps: core and info headers (all versions), 1, 4, 8, 16, 24 and
// 32 bits per pixel, uncompressed or with bit-field masks, bottom-up or
// top-down. Run-length compressed bitmaps are refused.
#include <bit>
#include <vector>

#include "platform/image/ByteReader.h"
#include "platform/image/ImageDecode.h"

namespace {

constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

// A channel given by a bit mask, scaled to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit MaskChannel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m >> shift);
    }
    uint32_t extract(uint32_t value, uint32_t absent) const {
        if (bits == 0) return absent;
        uint32_t v = (value & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        uint32_t maxValue = (1u << bits) - 1u;
        return (v * 255u + maxValue / 2) / maxValue;
    }
};

}  // namespace

Result decodeBmp(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    ByteReader in(data, size);
    if (in.u8() != 'B' || in.u8() != 'M') return GFXXERR_INVALIDDATA;
    in.skip(8);
    uint32_t pixelOffset = in.u32();
    size_t headerStart = in.position();
    uint32_t headerSize = in.u32();
    if (in.failed()) return GFXXERR_INVALIDDATA;

    long long width = 0, height = 0;
    uint32_t bitCount = 0, compression = kRgb, coloursUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool core = headerSize == 12;
    if (core) {
        width = in.u16();
        height = in.u16();
        in.u16();
        bitCount = in.u16();
    } else if (headerSize >= 40 && headerSize <= 256) {
        width = in.i32();
        height = in.i32();
        in.u16();
        bitCount = in.u16();
        compression = in.u32();
        in.skip(12);
        coloursUsed = in.u32();
        in.u32();
        if (headerSize >= 52) {
            for (int i = 0; i < 3; ++i) masks[i] = in.u32();
        }
        if (headerSize >= 56) masks[3] = in.u32();
        in.seek(headerStart + headerSize);
        if (headerSize == 40 && (compression == kBitFields || compression == kAlphaBitFields)) {
            int count = compression == kAlphaBitFields ? 4 : 3;
            for (int i = 0; i < count; ++i) masks[i] = in.u32();
        }
    } else {
        return GFXXERR_INVALIDDATA;
    }
    if (in.failed()) return GFXXERR_INVALIDDATA;

    bool topDown = height < 0;
    if (topDown) height = -height;
    if (!limits.accepts(width, height)) return GFXXERR_INVALIDDATA;
    bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!paletted && bitCount != 16 && bitCount != 24 && bitCount != 32) return GFXXERR_INVALIDDATA;
    if (compression == kBitFields || compression == kAlphaBitFields) {
        if (bitCount != 16 && bitCount != 32) return GFXXERR_INVALIDDATA;
    } else if (compression != kRgb) {
        return GFXXERR_INVALIDDATA;
    }
    if (compression == kRgb) {
        masks[3] = 0;
        if (bitCount == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    }

    std::vector<uint32_t> palette;
    if (paletted) {
        uint32_t entries = coloursUsed == 0 || coloursUsed > (1u << bitCount) ? (1u << bitCount) : coloursUsed;
        int entrySize = core ? 3 : 4;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t* e = in.take(entrySize);
            if (!e) return GFXXERR_INVALIDDATA;
            palette.push_back(makeArgb(0xFF, e[2], e[1], e[0]));
        }
    }

    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return GFXXERR_INVALIDDATA;

    MaskChannel channels[4] = {MaskChannel(masks[0]), MaskChannel(masks[1]), MaskChannel(masks[2]), MaskChannel(masks[3])};
    Image image(static_cast<int>(width), static_cast<int>(height));
    for (int row = 0; row < image.height; ++row) {
        const uint8_t* src = data + pixelOffset + stride * static_cast<size_t>(row);
        int y = topDown ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            uint32_t argb = 0;
            if (paletted) {
                size_t bit = static_cast<size_t>(x) * bitCount;
                uint32_t index = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1u);
                argb = index < palette.size() ? palette[index] : 0xFF000000u;
            } else {
                const uint8_t* p = src + static_cast<size_t>(x) * (bitCount / 8);
                uint32_t value = bitCount == 16 ? static_cast<uint32_t>(p[0] | p[1] << 8)
                               : bitCount == 24 ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16)
                                                : static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
                argb = makeArgb(channels[3].extract(value, 0xFF), channels[0].extract(value, 0), channels[1].extract(value, 0),
                                channels[2].extract(value, 0));
            }
            image.setPixel(x, y, argb);
        }
    }
    out = std::move(image);
    return RC_OK;
}
