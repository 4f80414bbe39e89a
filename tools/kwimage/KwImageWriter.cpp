#include "tools/kwimage/KwImageWriter.h"

#include <algorithm>
#include <array>

#include "platform/image/KwImage.h"

void BitWriter::write(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if (bitsUsed_ == 8) {
            bytes_.push_back(0);
            bitsUsed_ = 0;
        }
        bytes_.back() = static_cast<uint8_t>(bytes_.back() | ((value >> i) & 1u) << bitsUsed_);
        ++bitsUsed_;
    }
}

void appendInt32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

namespace {

void appendHeader(std::vector<uint8_t>& out, const Image& image) {
    appendInt32(out, 0);
    appendInt32(out, image.height);
    appendInt32(out, image.width);
}

uint8_t channelOf(uint32_t argb, int c) { return static_cast<uint8_t>(argb >> (24 - 8 * c)); }

// Base and range of the shortest arc of the byte circle that holds every value.
void smallestArc(const std::array<bool, 256>& present, uint8_t& base, uint8_t& range) {
    std::vector<int> values;
    for (int v = 0; v < 256; ++v)
        if (present[v]) values.push_back(v);
    if (values.size() <= 1) {
        base = static_cast<uint8_t>(values.empty() ? 0 : values[0]);
        range = 0;
        return;
    }
    int bestGap = values.front() + 256 - values.back();
    int bestStart = values.front();
    for (size_t i = 1; i < values.size(); ++i) {
        int gap = values[i] - values[i - 1];
        if (gap > bestGap) {
            bestGap = gap;
            bestStart = values[i];
        }
    }
    base = static_cast<uint8_t>(bestStart);
    range = static_cast<uint8_t>(256 - bestGap);
}

}  // namespace

std::vector<uint8_t> encodeKwiRaw(const Image& image) {
    std::vector<uint8_t> out;
    appendHeader(out, image);
    for (uint32_t p : image.pixels) {
        for (int c = 0; c < 4; ++c) out.push_back(channelOf(p, c));
    }
    return out;
}

std::vector<uint8_t> encodeKwiBlocks(const Image& image, int blockSize) {
    if (image.width < kKwiRawBelow || image.height < kKwiRawBelow || blockSize <= 0 || blockSize > image.width ||
        blockSize > image.height) {
        return {};
    }
    std::vector<uint8_t> out;
    appendHeader(out, image);
    appendInt32(out, blockSize);
    const int s = blockSize;
    for (int by = 0; by < image.height / s; ++by) {
        for (int bx = 0; bx < image.width / s; ++bx) {
            uint8_t base[4], range[4];
            int bits[4];
            for (int c = 0; c < 4; ++c) {
                std::array<bool, 256> present{};
                for (int y = 0; y < s; ++y)
                    for (int x = 0; x < s; ++x) present[channelOf(image.pixel(bx * s + x, by * s + y), c)] = true;
                smallestArc(present, base[c], range[c]);
                bits[c] = kwiBitsForRange(range[c]);
            }
            out.insert(out.end(), base, base + 4);
            out.insert(out.end(), range, range + 4);
            BitWriter stream;
            for (int y = 0; y < s; ++y) {
                for (int x = 0; x < s; ++x) {
                    uint32_t p = image.pixel(bx * s + x, by * s + y);
                    for (int c = 0; c < 4; ++c) {
                        if (bits[c]) stream.write(static_cast<uint8_t>(channelOf(p, c) - base[c]), bits[c]);
                    }
                }
            }
            out.insert(out.end(), stream.bytes().begin(), stream.bytes().end());
        }
    }
    return out;
}

std::vector<uint8_t> encodeKwi(const Image& image, int blockSize) {
    if (image.width < kKwiRawBelow || image.height < kKwiRawBelow) return encodeKwiRaw(image);
    return encodeKwiBlocks(image, blockSize);
}

std::vector<uint8_t> encodeKwj(const std::optional<std::vector<uint8_t>>& colourFile,
                               const std::optional<std::vector<uint8_t>>& alphaFile, uint32_t tintColour) {
    bool hasAlpha = alphaFile.has_value();
    bool withColour = colourFile.has_value() && !(hasAlpha && tintColour != 0);
    std::vector<uint8_t> colour = withColour ? *colourFile : std::vector<uint8_t>{};
    std::vector<uint8_t> alpha = hasAlpha ? *alphaFile : std::vector<uint8_t>{};
    scrambleImageData(colour.data(), colour.size());
    scrambleImageData(alpha.data(), alpha.size());
    std::vector<uint8_t> out;
    appendInt32(out, hasAlpha ? 1 : 0);
    appendInt32(out, static_cast<int32_t>(tintColour));
    appendInt32(out, static_cast<int32_t>(colour.size()));
    appendInt32(out, static_cast<int32_t>(alpha.size()));
    out.insert(out.end(), colour.begin(), colour.end());
    out.insert(out.end(), alpha.begin(), alpha.end());
    return out;
}

std::vector<uint8_t> encodeBmp(const Image& image, int bitsPerPixel) {
    const int bytes = bitsPerPixel == 32 ? 4 : 3;
    const size_t stride = (static_cast<size_t>(image.width) * bytes + 3) / 4 * 4;
    const size_t pixelBytes = stride * static_cast<size_t>(image.height);
    std::vector<uint8_t> out = {'B', 'M'};
    appendInt32(out, static_cast<int32_t>(54 + pixelBytes));
    appendInt32(out, 0);
    appendInt32(out, 54);
    appendInt32(out, 40);
    appendInt32(out, image.width);
    appendInt32(out, image.height);
    out.push_back(1);
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(bytes * 8));
    out.push_back(0);
    for (int i = 0; i < 6; ++i) appendInt32(out, i == 1 ? static_cast<int32_t>(pixelBytes) : 0);
    for (int y = image.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixel(x, y);
            out.push_back(blueOf(p));
            out.push_back(greenOf(p));
            out.push_back(redOf(p));
            if (bytes == 4) out.push_back(alphaOf(p));
        }
        out.resize(rowStart + stride, 0);
    }
    return out;
}

std::vector<uint8_t> encodeTga(const Image& image, bool runLength) {
    std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(static_cast<uint8_t>(image.width));
    out.push_back(static_cast<uint8_t>(image.width >> 8));
    out.push_back(static_cast<uint8_t>(image.height));
    out.push_back(static_cast<uint8_t>(image.height >> 8));
    out.push_back(32);
    out.push_back(0x28);  // eight alpha bits, top-left origin
    auto pushPixel = [&out](uint32_t p) {
        out.push_back(blueOf(p));
        out.push_back(greenOf(p));
        out.push_back(redOf(p));
        out.push_back(alphaOf(p));
    };
    if (!runLength) {
        for (uint32_t p : image.pixels) pushPixel(p);
        return out;
    }
    // Runs of equal pixels become run packets, everything else literal packets.
    const auto& px = image.pixels;
    size_t i = 0;
    while (i < px.size()) {
        size_t run = 1;
        while (i + run < px.size() && run < 128 && px[i + run] == px[i]) ++run;
        if (run > 1) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            pushPixel(px[i]);
            i += run;
            continue;
        }
        size_t literal = 1;
        while (i + literal < px.size() && literal < 128 &&
               !(i + literal + 1 < px.size() && px[i + literal] == px[i + literal + 1])) {
            ++literal;
        }
        out.push_back(static_cast<uint8_t>(literal - 1));
        for (size_t k = 0; k < literal; ++k) pushPixel(px[i + k]);
        i += literal;
    }
    return out;
}
