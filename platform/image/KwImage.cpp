#include "platform/image/KwImage.h"

#include <cctype>
#include <vector>

#include "platform/image/ByteReader.h"

namespace {

constexpr bool kScramblePattern[27] = {true,  false, false, true,  false, true,  true,  false, false,
                                       false, true,  false, true,  false, false, true,  true,  false,
                                       true,  false, false, false, true,  true,  false, true,  false};
constexpr char kScrambleKey[21] = "MarshWrenGlideTarnQ7";
static_assert(sizeof(kScrambleKey) == 21);

uint8_t rotateLeft3(uint8_t v) { return static_cast<uint8_t>(v << 3 | v >> 5); }
uint8_t rotateRight3(uint8_t v) { return static_cast<uint8_t>(v >> 3 | v << 5); }

// Least significant bit first, across byte boundaries, within one block's bytes.
class BitReader {
public:
    explicit BitReader(const uint8_t* bytes) : bytes_(bytes) {}
    uint32_t read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit_) {
            uint32_t b = bytes_[bit_ >> 3] >> (bit_ & 7) & 1u;
            value |= b << i;
        }
        return value;
    }

private:
    const uint8_t* bytes_;
    size_t bit_ = 0;
};

Result decodeRaw(ByteReader& in, Image& image) {
    const uint8_t* p = in.take(image.pixels.size() * 4);
    if (!p) return GFXXERR_INVALIDDATA;
    for (size_t i = 0; i < image.pixels.size(); ++i, p += 4) image.pixels[i] = makeArgb(p[0], p[1], p[2], p[3]);
    return RC_OK;
}

Result decodeBlocks(ByteReader& in, Image& image) {
    int32_t blockSize = in.i32();
    if (in.failed() || blockSize <= 0 || blockSize > image.width || blockSize > image.height) return GFXXERR_INVALIDDATA;
    const int s = blockSize;
    const int columns = image.width / s, rows = image.height / s;
    const size_t pixelsPerBlock = static_cast<size_t>(s) * static_cast<size_t>(s);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            const uint8_t* head = in.take(8);
            if (!head) return GFXXERR_INVALIDDATA;
            int bits[4];
            int bitsPerPixel = 0;
            for (int c = 0; c < 4; ++c) bitsPerPixel += bits[c] = kwiBitsForRange(head[4 + c]);
            const size_t streamBytes = (pixelsPerBlock * static_cast<size_t>(bitsPerPixel) + 7) / 8;
            const uint8_t* stream = in.take(streamBytes);
            if (!stream) return GFXXERR_INVALIDDATA;
            BitReader reader(stream);
            for (int y = 0; y < s; ++y) {
                for (int x = 0; x < s; ++x) {
                    uint32_t channel[4];
                    for (int c = 0; c < 4; ++c) channel[c] = (head[c] + (bits[c] ? reader.read(bits[c]) : 0u)) & 0xFFu;
                    image.setPixel(bx * s + x, by * s + y, makeArgb(channel[0], channel[1], channel[2], channel[3]));
                }
            }
        }
    }
    return RC_OK;
}

Result decodeBlock(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    std::vector<uint8_t> plain(data, data + size);
    descrambleImageData(plain.data(), plain.size());
    return decodeImage(plain, out, limits);
}

}  // namespace

int kwiBitsForRange(uint8_t range) {
    int bits = 0;
    while (range >> bits) ++bits;
    return bits;
}

Result decodeKwi(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    ByteReader in(data, size);
    in.skip(4);
    int32_t height = in.i32();
    int32_t width = in.i32();
    if (in.failed() || !limits.accepts(width, height)) return GFXXERR_INVALIDDATA;
    Image image(width, height);
    Result result = (width < kKwiRawBelow || height < kKwiRawBelow) ? decodeRaw(in, image) : decodeBlocks(in, image);
    if (result != RC_OK) return result;
    out = std::move(image);
    return RC_OK;
}

Result decodeKwj(const uint8_t* data, size_t size, KwjImage& out, const ImageLimits& limits) {
    ByteReader in(data, size);
    KwjImage kwj;
    kwj.hasAlpha = in.u32() != 0;
    kwj.tintColour = in.u32();
    uint32_t colourSize = in.u32();
    uint32_t alphaSize = in.u32();
    if (in.failed()) return GFXXERR_INVALIDDATA;
    if (!(kwj.hasAlpha && kwj.tintColour != 0)) {
        const uint8_t* block = in.take(colourSize);
        if (!block) return GFXXERR_INVALIDDATA;
        Result result = decodeBlock(block, colourSize, kwj.colour, limits);
        if (result != RC_OK) return result;
        kwj.hasColour = true;
    }
    if (kwj.hasAlpha) {
        const uint8_t* block = in.take(alphaSize);
        if (!block) return GFXXERR_INVALIDDATA;
        Result result = decodeBlock(block, alphaSize, kwj.alpha, limits);
        if (result != RC_OK) return result;
    }
    out = std::move(kwj);
    return RC_OK;
}

void descrambleImageData(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        data[i] = kScramblePattern[i % 27] ? rotateLeft3(data[i]) : static_cast<uint8_t>(data[i] ^ kScrambleKey[i % 20]);
    }
}

void scrambleImageData(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        data[i] = kScramblePattern[i % 27] ? rotateRight3(data[i]) : static_cast<uint8_t>(data[i] ^ kScrambleKey[i % 20]);
    }
}

bool hasExtension(std::string_view name, std::string_view threeLetters) {
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    std::string_view extension = name.substr(dot + 1);
    if (extension.size() != 3 || threeLetters.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (std::tolower(static_cast<unsigned char>(extension[i])) != std::tolower(static_cast<unsigned char>(threeLetters[i]))) {
            return false;
        }
    }
    return true;
}
