// PNG and JPEG writing through libpng and libjpeg.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "tools/kwimage/KwImageWriter.h"

std::vector<uint8_t> encodePng(const Image& image) {
    if (image.empty()) return {};
    std::vector<uint8_t> bgra(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t p = image.pixels[i];
        bgra[i * 4] = blueOf(p);
        bgra[i * 4 + 1] = greenOf(p);
        bgra[i * 4 + 2] = redOf(p);
        bgra[i * 4 + 3] = alphaOf(p);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, bgra.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, bgra.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

struct JpegWriteErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegWriteErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegWriteErrors*>(info->err)->jump, 1);
}

// Compresses `rgb`; the library allocates `*buffer`, which the caller frees.
bool compressJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality, unsigned char** buffer,
                  unsigned long* size) {
    jpeg_compress_struct info;
    JpegWriteErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegWriteErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> encodeJpeg(const Image& image, int quality) {
    if (image.empty()) return {};
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[i * 3] = redOf(image.pixels[i]);
        rgb[i * 3 + 1] = greenOf(image.pixels[i]);
        rgb[i * 3 + 2] = blueOf(image.pixels[i]);
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = compressJpeg(rgb, image.width, image.height, quality, &buffer, &size);
    std::vector<uint8_t> out;
    if (ok && buffer) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}
