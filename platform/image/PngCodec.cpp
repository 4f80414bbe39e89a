// PNG through libpng's simplified interface, which reports errors by result
// rather than by a long jump.
#include <png.h>

#include <vector>

#include "platform/image/ImageDecode.h"

namespace {

struct PngImage {
    png_image image{};
    PngImage() {
        image.version = PNG_IMAGE_VERSION;
        image.opaque = nullptr;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

Result decodePng(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    if (data == nullptr || size < 8) return GFXXERR_INVALIDDATA;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, data, size)) return GFXXERR_INVALIDDATA;
    if (!limits.accepts(png.image.width, png.image.height)) return GFXXERR_INVALIDDATA;
    png.image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, bgra.data(), 0, nullptr)) return GFXXERR_INVALIDDATA;

    Image image(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* p = &bgra[i * 4];
        image.pixels[i] = makeArgb(p[3], p[2], p[1], p[0]);
    }
    out = std::move(image);
    return RC_OK;
}
