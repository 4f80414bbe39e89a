#include "platform/image/PixelFormat.h"

#include <algorithm>

namespace {

struct Field {
    int shift;
    int bits;
    bool isSigned;
};

struct Layout {
    int count;
    Field fields[4];
};

Layout layoutOf(uint32_t format) {
    switch (format) {
        case IMGFMT_A8R8G8B8:
        case IMGFMT_X8R8G8B8:
            return {4, {{24, 8, false}, {16, 8, false}, {8, 8, false}, {0, 8, false}}};
        case IMGFMT_R5G6B5:
            return {3, {{11, 5, false}, {5, 6, false}, {0, 5, false}}};
        case IMGFMT_X1R5G5B5:
        case IMGFMT_A1R5G5B5:
            return {4, {{15, 1, false}, {10, 5, false}, {5, 5, false}, {0, 5, false}}};
        case IMGFMT_A4R4G4B4:
            return {4, {{12, 4, false}, {8, 4, false}, {4, 4, false}, {0, 4, false}}};
        case IMGFMT_A8L8:
            return {2, {{8, 8, false}, {0, 8, false}}};
        case IMGFMT_V8U8:
            return {2, {{8, 8, true}, {0, 8, true}}};
        default:
            return {0, {}};
    }
}

// The single-precision factors nearest 255/31 and 255/63, multiplied in double.
uint32_t expand5(uint32_t value) { return static_cast<uint32_t>(static_cast<double>(8.225806f) * value); }
uint32_t expand6(uint32_t value) { return static_cast<uint32_t>(static_cast<double>(4.047619f) * value); }

int roundedMean(long sum, long count) {
    if (sum >= 0) return static_cast<int>((sum + count / 2) / count);
    return -static_cast<int>((-sum + count / 2) / count);
}

}  // namespace

int imageFormatBytes(uint32_t format) {
    switch (format) {
        case IMGFMT_A8R8G8B8:
        case IMGFMT_X8R8G8B8:
            return 4;
        case IMGFMT_R5G6B5:
        case IMGFMT_X1R5G5B5:
        case IMGFMT_A1R5G5B5:
        case IMGFMT_A4R4G4B4:
        case IMGFMT_A8L8:
        case IMGFMT_V8U8:
            return 2;
        default:
            return 0;
    }
}

bool packColour(uint32_t format, uint32_t a, uint32_t r, uint32_t g, uint32_t b, uint32_t& packed) {
    a &= 0xFF;
    r &= 0xFF;
    g &= 0xFF;
    b &= 0xFF;
    switch (format) {
        case IMGFMT_A8R8G8B8:
        case IMGFMT_X8R8G8B8:
            packed = a << 24 | r << 16 | g << 8 | b;
            return true;
        case IMGFMT_R5G6B5:
            packed = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            return true;
        case IMGFMT_X1R5G5B5:
            packed = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            return true;
        case IMGFMT_A1R5G5B5:
            packed = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            return true;
        case IMGFMT_A4R4G4B4:
            packed = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
            return true;
        case IMGFMT_A8L8:
            packed = a << 8 | r;
            return true;
        default:
            return false;
    }
}

uint32_t expandTexel(uint32_t format, uint32_t texel) {
    switch (format) {
        case IMGFMT_A8R8G8B8:
        case IMGFMT_X8R8G8B8:
            return texel;
        case IMGFMT_R5G6B5:
            return makeArgb(0, expand5(texel >> 11 & 0x1F), expand6(texel >> 5 & 0x3F), expand5(texel & 0x1F));
        case IMGFMT_X1R5G5B5:
        case IMGFMT_A1R5G5B5: {
            uint32_t alpha = (format == IMGFMT_A1R5G5B5 && (texel & 0x8000)) ? 0xFF : 0;
            return makeArgb(alpha, expand5(texel >> 10 & 0x1F), expand5(texel >> 5 & 0x1F), expand5(texel & 0x1F));
        }
        case IMGFMT_A4R4G4B4:
            return makeArgb((texel >> 12 & 0xF) << 4, (texel >> 8 & 0xF) << 4, (texel >> 4 & 0xF) << 4, (texel & 0xF) << 4);
        case IMGFMT_A8L8: {
            uint32_t l = texel & 0xFF;
            return makeArgb(texel >> 8 & 0xFF, l, l, l);
        }
        default:
            return 0;
    }
}

