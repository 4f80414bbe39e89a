// Targa images: colour-mapped (8 or 16-bit indices), true-colour (15, 16, 24,
// 32 bits) and grey (8 bits, or 16 with alpha), each plain or run-length
// encoded, with either origin. Run-length packets may run across rows but
// never past the last pixel.
#include <vector>

#include "platform/image/ByteReader.h"
#include "platform/image/ImageDecode.h"

namespace {

uint32_t expand5Bits(uint32_t v) { return (v << 3) | (v >> 2); }

// One stored value of `bytes` bytes turned into A8R8G8B8.
uint32_t colourOf(const uint8_t* p, int bits, bool grey, bool alphaBit) {
    if (grey) {
        uint32_t alpha = bits == 16 ? p[1] : 0xFF;
        return makeArgb(alpha, p[0], p[0], p[0]);
    }
    switch (bits) {
        case 15:
        case 16: {
            uint32_t v = static_cast<uint32_t>(p[0] | p[1] << 8);
            uint32_t alpha = (bits == 16 && alphaBit) ? ((v & 0x8000) ? 0xFF : 0) : 0xFF;
            return makeArgb(alpha, expand5Bits(v >> 10 & 0x1F), expand5Bits(v >> 5 & 0x1F), expand5Bits(v & 0x1F));
        }
        case 24:
            return makeArgb(0xFF, p[2], p[1], p[0]);
        case 32:
            return makeArgb(p[3], p[2], p[1], p[0]);
        default:
            return 0;
    }
}

}  // namespace

Result decodeTga(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    ByteReader in(data, size);
    uint8_t idLength = in.u8();
    uint8_t mapType = in.u8();
    uint8_t type = in.u8();
    uint16_t mapFirst = in.u16();
    uint16_t mapLength = in.u16();
    uint8_t mapEntryBits = in.u8();
    in.skip(4);
    uint16_t width = in.u16();
    uint16_t height = in.u16();
    uint8_t bits = in.u8();
    uint8_t descriptor = in.u8();
    if (in.failed()) return GFXXERR_INVALIDDATA;

    bool rle = type >= 9;
    uint8_t baseType = rle ? static_cast<uint8_t>(type - 8) : type;
    bool mapped = baseType == 1, grey = baseType == 3;
    if (baseType < 1 || baseType > 3 || mapType > 1) return GFXXERR_INVALIDDATA;
    if (mapped && (mapType != 1 || (bits != 8 && bits != 16))) return GFXXERR_INVALIDDATA;
    if (grey && bits != 8 && bits != 16) return GFXXERR_INVALIDDATA;
    if (baseType == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return GFXXERR_INVALIDDATA;
    if (!limits.accepts(width, height)) return GFXXERR_INVALIDDATA;
    bool alphaBit = (descriptor & 0x0F) != 0;

    in.skip(idLength);
    std::vector<uint32_t> palette;
    if (mapType == 1) {
        if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) {
            return GFXXERR_INVALIDDATA;
        }
        int entryBytes = (mapEntryBits + 7) / 8;
        for (int i = 0; i < mapLength; ++i) {
            const uint8_t* e = in.take(entryBytes);
            if (!e) return GFXXERR_INVALIDDATA;
            palette.push_back(colourOf(e, mapEntryBits, false, alphaBit));
        }
    }
    if (in.failed()) return GFXXERR_INVALIDDATA;

    const int pixelBytes = (bits + 7) / 8;
    auto colourAt = [&](const uint8_t* p) -> uint32_t {
        if (!mapped) return colourOf(p, bits, grey, alphaBit);
        uint32_t index = bits == 8 ? p[0] : static_cast<uint32_t>(p[0] | p[1] << 8);
        if (index < mapFirst || index - mapFirst >= palette.size()) return 0;
        return palette[index - mapFirst];
    };

    const size_t total = static_cast<size_t>(width) * height;
    std::vector<uint32_t> stored(total);
    if (!rle) {
        const uint8_t* p = in.take(total * pixelBytes);
        if (!p) return GFXXERR_INVALIDDATA;
        for (size_t i = 0; i < total; ++i) stored[i] = colourAt(p + i * pixelBytes);
    } else {
        size_t done = 0;
        while (done < total) {
            uint8_t header = in.u8();
            size_t count = (header & 0x7F) + 1u;
            if (in.failed() || count > total - done) return GFXXERR_INVALIDDATA;
            if (header & 0x80) {
                const uint8_t* p = in.take(pixelBytes);
                if (!p) return GFXXERR_INVALIDDATA;
                uint32_t colour = colourAt(p);
                for (size_t i = 0; i < count; ++i) stored[done++] = colour;
            } else {
                const uint8_t* p = in.take(count * pixelBytes);
                if (!p) return GFXXERR_INVALIDDATA;
                for (size_t i = 0; i < count; ++i) stored[done++] = colourAt(p + i * pixelBytes);
            }
        }
    }

    bool topOrigin = (descriptor & 0x20) != 0;
    bool rightOrigin = (descriptor & 0x10) != 0;
    Image image(width, height);
    for (int row = 0; row < height; ++row) {
        int y = topOrigin ? row : height - 1 - row;
        for (int column = 0; column < width; ++column) {
            int x = rightOrigin ? width - 1 - column : column;
            image.setPixel(x, y, stored[static_cast<size_t>(row) * width + column]);
        }
    }
    out = std::move(image);
    return RC_OK;
}
