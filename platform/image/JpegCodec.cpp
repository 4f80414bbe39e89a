// JPEG through libjpeg. Its errors arrive by a long jump back into
// decodeJpegInto, which therefore holds no object with a destructor; a file
// that ends early (the library would pad it with grey) is refused.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/ImageDecode.h"

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
}

// Decodes into `rgb` (3 bytes a pixel) once the size is known and accepted.
bool decodeJpegInto(const uint8_t* data, size_t size, const ImageLimits& limits, std::vector<uint8_t>& rgb,
                    int& width, int& height) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegMessage;
    errors.truncated = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    info.mem->max_memory_to_use = 256L * 1024 * 1024;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !limits.accepts(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (info.output_scanline < info.output_height && !errors.truncated) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (!errors.truncated) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.truncated;
}

}  // namespace

Result decodeJpeg(const uint8_t* data, size_t size, Image& out, const ImageLimits& limits) {
    if (data == nullptr || size < 4) return GFXXERR_INVALIDDATA;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    if (!decodeJpegInto(data, size, limits, rgb, width, height)) return GFXXERR_INVALIDDATA;
    Image image(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = makeArgb(0xFF, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    }
    out = std::move(image);
    return RC_OK;
}