uint32_t encodePixel(uint32_t format, uint32_t argb) {
    uint32_t a = alphaOf(argb), r = redOf(argb), g = greenOf(argb), b = blueOf(argb);
    if (format == IMGFMT_A8L8) {
        uint32_t luminance = (r * 2125 + g * 7154 + b * 721 + 5000) / 10000;
        return a << 8 | luminance;
    }
    if (format == IMGFMT_V8U8) {
        uint32_t u = static_cast<uint8_t>(static_cast<int>(r) - 128);
        uint32_t v = static_cast<uint8_t>(static_cast<int>(g) - 128);
        return v << 8 | u;
    }
    uint32_t packed = 0;
    packColour(format, a, r, g, b, packed);
    return packed;
}

uint32_t loadTexel(const uint8_t* bytes, int bytesPerTexel) {
    uint32_t value = 0;
    for (int i = bytesPerTexel - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void storeTexel(uint8_t* bytes, int bytesPerTexel, uint32_t texel) {
    for (int i = 0; i < bytesPerTexel; ++i) bytes[i] = static_cast<uint8_t>(texel >> (8 * i));
}

std::vector<uint8_t> convertImage(const Image& image, uint32_t format) {
    int bytes = imageFormatBytes(format);
    if (bytes == 0) return {};
    std::vector<uint8_t> out(image.pixels.size() * static_cast<size_t>(bytes));
    for (size_t i = 0; i < image.pixels.size(); ++i) storeTexel(&out[i * bytes], bytes, encodePixel(format, image.pixels[i]));
    return out;
}

std::vector<uint8_t> boxFilterLevel(uint32_t format, const std::vector<uint8_t>& level, int width, int height,
                                    int& newWidth, int& newHeight) {
    newWidth = std::max(1, width / 2);
    newHeight = std::max(1, height / 2);
    int bytes = imageFormatBytes(format);
    Layout layout = layoutOf(format);
    if (bytes == 0 || width <= 0 || height <= 0 ||
        level.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * bytes) {
        return {};
    }
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * bytes);
    for (int y = 0; y < newHeight; ++y) {
        int y0 = static_cast<int>(static_cast<long>(y) * height / newHeight);
        int y1 = static_cast<int>(static_cast<long>(y + 1) * height / newHeight);
        for (int x = 0; x < newWidth; ++x) {
            int x0 = static_cast<int>(static_cast<long>(x) * width / newWidth);
            int x1 = static_cast<int>(static_cast<long>(x + 1) * width / newWidth);
            long sums[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t texel = loadTexel(&level[(static_cast<size_t>(sy) * width + sx) * bytes], bytes);
                    for (int f = 0; f < layout.count; ++f) {
                        const Field& field = layout.fields[f];
                        uint32_t mask = (1u << field.bits) - 1u;
                        int value = static_cast<int>(texel >> field.shift & mask);
                        if (field.isSigned && value >= (1 << (field.bits - 1))) value -= 1 << field.bits;
                        sums[f] += value;
                    }
                }
            }
            long count = static_cast<long>(x1 - x0) * (y1 - y0);
            uint32_t texel = 0;
            for (int f = 0; f < layout.count; ++f) {
                const Field& field = layout.fields[f];
                uint32_t mask = (1u << field.bits) - 1u;
                texel |= (static_cast<uint32_t>(roundedMean(sums[f], count)) & mask) << field.shift;
            }
            storeTexel(&out[(static_cast<size_t>(y) * newWidth + x) * bytes], bytes, texel);
        }
    }
    return out;
}

int fullMipCount(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}
