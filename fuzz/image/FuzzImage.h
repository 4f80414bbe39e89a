#pragma once
// Shared checks of the image reader harnesses: a reader either refuses the
// input or returns an image whose size is within the limits and whose pixel
// store matches that size.
#include <cstdlib>

#include "platform/image/ImageDecode.h"

inline const ImageLimits kFuzzLimits{1024, 1024};

inline void checkDecoded(Result result, const Image& image) {
    if (result != RC_OK) {
        if (!image.empty()) std::abort();
        return;
    }
    if (!kFuzzLimits.accepts(image.width, image.height)) std::abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
}
