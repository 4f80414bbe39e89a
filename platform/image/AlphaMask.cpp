#include "platform/image/AlphaMask.h"

std::string alphaFileName(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(name) + "_a";
    }
    return std::string(name.substr(0, dot)) + "_a" + std::string(name.substr(dot));
}

bool applyAlphaMask(Image& image, const Image& mask) {
    if (image.width != mask.width || image.height != mask.height) return false;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = (image.pixels[i] & 0x00FFFFFFu) | static_cast<uint32_t>(redOf(mask.pixels[i])) << 24;
    }
    return true;
}

void tintWithAlphaMask(Image& image, uint32_t colour) {
    for (uint32_t& p : image.pixels) p = static_cast<uint32_t>(redOf(p)) << 24 | (colour & 0x00FFFFFFu);
}
