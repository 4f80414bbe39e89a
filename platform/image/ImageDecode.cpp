#include "platform/image/ImageDecode.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ImageFileType detectImageType(const uint8_t* data, size_t size) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::equal(pngSignature, pngSignature + 8, data)) return ImageFileType::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFileType::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFileType::Bmp;
    // A TGA header is checked in full by the reader; here only its shape.
    if (size >= 18) {
        uint8_t mapType = data[1], type = data[2];
        bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        if (mapType <= 1 && knownType) return ImageFileType::Tga;
    }
    return ImageFileType::Unknown;
}

Result decodeImage(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    switch (detectImageType(data, size)) {
        case ImageFileType::Png:
            return decodePng(data, size, out, limits);
        case ImageFileType::Jpeg:
            return decodeJpeg(data, size, out, limits);
        case ImageFileType::Bmp:
            return decodeBmp(data, size, out, limits);
        case ImageFileType::Tga:
            return decodeTga(data, size, out, limits);
        case ImageFileType::Unknown:
            break;
    }
    return GFXXERR_INVALIDDATA;
}

Result readFileBytes(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return RC_FAIL;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return RC_FAIL;
    long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return RC_FAIL;
    if (static_cast<unsigned long>(length) > maxBytes) return GFXXERR_INVALIDDATA;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return RC_FAIL;
    out = std::move(bytes);
    return RC_OK;
}

Result loadImageFile(const std::string& path, Image& out, const ImageLimits& limits) {
    std::vector<uint8_t> bytes;
    Result result = readFileBytes(path, bytes);
    if (result != RC_OK) return result;
    return decodeImage(bytes, out, limits);
}
