#include <cstddef>
#include <cstdint>

#include "fuzz/image/FuzzImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    checkDecoded(decodeJpeg(data, size, image, kFuzzLimits), image);
    return 0;
}
