#pragma once
// Reading image files into processor images. Every reader checks its header
// against the data it was given and the size limits before it allocates, and
// refuses damaged or truncated data with GFXXERR_INVALIDDATA; `out` is
// written only on success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "platform/system/ResultCodes.h"

struct ImageLimits {
    // Largest width and height accepted (the device's largest texture).
    int maxWidth = 8192;
    int maxHeight = 8192;

    bool accepts(long long width, long long height) const {
        return width > 0 && height > 0 && width <= maxWidth && height <= maxHeight;
    }
};

enum class ImageFileType { Unknown, Png, Jpeg, Bmp, Tga };

// Recognised by signature; TGA, which has none, by a plausible header.
ImageFileType detectImageType(const uint8_t* data, size_t size);

Result decodePng(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});
Result decodeJpeg(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});
Result decodeBmp(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});
Result decodeTga(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});

// Any of the four formats, told apart by their content.
Result decodeImage(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits = {});
inline Result decodeImage(const std::vector<uint8_t>& data, Image& out, const ImageLimits& limits = {}) {
    return decodeImage(data.data(), data.size(), out, limits);
}

// The whole file; RC_FAIL when it cannot be opened or read, GFXXERR_INVALIDDATA
// when it is larger than `maxBytes`.
Result readFileBytes(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = size_t{1} << 28);

// readFileBytes and decodeImage.
Result loadImageFile(const std::string& path, Image& out, const ImageLimits& limits = {});
